#include "source/shader/ZslBlendShader.h"

#include <new>

#include "c4d.h"
#include "source/HostConstants.h"
#include "source/PluginIds.h"
#include "source/shader/ZslNodeShaderIds.h"
#include "source/GuardedPluginData.h"

namespace {

// The blends whose preview, preparation or expression is being worked out on this thread, outermost first.
// Fixed storage: the preview runs once per sample and allocates nothing.
constexpr int kMaxBlendDepth = 256;
thread_local const ZslBlendShader* tBlendPath[kMaxBlendDepth];
thread_local int tBlendDepth = 0;

// Puts a blend on this thread's path for its lifetime, unless it is on the path already (its links lead
// back to it) or the path is full; then entered() is false and the blend must count as missing. A full path
// cuts levels off the chain: with reportCut, that is said on the console (not per sample).
class BlendPathEntry {
 public:
  explicit BlendPathEntry(const ZslBlendShader* blend, bool reportCut = false) {
    for (int i = 0; i < tBlendDepth; ++i)
      if (tBlendPath[i] == blend) return;
    if (tBlendDepth >= kMaxBlendDepth) {
      if (reportCut)
        GePrint(String("ZSL blend shaders are nested deeper than ") + LongToString(kMaxBlendDepth) +
                String(" levels: the deeper levels are left out."));
      return;
    }
    tBlendPath[tBlendDepth++] = blend;
    entered_ = true;
  }
  ~BlendPathEntry() {
    if (entered_) --tBlendDepth;
  }
  BlendPathEntry(const BlendPathEntry&) = delete;
  BlendPathEntry& operator=(const BlendPathEntry&) = delete;

  bool entered() const { return entered_; }

 private:
  bool entered_ = false;
};

// A node with a ZSL shader's data is a plug-in shader.
PluginShader* nodeOf(const ZslShaderBase* data) { return static_cast<PluginShader*>(data->Get()); }

ZslShaderBase* resolveSubShader(const BaseContainer* bc, LONG id, BaseDocument* doc) {
  auto* shader = static_cast<BaseShader*>(bc->GetLink(id, doc, Xbase));
  return isZslNodeShader(shader) ? static_cast<ZslShaderBase*>(shader->GetNodeData()) : nullptr;
}

std::string constantExpression(LONG vectorResult) { return vectorResult ? "vec3(1.0)" : "1.0"; }

}  // namespace

NodeData* ZslBlendShader::Alloc() {
  return new (std::nothrow) GuardedShaderData<ZslBlendShader>("the ZSL blend shader");
}

Bool ZslBlendShader::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  bc->SetLong(ZSLBLEND_MODE, ZSLBLEND_MULTIPLY);
  bc->SetReal(ZSLBLEND_MULTIPLIER, 1.0f);
  return TRUE;
}

Bool ZslBlendShader::Message(GeListNode* node, LONG type, void* data) {
  if (type == HOST_MSG_SHADER_DROPPED) HandleShaderDrop(static_cast<BaseList2D*>(node), type, data, ZSLBLEND_SHADER_A);
  return ZslShaderBase::Message(node, type, data);
}

bool ZslBlendShader::readBlendParams(GeListNode* node) {
  if (!node) return false;
  const BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  multiplier_ = bc->GetReal(ZSLBLEND_MULTIPLIER);
  mode_ = bc->GetLong(ZSLBLEND_MODE);
  BaseDocument* doc = node->GetDocument();
  subA_ = resolveSubShader(bc, ZSLBLEND_SHADER_A, doc);
  subB_ = resolveSubShader(bc, ZSLBLEND_SHADER_B, doc);
  return true;
}

LONG ZslBlendShader::InitRender(PluginShader* sh, InitRenderStruct* irs) {
  BlendPathEntry entry(this, true);
  if (!entry.entered()) return LOAD_OK;
  readBlendParams(sh);
  if (subA_) subA_->InitRender(nodeOf(subA_), irs);
  if (subB_) subB_->InitRender(nodeOf(subB_), irs);
  return LOAD_OK;
}

void ZslBlendShader::FreeRender(PluginShader* /*sh*/) {
  // Cleared before the sub-shaders are freed, so that links in a circle end here.
  ZslShaderBase* a = subA_;
  ZslShaderBase* b = subB_;
  subA_ = subB_ = nullptr;
  if (a) a->FreeRender(nodeOf(a));
  if (b) b->FreeRender(nodeOf(b));
}

Vector ZslBlendShader::Output(PluginShader* /*sh*/, ChannelData* cd) {
  BlendPathEntry entry(this);
  if (!entry.entered()) return Vector(1.0f);
  const Vector a = subA_ ? subA_->Output(nodeOf(subA_), cd) : Vector(1.0f);
  const Vector b = subB_ ? subB_->Output(nodeOf(subB_), cd) : Vector(1.0f);
  Vector result;
  switch (mode_) {
    case ZSLBLEND_ADD:
      result = a + b;
      break;
    case ZSLBLEND_SUBTRACT:
      result = a - b;
      break;
    case ZSLBLEND_MULTIPLY:
      result = Vector(a.x * b.x, a.y * b.y, a.z * b.z);
      break;
    default:
      result = Vector(0.0f);
      break;
  }
  return result * multiplier_;
}

std::string ZslBlendShader::getZslExpression(LONG vectorResult) {
  BlendPathEntry entry(this, true);
  if (!entry.entered() || !readBlendParams(Get())) return constantExpression(vectorResult);
  // Copied first: the sub-shaders' expressions may read nested blends, never this one again.
  ZslShaderBase* const subA = subA_;
  ZslShaderBase* const subB = subB_;
  const LONG mode = mode_;
  const Real multiplier = multiplier_;

  const std::string a = subA ? subA->getZslExpression(vectorResult) : constantExpression(vectorResult);
  const std::string b = subB ? subB->getZslExpression(vectorResult) : constantExpression(vectorResult);
  std::string expression;
  if (mode == ZSLBLEND_SUBTRACT)
    expression = "(" + a + " - " + b + ")";
  else if (mode == ZSLBLEND_MULTIPLY)
    expression = vectorResult ? "mulCompVec3(" + a + ", " + b + ")" : "(" + a + " * " + b + ")";
  else
    expression = "(" + a + " + " + b + ")";
  return expression + " * " + zslNumber(multiplier);
}

bool registerZslBlendShader() {
  return RegisterShaderPlugin(ID_ZSL_BLEND, "ZSL Blend", 0, ZslBlendShader::Alloc, "xzslblend", 0) != FALSE;
}
