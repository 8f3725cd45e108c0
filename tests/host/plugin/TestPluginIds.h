// Ids of the small test plug-in that exercises the host stand-in: one class of each kind.
#pragma once

#include "tests/host/plugin/res/c4d_symbols.h"
#include "tests/host/plugin/res/description/Thosttesttag.h"

#include "platform/host/HostTypes.h"

constexpr LONG ID_TEST_TAG = 1900001;
constexpr LONG ID_TEST_COMMAND = 1900002;
constexpr LONG ID_TEST_OBJECT = 1900003;
constexpr LONG ID_TEST_VIDEOPOST = 1900004;
constexpr LONG ID_TEST_SHADER = 1900005;
constexpr LONG ID_TEST_MATERIAL = 1900006;
constexpr LONG ID_TEST_CUSTOM_GUI = 1900007;
constexpr LONG ID_TEST_MESSAGE = 1900008;
