// The description of a node's parameters: elements, each with its id, its settings and the group it
// lies in. Descriptions are loaded by name from the plug-in's res folder (see DescriptionResource.h).
#pragma once

#include "platform/host/BaseContainer.h"
#include "platform/host/DescID.h"

#include <vector>

class AtomArray;

// Setting ids of description elements.
constexpr LONG DESC_NAME = 1;
constexpr LONG DESC_MIN = 5;
constexpr LONG DESC_MAX = 6;
constexpr LONG DESC_STEP = 9;
constexpr LONG DESC_UNIT = 12;
constexpr LONG DESC_CYCLE = 14;
constexpr LONG DESC_HIDE = 15;
constexpr LONG DESC_SEPARATORLINE = 18;
constexpr LONG DESC_CUSTOMGUI = 21;
constexpr LONG DESC_GUIOPEN = 25;
constexpr LONG DESC_MINSLIDER = 27;
constexpr LONG DESC_MAXSLIDER = 28;

struct DescriptionElement {
  DescID id;
  BaseContainer settings;
  DescID group;
};

class Description {
 public:
  // Loads the description registered for a plug-in id, or one by resource name; elements already
  // present with the same id are replaced, others appended. FALSE when the resource is missing, or when it
  // cannot be taken: then the console says which file, where and why.
  Bool LoadDescription(LONG pluginId);
  Bool LoadDescription(const String& name);

  // The settings of an element, changeable in place; null when the description has no such element.
  BaseContainer* GetParameterI(const DescID& id, AtomArray* ar = nullptr);
  // Adds the element, or replaces the one with the same id, inside the given group.
  Bool SetParameter(const DescID& id, const BaseContainer& settings, const DescID& group);

  // Host side: the elements in order.
  const std::vector<DescriptionElement>& HostElements() const { return elements_; }

 private:
  std::vector<DescriptionElement> elements_;
};

// The default settings of an element of the given data type.
BaseContainer GetCustomDataTypeDefault(LONG type);
