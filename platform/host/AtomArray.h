// A list of host nodes that the array does not own (selections, gathered objects).
#pragma once

#include "platform/host/C4DAtom.h"

#include <vector>

class AtomArray {
 public:
  static AtomArray* Alloc() { return new AtomArray(); }
  static void Free(AtomArray*& ar) {
    delete ar;
    ar = nullptr;
  }

  LONG GetCount() const { return LONG(atoms_.size()); }
  C4DAtom* GetIndex(LONG i) const { return i >= 0 && i < GetCount() ? atoms_[size_t(i)] : nullptr; }
  void Append(C4DAtom* atom) { atoms_.push_back(atom); }
  void Flush() { atoms_.clear(); }
  // Index of the atom, NOTOK when absent.
  LONG Find(const C4DAtom* atom) const;
  Bool Remove(const C4DAtom* atom);
  // Keeps only the atoms of the given type.
  void FilterObject(LONG type);

 private:
  std::vector<C4DAtom*> atoms_;
};
