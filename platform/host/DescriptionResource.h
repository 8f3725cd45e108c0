// Description resources as the host reads them from a plug-in's res folder: description/NAME.res with the
// numbers of its ids in description/NAME.h and its texts in strings_xx/description/NAME.str. `INCLUDE` brings
// the elements of the host's own base descriptions (Tbase, Obase, Mbase, Mpreview, Xbase, VPbase), whose ids
// the resource and its strings may use too.
//
//   CONTAINER NAME { NAME NAME; INCLUDE Tbase; GROUP ID { DEFAULT 1; REAL ID { MIN 0.0; ... } ... } }
//
// Element kinds: GROUP, LONG, REAL, BOOL, STRING, FILENAME, VECTOR, COLOR, LINK, SEPARATOR, STATICTEXT, BUTTON,
// BITMAPBUTTON. Settings: MIN, MAX, STEP, MINSLIDER, MAXSLIDER (numbers), UNIT REAL|PERCENT,
// CUSTOMGUI REALSLIDER|LINKBOX, HIDDEN, OPEN, DEFAULT 1 (an open group), LINE (a separator's line),
// CYCLE { CHOICE; ... } (each choice named in the strings), ACCEPT { Xbase; } (a link box that takes shaders).
// An element's label is the text of its id in the strings; an element without one has no name.
#pragma once

#include "platform/host/Description.h"
#include "platform/host/ResourceFile.h"

#include <string>
#include <vector>

// The elements of the description NAME of a res folder, in order, each after the group it lies in. FALSE with
// the file, the line and what was wrong when a file is missing or cannot be taken.
bool LoadDescriptionResource(const Filename& resFolder, const std::string& name,
                             std::vector<DescriptionElement>& elements, ResourceError& error);

// The same from the texts of the three files (the base descriptions are the host's own).
bool BuildDescriptionResource(const std::string& name, const ResourceText& resource, const ResourceText& header,
                              const ResourceText& strings, std::vector<DescriptionElement>& elements,
                              ResourceError& error);
