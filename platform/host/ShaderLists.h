// Where a node lies and what holds it: the shaders a material or a shader owns, and the host's handling of a
// shader dropped onto a node's shader link.
#pragma once

#include "platform/host/HostTypes.h"

class BaseList2D;
class GeListNode;

// Sent to a node when the user drops a shader onto one of its shader links; the message data is the shader
// (BaseShader*), which lies in no list yet.
constexpr LONG MSG_SHADER_DROPPED = 1001073;

// The node that owns the list the node lies in: the material or shader whose shader list holds a shader,
// the parent of a child, the document of a top-level object. Null for a node that lies in no list.
GeListNode* GetListOwner(const GeListNode* node);

// The host's standard handling of a message for one shader link of a node: for MSG_SHADER_DROPPED it
// inserts the dropped shader into the node's shader list (last) and links it in the parameter linkId; any
// other message is left alone. TRUE when it took the shader.
Bool HandleShaderDrop(BaseList2D* node, LONG type, void* data, LONG linkId);
