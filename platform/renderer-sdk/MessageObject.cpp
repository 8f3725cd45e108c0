/*
 * Builds reference-counted messages that a caller reads through a slot table, and fills string
 * records with malloc'ed bytes. A message leaves createMessage with count 0; it is freed by its
 * release callback, or by destroyMessage directly if it was not handed out.
 */
#include "MessageObject.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "StandinControl.h"

namespace ZorvanStandin {

namespace {

// The head must stay the first member: the functions here cast an ObjectHead pointer straight to
// the whole record.
struct MessageRecord {
  ObjectHead head;
  StringRecord text;
  int32_t kind;
};

int32_t messageKind(ObjectHead* object) { return reinterpret_cast<MessageRecord*>(object)->kind; }
const StringRecord* messageText(ObjectHead* object) { return &reinterpret_cast<MessageRecord*>(object)->text; }

void releaseMessage(ObjectHead* object) {
  logCall({"Message.release kind=", std::to_string(messageKind(object))});
  destroyMessage(object);
}

const Slot messageTable[] = {nullptr, nullptr, reinterpret_cast<Slot>(messageKind),
                             reinterpret_cast<Slot>(messageText)};

}  // namespace

void assignStringRecord(StringRecord& record, const std::string& text) {
  // The new bytes are ready before the old ones are freed, so a failed allocation leaves the
  // record unchanged. Empty text gives a null pointer and size 0.
  char* bytes = nullptr;
  if (!text.empty()) {
    bytes = static_cast<char*>(std::malloc(text.size()));
    if (!bytes) throw std::bad_alloc();
    std::memcpy(bytes, text.data(), text.size());
  }
  std::free(record.data);
  record.data = bytes;
  record.size = record.capacity = text.size();
}

ObjectHead* createMessage(int32_t kind, const std::string& text) {
  auto* message = new MessageRecord{{messageTable, 0, 0, releaseMessage}, {nullptr, 0, 0}, kind};
  try {
    assignStringRecord(message->text, text);
  } catch (...) {
    delete message;
    throw;
  }
  return &message->head;
}

void destroyMessage(ObjectHead* object) {
  auto* message = reinterpret_cast<MessageRecord*>(object);
  std::free(message->text.data);
  delete message;
}

}  // namespace ZorvanStandin
