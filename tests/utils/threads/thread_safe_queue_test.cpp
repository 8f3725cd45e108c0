/*
 * Tests a blocking queue shared between threads: order on a single thread, a consumer that sleeps
 * until an item comes, draining the queue in one call, and last several producers and consumers at
 * once. Items are plain ints, so a lost, repeated or reordered one shows by its value. Threads are
 * joined before the items they took are compared.
 */
#include "utils/threads/ThreadSafeQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/ThreadSleep.h"

namespace {

TEST(ThreadSafeQueue, FirstInFirstOut) {
  ThreadSafeQueue<int> queue;
  for (int i : {3, 1, 2}) queue.enqueue(i);
  EXPECT_EQ(queue.size(), 3u);
  EXPECT_EQ(queue.dequeue(), 3);
  EXPECT_EQ(queue.dequeue(), 1);
  EXPECT_EQ(queue.dequeue(), 2);
  EXPECT_TRUE(queue.empty());
}

TEST(ThreadSafeQueue, DequeueWaitsForAnItem) {
  ThreadSafeQueue<int> queue;
  std::atomic<bool> returned{false};
  std::atomic<pid_t> consumerId{0};
  int received = 0;
  std::thread consumer([&] {
    consumerId = testsupport::currentThreadId();
    received = queue.dequeue();
    returned = true;
  });
  // The queue is empty: the consumer goes to sleep in dequeue.
  EXPECT_TRUE(testsupport::awaitAsleep(testsupport::awaitThreadId(consumerId), [&] { return returned.load(); }));
  // Still false while the consumer sleeps, so dequeue has not returned without an item. received
  // is a plain int, so it is read only after the join.
  EXPECT_FALSE(returned.load());
  queue.enqueue(7);
  consumer.join();
  EXPECT_EQ(received, 7);
}

TEST(ThreadSafeQueue, TakeAllEmptiesTheQueueInOrder) {
  ThreadSafeQueue<int> queue;
  for (int i : {5, 6}) queue.enqueue(i);
  EXPECT_EQ(queue.takeAll(), (std::list<int>{5, 6}));
  EXPECT_TRUE(queue.empty());
}

// Several producers and consumers: every item is taken exactly once, and each consumer sees each producer's
// items in the order they were queued. Consumers stop at -1.
TEST(ThreadSafeQueue, EveryItemIsTakenOnceAcrossThreads) {
  constexpr int producers = 3, consumers = 3, perProducer = 2000;
  ThreadSafeQueue<int> queue;
  std::vector<std::vector<int>> taken(consumers);
  std::vector<std::thread> threads;
  for (int c = 0; c < consumers; ++c)
    threads.emplace_back([&, c] {
      for (int item; (item = queue.dequeue()) != -1;) taken[c].push_back(item);
    });
  std::vector<std::thread> producerThreads;
  for (int p = 0; p < producers; ++p)
    producerThreads.emplace_back([&, p] {
      for (int i = 0; i < perProducer; ++i) queue.enqueue(p * perProducer + i);
    });
  for (std::thread& t : producerThreads) t.join();
  // Queued once all producers have ended, so every -1 lies behind all the items and no consumer
  // stops early. Each consumer takes one and leaves, hence one per consumer.
  for (int c = 0; c < consumers; ++c) queue.enqueue(-1);
  for (std::thread& t : threads) t.join();

  std::vector<int> all;
  for (const std::vector<int>& items : taken) {
    for (int p = 0; p < producers; ++p) {
      // Starting at -1 lets item 0 pass. item / perProducer gives the producer: 4001 / 2000 is 2,
      // whose items run from 4000 to 5999.
      int last = -1;
      for (int item : items)
        if (item / perProducer == p) {
          EXPECT_GT(item, last);
          last = item;
        }
    }
    all.insert(all.end(), items.begin(), items.end());
  }
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), size_t(producers * perProducer));
  for (int i = 0; i < producers * perProducer; ++i) ASSERT_EQ(all[i], i);
}

}  // namespace
