/*
 * Keeps settings as (id, value) pairs in one vector and finds them by scanning from the front, so
 * the earliest entry wins when an id occurs twice. The typed reads and the link and nested
 * container lookups go through GetDataPointer, which rests on FindIndex. Writes by id meet in
 * SetData, which overwrites in place or appends through InsData. Returned value pointers lead into
 * the vector, so an insertion or removal can leave them dangling.
 */
#include "platform/host/BaseContainer.h"

#include "platform/host/BaseMaterial.h"
#include "platform/host/BaseObject.h"

namespace {
// GetData returns a reference, so a missing id needs a value that outlives the call; all
// containers share this one.
const GeData kEmpty;
}

LONG BaseContainer::FindIndex(LONG id) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].first == id) return LONG(i);
  return NOTOK;
}

const GeData* BaseContainer::GetDataPointer(LONG id) const {
  LONG i = FindIndex(id);
  return i == NOTOK ? nullptr : &entries_[size_t(i)].second;
}

GeData* BaseContainer::GetDataPointer(LONG id) {
  LONG i = FindIndex(id);
  return i == NOTOK ? nullptr : &entries_[size_t(i)].second;
}

const GeData& BaseContainer::GetData(LONG id) const {
  const GeData* d = GetDataPointer(id);
  return d ? *d : kEmpty;
}

Bool BaseContainer::GetBool(LONG id, Bool preset) const {
  const GeData* d = GetDataPointer(id);
  // SetBool stores the flag as a LONG, hence the read through GetLong.
  return d ? d->GetLong() : preset;
}

LONG BaseContainer::GetLong(LONG id, LONG preset) const {
  const GeData* d = GetDataPointer(id);
  // A stored zero still beats the preset: after SetLong(5, 0), GetLong(5, 7) gives 0, while an
  // absent id gives 7.
  return d ? d->GetLong() : preset;
}

Real BaseContainer::GetReal(LONG id, Real preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetReal() : preset;
}

LReal BaseContainer::GetLReal(LONG id, LReal preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetLReal() : preset;
}

Vector BaseContainer::GetVector(LONG id, const Vector& preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetVector() : preset;
}

Matrix BaseContainer::GetMatrix(LONG id, const Matrix& preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetMatrix() : preset;
}

String BaseContainer::GetString(LONG id, const String& preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetString() : preset;
}

Filename BaseContainer::GetFilename(LONG id, const Filename& preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetFilename() : preset;
}

BaseTime BaseContainer::GetTime(LONG id, const BaseTime& preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetTime() : preset;
}

void* BaseContainer::GetVoid(LONG id, void* preset) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetVoid() : preset;
}

BaseContainer BaseContainer::GetContainer(LONG id) const {
  const BaseContainer* c = GetContainerInstance(id);
  // Edits to this copy do not reach the stored entry; GetContainerInstance is the way to change it
  // in place.
  return c ? *c : BaseContainer();
}

BaseContainer* BaseContainer::GetContainerInstance(LONG id) {
  GeData* d = GetDataPointer(id);
  return d ? d->GetContainer() : nullptr;
}

const BaseContainer* BaseContainer::GetContainerInstance(LONG id) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetContainer() : nullptr;
}

BaseList2D* BaseContainer::GetLink(LONG id, const BaseDocument* doc, LONG instanceOf) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetLink(doc, instanceOf) : nullptr;
}

BaseObject* BaseContainer::GetObjectLink(LONG id, const BaseDocument* doc) const {
  // The cast turns a link to a node of another class into null, so callers need not check the
  // type.
  return dynamic_cast<BaseObject*>(GetLink(id, doc));
}

BaseMaterial* BaseContainer::GetMaterialLink(LONG id, const BaseDocument* doc) const {
  return dynamic_cast<BaseMaterial*>(GetLink(id, doc));
}

void BaseContainer::SetVoid(LONG id, void* v) {
  GeData d;
  d.SetVoid(v);
  SetData(id, d);
}

GeData* BaseContainer::SetData(LONG id, const GeData& value) {
  GeData* d = GetDataPointer(id);
  // With ids 3, 7, 3 a write to 3 changes the first entry; the last keeps its value and shows up
  // in lookups once the first is removed.
  if (!d) return InsData(id, value);
  *d = value;
  return d;
}

GeData* BaseContainer::InsData(LONG id, const GeData& value) {
  entries_.emplace_back(id, value);
  return &entries_.back().second;
}

GeData* BaseContainer::InsDataAfter(LONG id, const GeData& value, const GeData* after) {
  for (size_t i = 0; after && i < entries_.size(); ++i) {
    // The entry is matched by address, because neither ids nor values need be unique.
    if (&entries_[i].second == after) {
      // With four entries and after at index 1, the new one takes index 2 and the former 2 and 3
      // become 3 and 4.
      auto it = entries_.insert(entries_.begin() + std::ptrdiff_t(i + 1), {id, value});
      return &it->second;
    }
  }
  return InsData(id, value);
}

// For an absent id the NOTOK from FindIndex fails the range test in RemoveIndex, which gives
// FALSE.
Bool BaseContainer::RemoveData(LONG id) { return RemoveIndex(FindIndex(id)); }

Bool BaseContainer::RemoveIndex(LONG index) {
  if (index < 0 || index >= GetEntryCount()) return FALSE;
  // Later entries move down by one, so a loop that removes by position must run backwards or stay
  // on the same index after a removal.
  entries_.erase(entries_.begin() + index);
  return TRUE;
}

LONG BaseContainer::GetIndexId(LONG index) const {
  return index >= 0 && index < GetEntryCount() ? entries_[size_t(index)].first : NOTOK;
}

GeData* BaseContainer::GetIndexData(LONG index) {
  return index >= 0 && index < GetEntryCount() ? &entries_[size_t(index)].second : nullptr;
}

const GeData* BaseContainer::GetIndexData(LONG index) const {
  return index >= 0 && index < GetEntryCount() ? &entries_[size_t(index)].second : nullptr;
}
