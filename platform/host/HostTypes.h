// The host's scalar types as the plug-in code names them: 32-bit integers, 32-bit reals and
// booleans that are stored as 32-bit integers.
#pragma once

#include <cstdint>

using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UWORD = std::uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using Real = float;
using LReal = double;
// A host boolean is a 32-bit integer: any value travels through it unchanged.
using Bool = std::int32_t;

constexpr Bool TRUE = 1;
constexpr Bool FALSE = 0;
// "Not found" for indices and ids.
constexpr LONG NOTOK = -1;
