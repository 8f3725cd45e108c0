/*
 * Searches, counts and filters the listed nodes by address, type or base type; removing an entry
 * does not delete the node.
 */
#include "platform/host/AtomArray.h"

#include <algorithm>

LONG AtomArray::Find(const C4DAtom* atom) const {
  auto it = std::find(atoms_.begin(), atoms_.end(), atom);
  return it == atoms_.end() ? NOTOK : LONG(it - atoms_.begin());
}

Bool AtomArray::Remove(const C4DAtom* atom) {
  LONG i = Find(atom);
  if (i == NOTOK) return FALSE;
  // Later atoms move down one index; only the first match goes.
  atoms_.erase(atoms_.begin() + i);
  return TRUE;
}

namespace {

// A null entry never matches, so FilterObject drops it even when both arguments are NOTOK.
bool matches(const C4DAtom* atom, LONG type, LONG instanceOf) {
  return atom && (type == NOTOK || atom->GetType() == type) && (instanceOf == NOTOK || atom->IsInstanceOf(instanceOf));
}

}  // namespace

void AtomArray::FilterObject(LONG type, LONG instanceOf) {
  std::erase_if(atoms_, [&](const C4DAtom* a) { return !matches(a, type, instanceOf); });
}

LONG AtomArray::GetCountTI(LONG type, LONG instanceOf) const {
  return LONG(
      std::count_if(atoms_.begin(), atoms_.end(), [&](const C4DAtom* a) { return matches(a, type, instanceOf); }));
}
