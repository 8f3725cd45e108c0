// Root of every host node: its type id, messages, parameter access and copying.
#pragma once

#include "platform/host/DescID.h"
#include "platform/host/GeData.h"

// The host's translation of links between copied nodes; the stand-in makes none, so GetClone and CopyTo take null.
class AliasTrans;

class C4DAtom {
 public:
  C4DAtom(const C4DAtom&) = delete;
  C4DAtom& operator=(const C4DAtom&) = delete;

  LONG GetType() const { return type_; }
  // Also TRUE for the host's base type of the node's kind (every shader is an Xbase, every material an
  // Mbase).
  Bool IsInstanceOf(LONG type) const { return type_ == type || isOfBaseType(type) ? TRUE : FALSE; }

  // A copy of the node with its settings, its plug-in data and, for objects, its tags and children. The
  // copy lies in no list; the caller owns it.
  C4DAtom* GetClone(LONG flags, AliasTrans* /*trn*/) const { return cloneAtom(flags); }

  // Sends a message to the node (its plug-in data answers for plug-in nodes).
  Bool Message(LONG type, void* data = nullptr) { return atomMessage(type, data); }

  // Parameters by description id: the plug-in data may handle them, otherwise they are the entries of
  // the node's settings container under the id's first level. GetParameter is FALSE for an absent entry.
  Bool GetParameter(const DescID& id, GeData& data, LONG flags = 0) { return atomGetParameter(id, data, flags); }
  Bool SetParameter(const DescID& id, const GeData& data, LONG flags = 0) {
    const Bool set = atomSetParameter(id, data, flags);
    if (set) SetDirty(0);
    return set;
  }

  // The node's change counter: it moves whenever the node changes (a parameter set through the node, a new
  // placement, or an explicit SetDirty after the settings were changed in place). The flags are not told apart.
  ULONG GetDirty(LONG /*flags*/) const { return dirty_; }
  void SetDirty(LONG /*flags*/) { ++dirty_; }

 protected:
  explicit C4DAtom(LONG type) : type_(type) {}
  virtual ~C4DAtom() = default;

  virtual C4DAtom* cloneAtom(LONG flags) const = 0;
  virtual bool isOfBaseType(LONG /*type*/) const { return false; }
  virtual Bool atomMessage(LONG type, void* data) = 0;
  virtual Bool atomGetParameter(const DescID& id, GeData& data, LONG flags) = 0;
  virtual Bool atomSetParameter(const DescID& id, const GeData& data, LONG flags) = 0;

 private:
  LONG type_;
  ULONG dirty_ = 0;
};
