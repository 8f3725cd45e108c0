/*
 * Finds a node's owner through its list, and takes a dropped shader into a node's list and link.
 */
#include "platform/host/ShaderLists.h"

#include "platform/host/BaseShader.h"

GeListNode* GetListOwner(const GeListNode* node) {
  if (!node || !node->HostList()) return nullptr;
  return node->HostList()->owner;
}

Bool HandleShaderDrop(BaseList2D* node, LONG type, void* data, LONG linkId) {
  if (!node || type != MSG_SHADER_DROPPED || !data) return FALSE;
  auto* shader = static_cast<BaseShader*>(data);
  BaseShader* last = node->GetFirstShader();
  while (last && last->GetNext()) last = last->GetNext();
  // With no shaders yet, last is null here.
  node->InsertShader(shader, last);
  node->GetDataInstance()->SetLink(linkId, shader);
  return TRUE;
}
