#include "platform/host/AtomArray.h"

#include <algorithm>

LONG AtomArray::Find(const C4DAtom* atom) const {
  auto it = std::find(atoms_.begin(), atoms_.end(), atom);
  return it == atoms_.end() ? NOTOK : LONG(it - atoms_.begin());
}

Bool AtomArray::Remove(const C4DAtom* atom) {
  LONG i = Find(atom);
  if (i == NOTOK) return FALSE;
  atoms_.erase(atoms_.begin() + i);
  return TRUE;
}

void AtomArray::FilterObject(LONG type) {
  std::erase_if(atoms_, [type](const C4DAtom* a) { return !a || a->GetType() != type; });
}
