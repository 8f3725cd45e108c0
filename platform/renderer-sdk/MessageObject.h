// The messages the stand-in's renderer queues: slot 2 answers the kind (1 = error), slot 3 the text.
#pragma once

#include <cstdint>
#include <string>

#include "StandinRecords.h"

namespace ZorvanStandin {

constexpr int32_t MESSAGE_INFO = 0;
constexpr int32_t MESSAGE_ERROR = 1;

// A new message with count 0: the module's hold makes it 1 and its release at 0 frees it. Objects never handed
// out are freed with destroyMessage.
ObjectHead* createMessage(int32_t kind, const std::string& text);
void destroyMessage(ObjectHead* message);

// Replaces a module string record's bytes (malloc'ed, as the module frees them).
void assignStringRecord(StringRecord& record, const std::string& text);

}  // namespace ZorvanStandin
