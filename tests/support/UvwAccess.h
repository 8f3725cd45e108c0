// One polygon's uvw coordinates of a tag, read and written through the host's handle form.
#pragma once

#include "c4d.h"

inline UVWStruct uvwOf(const UVWTag* tag, LONG polygon) {
  UVWStruct uvw;
  UVWTag::Get(tag->GetDataAddressR(), polygon, uvw);
  return uvw;
}

inline void setUvw(UVWTag* tag, LONG polygon, const UVWStruct& uvw) {
  UVWTag::Set(tag->GetWriteAddress(), polygon, uvw);
}
