/*
 * Holds ZSL source text as a shader parameter and fills in starter code that suits the channel the
 * shader is linked to. Init stores a placeholder, and Message later swaps it for the default of
 * the first matching channel, once the shader belongs to a custom material. The code is not run in
 * the host, where Output is plain white.
 */
#include "source/shader/ZslShader.h"

#include <initializer_list>
#include <new>

#include "c4d.h"
#include "source/PluginIds.h"
#include "source/shader/CustomZorvanMaterialIds.h"
#include "source/GuardedPluginData.h"

namespace {

// Marks code that has not been chosen yet. Init and Message must use the same text, or the
// replacement would not happen.
const String kPlaceholder("default");

// The initializer_list does not own its elements. They live as long as the table because its
// entries are brace-initialised directly; a constructor taking the list would break that.
struct ChannelDefault {
  std::initializer_list<LONG> links;
  const char* code;
};

// The material's shader links by the kind of value their channel takes, in the order they are compared.
const ChannelDefault kChannelDefaults[] = {
    {{ZMAT_ALBEDO_SHADER, ZMAT_EMISSION_SHADER, ZMAT_ABSORPTION_LAYER_SHADER,
      ZMAT_COATING_ABSORPTION + ZMAT_GROUP_SHADER, ZMAT_DST_TRANSMITTANCE + ZMAT_GROUP_SHADER},
     "def eval(vec3 pos) vec3:\n\tvec3(0.8)"},
    {{ZMAT_EXPONENT_SHADER, ZMAT_SIGMA_SHADER, ZMAT_COATING_THICKNESS + ZMAT_GROUP_SHADER,
      ZMAT_ROUGHNESS + ZMAT_GROUP_SHADER, ZMAT_FRESNEL_SCALE + ZMAT_GROUP_SHADER,
      ZMAT_DST_BACK_FRESNEL_SCALE + ZMAT_GROUP_SHADER, ZMAT_DST_BACK_ROUGHNESS + ZMAT_GROUP_SHADER,
      ZMAT_DST_R_F + ZMAT_GROUP_SHADER},
     "def eval(vec3 pos) real:\n\t1.0"},
    {{ZMAT_BUMP_SHADER, ZMAT_DISPLACEMENT_SHADER, ZMAT_BLEND_SHADER}, "def eval() real:\n\t0.0"},
    {{ZMAT_NORMAL_MAP_SHADER}, "def eval(vec3 pos) vec3 :\n\tvec3(0.0, 0.0, 1.0)"},
};

const char* const kUnhandledChannel = "unhandled channel";

}  // namespace

NodeData* ZslShader::Alloc() { return new (std::nothrow) GuardedShaderData<ZslShader>("the ZSL shader"); }

Bool ZslShader::Init(GeListNode* node) {
  node->SetParameter(DescID(DescLevel(ZSLSHADER_CODE)), GeData(kPlaceholder));
  return TRUE;
}

// Runs on every message, whatever its type, and does nothing until the node's owner is a custom
// material. After the replacement the code differs from the placeholder, so later messages leave
// it and the user's edits alone.
Bool ZslShader::Message(GeListNode* node, LONG /*type*/, void* /*data*/) {
  GeListNode* material = GetListOwner(node);
  if (!material || material->GetType() != ID_CUSTOM_ZORVAN_MATERIAL) return TRUE;
  GeData code;
  node->GetParameter(DescID(DescLevel(ZSLSHADER_CODE)), code);
  if (code.GetString().Compare(kPlaceholder) != 0) return TRUE;

  const char* text = kUnhandledChannel;
  for (const ChannelDefault& channel : kChannelDefaults) {
    bool linked = false;
    // Compares node identity, so the shader must be the very object the material links to, not
    // merely one of the same kind.
    for (LONG link : channel.links) linked = linked || getLinkedObject(material, link) == node;
    if (linked) {
      text = channel.code;
      break;
    }
  }
  // With no matching link, the text stored is the "unhandled channel" note.
  node->SetParameter(DescID(DescLevel(ZSLSHADER_CODE)), GeData(String(text)));
  return TRUE;
}

Bool ZslShader::GetDDescription(GeListNode* node, Description* description, LONG& flags) {
  if (!description || !description->LoadDescription(ID_ZSL_SHADER)) return FALSE;
  flags |= DESCFLAGS_DESC_LOADED;
  return ShaderData::GetDDescription(node, description, flags);
}

LONG ZslShader::GetRenderInfo(PluginShader* /*sh*/) { return 0; }

LONG ZslShader::InitRender(PluginShader* /*sh*/, InitRenderStruct* /*irs*/) { return LOAD_OK; }

void ZslShader::FreeRender(PluginShader* /*sh*/) {}

Vector ZslShader::Output(PluginShader* /*sh*/, ChannelData* /*cd*/) { return Vector(1.0f); }

bool registerZslShader() {
  return RegisterShaderPlugin(ID_ZSL_SHADER, GeLoadString(IDS_ZSL_SHADER), 0, ZslShader::Alloc, "xtarvilzslshader",
                              0) != FALSE;
}

// Gives null without a node or when the parameter cannot be read. The link is resolved in the
// node's own document.
BaseList2D* getLinkedObject(GeListNode* node, LONG id) {
  if (!node) return nullptr;
  GeData value;
  if (!node->GetParameter(DescID(DescLevel(id)), value)) return nullptr;
  return value.GetLink(node->GetDocument());
}
