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
  // Keeps only the atoms of the given type (NOTOK: any type) that are instances of the given base type
  // (NOTOK: any).
  void FilterObject(LONG type, LONG instanceOf);
  // How many atoms FilterObject would keep.
  LONG GetCountTI(LONG type, LONG instanceOf) const;

 private:
  std::vector<C4DAtom*> atoms_;
};
