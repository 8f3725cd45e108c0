// Ids of the host's data types: the kind of a GeData value (DA_*) and the data type of a description element
// (DTYPE_*). Where a kind has a description type of its own, both share the number.
#pragma once

#include "platform/host/HostTypes.h"

// Kinds of GeData value, as GeData::GetType answers them.
constexpr LONG DA_NONE = 0;
constexpr LONG DA_LONG = 15;
constexpr LONG DA_REAL = 19;
constexpr LONG DA_TIME = 22;
constexpr LONG DA_VECTOR = 23;
constexpr LONG DA_MATRIX = 25;
constexpr LONG DA_STRING = 130;
constexpr LONG DA_FILENAME = 131;
constexpr LONG DA_BASELISTLINK = 133;
// Kinds of value that only containers hold.
constexpr LONG DA_LREAL = 1900;
constexpr LONG DA_CONTAINER = 1901;
constexpr LONG DA_VOID = 1902;

// Data types of description elements.
constexpr LONG DTYPE_GROUP = 1;
constexpr LONG DTYPE_COLOR = 3;
constexpr LONG DTYPE_SEPARATOR = 11;
constexpr LONG DTYPE_LONG = 15;
constexpr LONG DTYPE_REAL = 19;
constexpr LONG DTYPE_VECTOR = 23;
constexpr LONG DTYPE_STRING = 130;
constexpr LONG DTYPE_FILENAME = 131;
constexpr LONG DTYPE_BASELISTLINK = 133;
constexpr LONG DTYPE_BOOL = 400006001;
// Description elements without a value.
constexpr LONG DTYPE_STATICTEXT = 1903;
constexpr LONG DTYPE_BUTTON = 1904;
