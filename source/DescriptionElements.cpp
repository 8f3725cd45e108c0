/*
 * Builds parameters for the host's attribute display. Each adder fetches the host's default
 * settings for a data type, overwrites the entries that differ and passes the container to
 * setParameter, which files it under the parent group. The type given there has to be the one
 * whose defaults were fetched. The adders ignore a null description, whereas setHidden works on
 * elements already present and needs a description that is not null.
 */
#include "source/DescriptionElements.h"

#include "c4d.h"
#include "source/HostConstants.h"

namespace {

// The link box's own setting that shader links switch on.
constexpr LONG kLinkBoxShaderSetting = 65;

void setParameter(Description* description, LONG id, LONG type, const BaseContainer& settings, LONG parentGroup) {
  if (description) description->SetParameter(DescID(DescLevel(id, type, 0)), settings, DescID(parentGroup));
}

}  // namespace

// The stored value is a whole number; the cycle container pairs each possible number with the text
// shown for it.
void addCycleParameter(Description* description, LONG id, const String& name, LONG parentGroup,
                       const BaseContainer& cycle) {
  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_LONG);
  bc.SetString(DESC_NAME, name);
  bc.SetContainer(DESC_CYCLE, cycle);
  setParameter(description, id, DTYPE_LONG, bc, parentGroup);
}

void setHidden(Description* description, std::initializer_list<LONG> ids, bool hidden) {
  for (LONG id : ids) {
    // The pointer leads to the description's own settings for the element, so setting the flag
    // there takes effect without another SetParameter.
    if (BaseContainer* element = description->GetParameterI(DescID(DescLevel(id))))
      element->SetBool(DESC_HIDE, hidden ? TRUE : FALSE);
  }
}

void addGroupParameter(Description* description, LONG id, LONG parentGroup) {
  setParameter(description, id, DTYPE_GROUP, GetCustomDataTypeDefault(DTYPE_GROUP), parentGroup);
}

void addBoolParameter(Description* description, LONG id, const String& name, LONG parentGroup) {
  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_BOOL);
  bc.SetString(DESC_NAME, name);
  setParameter(description, id, DTYPE_BOOL, bc, parentGroup);
}

void addSeparator(Description* description, LONG parentGroup) {
  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_SEPARATOR);
  bc.SetLong(DESC_CUSTOMGUI, DTYPE_SEPARATOR);
  bc.SetBool(DESC_SEPARATORLINE, TRUE);
  setParameter(description, 0, DTYPE_SEPARATOR, bc, parentGroup);
}

void addShaderLinkParameter(Description* description, LONG id, const String& name, LONG parentGroup) {
  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_BASELISTLINK);
  bc.SetString(DESC_NAME, name);
  bc.SetLong(DESC_CUSTOMGUI, HOST_CUSTOMGUI_LINKBOX);
  bc.SetBool(kLinkBoxShaderSetting, TRUE);
  setParameter(description, id, DTYPE_BASELISTLINK, bc, parentGroup);
}

// Two ranges are set: min and max limit the value itself, while sliderMin and sliderMax only limit
// the slider's travel. With 0 to 100 and a slider of 0 to 10, a typed 50 is still accepted.
void addRealSliderParameter(Description* description, LONG id, const String& name, LONG parentGroup, LONG unit,
                            Real min, Real max, Real step, Real sliderMin, Real sliderMax) {
  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_REAL);
  bc.SetString(DESC_NAME, name);
  bc.SetReal(DESC_MIN, min);
  bc.SetReal(DESC_MAX, max);
  bc.SetReal(DESC_STEP, step);
  bc.SetLong(DESC_UNIT, unit);
  bc.SetLong(DESC_CUSTOMGUI, HOST_CUSTOMGUI_REALSLIDER);
  bc.SetReal(DESC_MINSLIDER, sliderMin);
  bc.SetReal(DESC_MAXSLIDER, sliderMax);
  setParameter(description, id, DTYPE_REAL, bc, parentGroup);
}

void addRealParameter(Description* description, LONG id, const String& name, LONG parentGroup, LONG unit, Real min,
                      Real max, Real step) {
  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_REAL);
  bc.SetString(DESC_NAME, name);
  bc.SetReal(DESC_MIN, min);
  bc.SetReal(DESC_MAX, max);
  bc.SetReal(DESC_STEP, step);
  bc.SetLong(DESC_UNIT, unit);
  setParameter(description, id, DTYPE_REAL, bc, parentGroup);
}

void addColorParameter(Description* description, LONG id, const String& name, LONG parentGroup) {
  BaseContainer bc = GetCustomDataTypeDefault(DTYPE_COLOR);
  bc.SetString(DESC_NAME, name);
  // The colour field starts unfolded.
  bc.SetBool(DESC_GUIOPEN, TRUE);
  setParameter(description, id, DTYPE_COLOR, bc, parentGroup);
}
