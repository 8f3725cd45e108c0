// The message of the exception being handled, whatever its class: the renderer SDK's and the utilities' own
// exceptions are no std::exception, and hostsim reports each of them by its text.
#pragma once

#include <string>

// Call only inside a catch block. Memory that ran out is said in words: "The memory ran out." or, given what was
// being done, "The memory ran out while <doing>.".
std::string currentFailureText(const std::string& doing = std::string());
