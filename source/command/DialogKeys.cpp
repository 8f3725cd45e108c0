/*
 * Matches the whole character string, so input that delivers more than one character, such as
 * "xq", does not count.
 */
#include "source/command/DialogKeys.h"

#include "c4d.h"
#include "source/HostConstants.h"

bool isCloseKeyMessage(const BaseContainer& msg) {
  if (msg.GetId() != HOST_MSG_INPUT || msg.GetLong(HOST_INPUT_DEVICE) != HOST_INPUT_DEVICE_KEYBOARD) return false;
  const String characters = msg.GetString(HOST_INPUT_CHARACTERS);
  return characters == String("x") || characters == String("q");
}
