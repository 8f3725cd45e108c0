// The settings the host gives its own objects and tags when they are made: primitive sizes and
// segments, light and camera parameters, texture, Phong and motion-blur tag values.
#pragma once

#include "platform/host/BaseContainer.h"

// The name a new host object of the type gets ("Cube", "Light" ...); empty for other types.
String HostObjectName(LONG type);
// The default settings of a host object type; empty for other types.
BaseContainer HostObjectDefaults(LONG type);
// The default settings of a host tag type; empty for other types.
BaseContainer HostTagDefaults(LONG type);
