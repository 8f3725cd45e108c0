// Registration of the plug-in's menu commands under their names from the string table.
#pragma once

#include "c4d.h"

class CommandData;

// Registers the command that make() allocates, named by string nameId; true without registering (and without
// allocating) when that string is empty, otherwise the host's answer.
bool registerNamedCommand(LONG id, LONG nameId, LONG info, const char* icon, const char* help, CommandData* (*make)());
