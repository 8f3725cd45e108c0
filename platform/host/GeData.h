// One value of a host container or parameter: nothing, an integer, a real, a vector, a matrix, a text, a
// file name, a time, a nested container, a link to a node, or an untyped pointer.
#pragma once

#include "platform/host/BaseTime.h"
#include "platform/host/DataTypes.h"
#include "platform/host/Filename.h"
#include "platform/host/Matrix.h"
#include "platform/host/String.h"
#include "platform/host/Vector.h"

#include <cstdint>
#include <variant>

class BaseContainer;
class BaseDocument;
class BaseList2D;

class GeData {
 public:
  GeData() = default;
  GeData(LONG v) : value_(v) {}                            // NOLINT: values convert freely as in the host
  GeData(Real v) : value_(v) {}                            // NOLINT
  GeData(LReal v) : value_(v) {}                           // NOLINT
  GeData(const Vector& v) : value_(v) {}                   // NOLINT
  GeData(const Matrix& v) : value_(v) {}                   // NOLINT
  GeData(const String& v) : value_(v) {}                   // NOLINT
  GeData(const CHAR* v) : value_(String(v)) {}             // NOLINT
  GeData(const Filename& v) : value_(v) {}                 // NOLINT
  GeData(const BaseTime& v) : value_(v) {}                 // NOLINT
  GeData(const BaseContainer& v);                          // NOLINT
  GeData(const BaseList2D* link) { SetBaseList2D(link); }  // NOLINT

  // One of the DA_* kinds: DA_NONE, DA_LONG, DA_REAL, DA_LREAL, DA_VECTOR, DA_MATRIX, DA_STRING, DA_FILENAME,
  // DA_TIME, DA_CONTAINER, DA_BASELISTLINK or DA_VOID.
  LONG GetType() const;

  // Numbers convert between integer and real (reals are truncated); any other kind reads as the
  // zero value of the requested kind.
  LONG GetLong() const;
  Bool GetBool() const { return GetLong(); }
  Real GetReal() const;
  LReal GetLReal() const;
  Vector GetVector() const;
  Matrix GetMatrix() const;
  String GetString() const;
  Filename GetFilename() const;
  BaseTime GetTime() const;
  // The nested container itself (it can be changed in place), null for other kinds.
  BaseContainer* GetContainer() const;
  // The linked node while it exists; with a document, only when the node lies in that document; with
  // instanceOf non-zero, only when the node is of that type.
  BaseList2D* GetLink(const BaseDocument* doc, LONG instanceOf = 0) const;
  void* GetVoid() const;

  void SetLong(LONG v) { value_ = v; }
  void SetReal(Real v) { value_ = v; }
  void SetLReal(LReal v) { value_ = v; }
  void SetVector(const Vector& v) { value_ = v; }
  void SetMatrix(const Matrix& v) { value_ = v; }
  void SetString(const String& v) { value_ = v; }
  void SetFilename(const Filename& v) { value_ = v; }
  void SetTime(const BaseTime& v) { value_ = v; }
  void SetContainer(const BaseContainer& v);
  void SetBaseList2D(const BaseList2D* link);
  void SetVoid(void* v) { value_ = VoidValue{v}; }
  void Free() { value_ = std::monostate{}; }

  bool operator==(const GeData& o) const;
  bool operator!=(const GeData& o) const { return !(*this == o); }

 private:
  struct LinkValue {
    std::uint64_t serial;
    bool operator==(const LinkValue&) const = default;
  };
  struct VoidValue {
    void* pointer;
    bool operator==(const VoidValue&) const = default;
  };
  // A nested container, owned and copied deeply; its special members live where BaseContainer is complete.
  class ContainerValue {
   public:
    explicit ContainerValue(const BaseContainer& c);
    ContainerValue(const ContainerValue& o);
    ContainerValue& operator=(const ContainerValue& o);
    ContainerValue(ContainerValue&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ContainerValue& operator=(ContainerValue&& o) noexcept;
    ~ContainerValue();
    BaseContainer* get() const { return p_; }
    bool operator==(const ContainerValue& o) const;

   private:
    BaseContainer* p_;
  };

  std::variant<std::monostate, LONG, Real, LReal, Vector, Matrix, String, Filename, BaseTime, ContainerValue, LinkValue,
               VoidValue>
      value_;
};
