/*
 * Copies setting values and turns them into text. Each clone is a new object built from the
 * current value, so later changes to one don't reach the other, and the conversions are left to
 * StringUtils.
 */
#include "sdk/scene/TypedSetting.h"

#include "utils/text/StringUtils.h"

namespace Zorvan {

Reference<BaseSetting> IntSetting::clone() const { return Reference<BaseSetting>(new IntSetting(value)); }

String IntSetting::toString() const { return String(StringUtils::int32ToString(value)); }

Reference<BaseSetting> BoolSetting::clone() const { return Reference<BaseSetting>(new BoolSetting(value)); }

String BoolSetting::toString() const { return String(StringUtils::boolToString(value)); }

Reference<BaseSetting> DoubleSetting::clone() const { return Reference<BaseSetting>(new DoubleSetting(value)); }

String DoubleSetting::toString() const { return String(StringUtils::doubleToString(value)); }

}  // namespace Zorvan
