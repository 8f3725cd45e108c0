// The host's settings container: entries of (id, value) kept in insertion order. One id may occur more
// than once (menus rely on it); lookups by id find the first entry with that id.
#pragma once

#include "platform/host/GeData.h"

#include <utility>
#include <vector>

class BaseMaterial;
class BaseObject;

class BaseContainer {
 public:
  explicit BaseContainer(LONG id = 0) : id_(id) {}

  LONG GetId() const { return id_; }
  void SetId(LONG id) { id_ = id; }
  void FlushAll() { entries_.clear(); }
  LONG GetEntryCount() const { return LONG(entries_.size()); }

  // Typed reads. The default is returned only when no entry has the id; an entry of another kind reads
  // as GeData converts it.
  Bool GetBool(LONG id, Bool preset = FALSE) const;
  LONG GetLong(LONG id, LONG preset = 0) const;
  Real GetReal(LONG id, Real preset = 0.0f) const;
  LReal GetLReal(LONG id, LReal preset = 0.0) const;
  Vector GetVector(LONG id, const Vector& preset = Vector()) const;
  Matrix GetMatrix(LONG id, const Matrix& preset = Matrix()) const;
  String GetString(LONG id, const String& preset = String()) const;
  Filename GetFilename(LONG id, const Filename& preset = Filename()) const;
  BaseTime GetTime(LONG id, const BaseTime& preset = BaseTime()) const;
  void* GetVoid(LONG id, void* preset = nullptr) const;
  // A copy of the nested container (empty when absent), or the nested container itself (null when absent).
  BaseContainer GetContainer(LONG id) const;
  BaseContainer* GetContainerInstance(LONG id);
  const BaseContainer* GetContainerInstance(LONG id) const;
  // Links resolve to live nodes of the given document (GeData::GetLink).
  BaseList2D* GetLink(LONG id, const BaseDocument* doc, LONG instanceOf = 0) const;
  BaseObject* GetObjectLink(LONG id, const BaseDocument* doc) const;
  BaseMaterial* GetMaterialLink(LONG id, const BaseDocument* doc) const;

  // Writes replace the value of the first entry with the id, or append a new entry.
  void SetBool(LONG id, Bool v) { SetData(id, GeData(LONG(v))); }
  void SetLong(LONG id, LONG v) { SetData(id, GeData(v)); }
  void SetReal(LONG id, Real v) { SetData(id, GeData(v)); }
  void SetLReal(LONG id, LReal v) { SetData(id, GeData(v)); }
  void SetVector(LONG id, const Vector& v) { SetData(id, GeData(v)); }
  void SetMatrix(LONG id, const Matrix& v) { SetData(id, GeData(v)); }
  void SetString(LONG id, const String& v) { SetData(id, GeData(v)); }
  void SetFilename(LONG id, const Filename& v) { SetData(id, GeData(v)); }
  void SetTime(LONG id, const BaseTime& v) { SetData(id, GeData(v)); }
  void SetContainer(LONG id, const BaseContainer& v) { SetData(id, GeData(v)); }
  void SetLink(LONG id, const BaseList2D* link) { SetData(id, GeData(link)); }
  void SetVoid(LONG id, void* v);
  GeData* SetData(LONG id, const GeData& value);

  // The value of the first entry with the id (an empty value, or null, when absent).
  const GeData& GetData(LONG id) const;
  const GeData* GetDataPointer(LONG id) const;
  GeData* GetDataPointer(LONG id);

  // Appends an entry even when the id is present already.
  GeData* InsData(LONG id, const GeData& value);
  // Inserts an entry right after the entry whose value is *after; appends when after is null or not an
  // entry of this container. Returns the new entry's value.
  GeData* InsDataAfter(LONG id, const GeData& value, const GeData* after);
  // Removes the first entry with the id.
  Bool RemoveData(LONG id);
  Bool RemoveIndex(LONG index);

  // Entries by position (NOTOK and null past the end).
  LONG GetIndexId(LONG index) const;
  GeData* GetIndexData(LONG index);
  const GeData* GetIndexData(LONG index) const;
  LONG FindIndex(LONG id) const;

  bool operator==(const BaseContainer& o) const { return id_ == o.id_ && entries_ == o.entries_; }
  bool operator!=(const BaseContainer& o) const { return !(*this == o); }

 private:
  LONG id_;
  std::vector<std::pair<LONG, GeData>> entries_;
};
