// Ids of the host's data types: the kind of a GeData value and the data type of a description element.
#pragma once

#include "platform/host/HostTypes.h"

constexpr LONG DTYPE_NONE = 0;
constexpr LONG DTYPE_GROUP = 1;
constexpr LONG DTYPE_COLOR = 3;
constexpr LONG DTYPE_SEPARATOR = 11;
constexpr LONG DTYPE_LONG = 15;
constexpr LONG DTYPE_REAL = 19;
constexpr LONG DTYPE_TIME = 22;
constexpr LONG DTYPE_VECTOR = 23;
constexpr LONG DTYPE_MATRIX = 25;
constexpr LONG DTYPE_STRING = 130;
constexpr LONG DTYPE_FILENAME = 131;
constexpr LONG DTYPE_BASELISTLINK = 133;
constexpr LONG DTYPE_BOOL = 400006001;
// Kinds of value that only containers hold.
constexpr LONG DTYPE_LREAL = 1900;
constexpr LONG DTYPE_CONTAINER = 1901;
constexpr LONG DTYPE_VOID = 1902;
// Description elements without a value.
constexpr LONG DTYPE_STATICTEXT = 1903;
constexpr LONG DTYPE_BUTTON = 1904;
