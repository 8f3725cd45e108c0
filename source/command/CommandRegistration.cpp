/*
 * Resolves a command's menu name from its string id and hands the host a freshly made command
 * object.
 */
#include "source/command/CommandRegistration.h"

#include "c4d.h"

bool registerNamedCommand(LONG id, LONG nameId, LONG info, const char* icon, const char* help, CommandData* (*make)()) {
  const String name = GeLoadString(nameId);
  if (!name.Content()) return true;
  return RegisterCommandPlugin(id, name, info, icon, help, make()) != FALSE;
}
