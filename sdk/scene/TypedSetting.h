// The values of the render settings table: a bool, a 32-bit int or a double under a key. Readers check `type`
// before they read the value.
#pragma once

#include <cstdint>

#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/Reference.h"
#include "utils/text/ZorvanString.h"

namespace Zorvan {

enum SettingType : int32_t {
  SETTING_TYPE_INT = 0,
  SETTING_TYPE_BOOL = 1,
  SETTING_TYPE_DOUBLE = 2,
};

class BaseSetting : public RefCounted {
 public:
  ~BaseSetting() override = default;

  virtual Reference<BaseSetting> clone() const = 0;
  // The value as it is written in the scene document.
  virtual String toString() const = 0;

  const int32_t type;

 protected:
  explicit BaseSetting(int32_t type) : type(type) {}
};

class IntSetting : public BaseSetting {
 public:
  explicit IntSetting(int32_t value) : BaseSetting(SETTING_TYPE_INT), value(value) {}
  Reference<BaseSetting> clone() const override;
  String toString() const override;

  int32_t value;
};

class BoolSetting : public BaseSetting {
 public:
  explicit BoolSetting(bool value) : BaseSetting(SETTING_TYPE_BOOL), value(value) {}
  Reference<BaseSetting> clone() const override;
  String toString() const override;

  bool value;
};

class DoubleSetting : public BaseSetting {
 public:
  explicit DoubleSetting(double value) : BaseSetting(SETTING_TYPE_DOUBLE), value(value) {}
  Reference<BaseSetting> clone() const override;
  String toString() const override;

  double value;
};

}  // namespace Zorvan
