/*
 * Drives texts from worker threads through postZorvanMessage to the dialogs that the host harness
 * records. A posted text waits until pumpEvents runs on the main thread, so the tests let their
 * threads finish first and then count events and dialogs. The last test skips the queue and hands
 * the plug-in's CoreMessage incomplete or unrelated containers.
 */
#include "source/object/ZorvanMessageData.h"

#include "platform/host/C4DThread.h"
#include "platform/host/CoreEvents.h"
#include "platform/host/harness/HostHarness.h"
#include "source/PluginIds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

using ::testing::ElementsAre;

class PostingThread : public C4DThread {
 public:
  explicit PostingThread(int count) : count_(count) {}
  // Ends the thread while count_ and this class's Main still exist; the base destructor would run
  // too late for that.
  ~PostingThread() override { End(); }
  void Main() override {
    for (int i = 0; i < count_; ++i) postZorvanMessage(String("Worker message ") + String(std::to_string(i).c_str()));
  }
  const CHAR* GetThreadName() override { return "posting"; }

 private:
  int count_;
};

TEST(ZorvanMessageDataTest, RegistersUnderItsId) {
  HostHarness host;
  ASSERT_TRUE(registerZorvanMessageData());
  auto record = HostState::get().findPlugin(ID_ZORVAN_MESSAGE_DATA);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, PluginKind::Message);
  EXPECT_EQ(ToUtf8(record->name), "Zorvan Message");
  EXPECT_EQ(record->info, 0);
  EXPECT_EQ(record->message->GetTimer(), 0);
}

TEST(ZorvanMessageDataTest, TextsFromWorkerThreadsAreShownInOrderOnTheMainThread) {
  HostHarness host;
  ASSERT_TRUE(registerZorvanMessageData());
  PostingThread a(3);
  PostingThread b(2);
  ASSERT_TRUE(a.Start());
  a.Wait();
  ASSERT_TRUE(b.Start());
  b.Wait();
  EXPECT_TRUE(host.messageDialogs().empty());
  // One event for each text: three from a and two from b.
  EXPECT_EQ(host.pumpEvents(), 5);
  EXPECT_THAT(host.messageDialogs(), ElementsAre("Worker message 0", "Worker message 1", "Worker message 2",
                                                 "Worker message 0", "Worker message 1"));
}

TEST(ZorvanMessageDataTest, ConcurrentPostersAllArrive) {
  HostHarness host;
  ASSERT_TRUE(registerZorvanMessageData());
  {
    // Leaving this block runs both destructors, which end the threads before the events are
    // pumped. Only the total of 50 + 50 is checked, because the two threads may interleave.
    PostingThread a(50);
    PostingThread b(50);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
  }
  EXPECT_EQ(host.pumpEvents(), 100);
  EXPECT_EQ(host.messageDialogs().size(), 100u);
}

TEST(ZorvanMessageDataTest, MessagesWithoutTheirValuesOrOtherIdsDoNothing) {
  HostHarness host;
  ZorvanMessageData plugin;
  // A local string, so the handler must neither take it over nor change it when it turns a message
  // down.
  String text("kept");
  BaseContainer noFirst(ID_ZORVAN_MESSAGE_DATA);
  noFirst.SetVoid(BFM_CORE_PAR2, &text);
  EXPECT_TRUE(plugin.CoreMessage(ID_ZORVAN_MESSAGE_DATA, noFirst));
  BaseContainer noText(ID_ZORVAN_MESSAGE_DATA);
  noText.SetVoid(BFM_CORE_PAR1, reinterpret_cast<void*>(std::uintptr_t(1)));
  EXPECT_TRUE(plugin.CoreMessage(ID_ZORVAN_MESSAGE_DATA, noText));
  // Both values are present here, so only the id can make the handler ignore the message.
  BaseContainer other(42);
  other.SetVoid(BFM_CORE_PAR1, reinterpret_cast<void*>(std::uintptr_t(1)));
  other.SetVoid(BFM_CORE_PAR2, &text);
  EXPECT_TRUE(plugin.CoreMessage(42, other));
  EXPECT_TRUE(host.messageDialogs().empty());
  EXPECT_EQ(ToUtf8(text), "kept");
}

}  // namespace
