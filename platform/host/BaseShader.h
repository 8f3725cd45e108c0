// A host channel shader: lies in the shader list of the node that uses it; shaders may hold sub-shaders.
#pragma once

#include "platform/host/BaseList2D.h"
#include "platform/host/Vector.h"

class BaseBitmap;
struct ChannelData;
struct InitRenderStruct;

// The base type that every shader is an instance of.
constexpr LONG Xbase = 5707;

class BaseShader : public BaseList2D {
 public:
  // A new shader of a host type (Xbitmap) or of a registered shader plug-in.
  static BaseShader* Alloc(LONG type);
  static void Free(BaseShader*& shader);

  BaseShader* GetNext() const { return static_cast<BaseShader*>(GeListNode::GetNext()); }
  BaseShader* GetPred() const { return static_cast<BaseShader*>(GeListNode::GetPred()); }
  BaseShader* GetDown() const { return static_cast<BaseShader*>(GeListNode::GetDown()); }

  // The host's sampling of a shader: InitRender prepares it (LOAD_OK or LOAD_UNKNOWN), Sample gives
  // its colour at a sample, FreeRender releases what InitRender made. A plug-in shader answers through its own
  // InitRender, Output and FreeRender; a bitmap shader gives the nearest pixel of its image (black when the
  // image cannot be found or loaded); any other host shader gives white.
  LONG InitRender(const InitRenderStruct& irs);
  Vector Sample(ChannelData* cd);
  void FreeRender();

 protected:
  explicit BaseShader(LONG type) : BaseList2D(type) {}
  ~BaseShader() override;
  C4DAtom* cloneAtom(LONG flags) const override;
  bool isOfBaseType(LONG type) const override { return type == Xbase; }

 private:
  // The bitmap shader's image between InitRender and FreeRender.
  BaseBitmap* renderImage_ = nullptr;
};

// A shader of a shader plug-in, as the host hands it to the plug-in's data; the host makes every node of a kind it has no class of
// its own for as one.
class PluginShader : public BaseShader {
 private:
  friend class BaseShader;
  explicit PluginShader(LONG type) : BaseShader(type) {}
};
