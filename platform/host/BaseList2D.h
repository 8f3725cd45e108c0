// A host node with a name, a settings container, bit flags and a list of shaders that it owns.
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/GeListNode.h"

#include <cstdint>

class BaseShader;
class LayerObject;

// Node bits.
constexpr LONG BIT_ACTIVE = 2;
// A video post switched off by the user.
constexpr LONG BIT_VIDEOPOST_DISABLED = 4;
// A material that an element uses, marked while the host asks elements to mark their materials.
constexpr LONG BIT_MATERIAL_MARKED = 4;
// A bit of the host's own on some objects; the plug-in neither draws nor exports an object that carries it.
constexpr LONG BIT_0X200 = 0x200;

class BaseList2D : public GeListNode {
 public:
  BaseList2D* GetNext() const { return static_cast<BaseList2D*>(GeListNode::GetNext()); }
  BaseList2D* GetPred() const { return static_cast<BaseList2D*>(GeListNode::GetPred()); }

  String GetName() const { return name_; }
  void SetName(const String& name) { name_ = name; }

  // A copy of the settings, or the settings themselves for in-place changes.
  BaseContainer GetData() const { return data_; }
  BaseContainer* GetDataInstance() { return &data_; }
  const BaseContainer* GetDataInstance() const { return &data_; }
  // add TRUE merges the entries into the settings; FALSE replaces the settings.
  void SetData(const BaseContainer& bc, Bool add = TRUE);

  LONG GetAllBits() const { return bits_; }
  void SetAllBits(LONG bits) { bits_ = bits; }
  Bool GetBit(LONG mask) const { return (bits_ & mask) != 0 ? TRUE : FALSE; }
  void SetBit(LONG mask) { bits_ |= mask; }
  void DelBit(LONG mask) { bits_ &= ~mask; }

  // The layer the node is assigned to while that layer lies in the document; null for none.
  LayerObject* GetLayerObject(const BaseDocument* doc) const;
  void SetLayerObject(LayerObject* layer);

  BaseShader* GetFirstShader() const;
  // Inserts the shader into this node's shader list after pred (pred null: first).
  void InsertShader(BaseShader* shader, BaseShader* pred = nullptr);

  // Host side: the serial number that links held in containers refer to.
  std::uint64_t HostSerial() const { return serial_; }
  // Host side: exchanges serial numbers with another node, so that links to either now resolve to the
  // other (a node that replaces another takes over the links to it).
  void HostSwapIdentity(BaseList2D* other);
  // Host side: takes back the state a copy of this node was made with (the host's undo of a change): name,
  // settings, bits and layer, and what the node's kind adds. Lists, shaders and children stay as they are.
  virtual void hostRestoreState(const BaseList2D& snapshot);

 protected:
  explicit BaseList2D(LONG type);
  ~BaseList2D() override;

  // Copies name, settings, bits, shaders and plug-in data into a new node of the same kind.
  void copyBaseTo(BaseList2D* dst, LONG flags) const;
  // Attaches new plug-in data for a registered plug-in type and runs its Init; FALSE when Init fails.
  Bool attachPluginData(LONG kind);

  Bool atomMessage(LONG type, void* data) override;
  Bool atomGetParameter(const DescID& id, GeData& data, LONG flags) override;
  Bool atomSetParameter(const DescID& id, const GeData& data, LONG flags) override;

 private:
  String name_;
  BaseContainer data_;
  LONG bits_ = 0;
  GeData layer_;
  ListAnchor shaders_{this, false};
  std::uint64_t serial_;
};
