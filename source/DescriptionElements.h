// Building description elements in code (the custom material's parameters) and hiding or showing them.
#pragma once

#include "c4d.h"

#include <initializer_list>

class Description;

// Each adds one element under its id inside the group parentGroup; the host's answer is not reported.
void addCycleParameter(Description* description, LONG id, const String& name, LONG parentGroup,
                       const BaseContainer& cycle);
void addGroupParameter(Description* description, LONG id, LONG parentGroup);
void addBoolParameter(Description* description, LONG id, const String& name, LONG parentGroup);
// The separator's own id is 0.
void addSeparator(Description* description, LONG parentGroup);
void addShaderLinkParameter(Description* description, LONG id, const String& name, LONG parentGroup);
void addRealSliderParameter(Description* description, LONG id, const String& name, LONG parentGroup, LONG unit,
                            Real min, Real max, Real step, Real sliderMin, Real sliderMax);
void addRealParameter(Description* description, LONG id, const String& name, LONG parentGroup, LONG unit, Real min,
                      Real max, Real step);
void addColorParameter(Description* description, LONG id, const String& name, LONG parentGroup);

// Hides (or shows) each element of the description with one of the ids; ids the description lacks are skipped.
void setHidden(Description* description, std::initializer_list<LONG> ids, bool hidden);
