// The keys that close the plug-in's worker dialogs when they are idle.
#pragma once

class BaseContainer;

// Whether the message is the keyboard's "x" or "q" (exactly, case-sensitive).
bool isCloseKeyMessage(const BaseContainer& msg);
