/*
 * Checks an intrusive reference: the count lives in the object, each Reference holding it adds
 * one, and the release that brings it to zero deletes it. The single-threaded tests read the count
 * from the object and learn of deletions from a log its destructor writes, so the log is declared
 * before the references and outlives them. The threaded tests use an atomic deletion counter
 * instead, because destructors may then run on another thread.
 */
#include "utils/refcounting/Reference.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "utils/refcounting/RefCounted.h"
#include "utils/refcounting/ThreadSafeRefCounted.h"
#include "utils/refcounting/ZorvanThreadSafeRefCounted.h"

namespace {

// Records its deletion so tests can check when, and how often, it happens.
struct Tracked : RefCounted {
  explicit Tracked(std::vector<int>* log, int id = 0) : log(log), id(id) {}
  ~Tracked() override { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

// Adds no state; it is a distinct type for the conversions up to Tracked and back down.
struct Derived : Tracked {
  using Tracked::Tracked;
};

TEST(Reference, CopiesShareOneObjectDeletedOnceByTheLastHolder) {
  std::vector<int> deleted;
  auto* object = new Tracked(&deleted);
  {
    Reference<Tracked> first(object);
    // A new object starts at zero, so the first Reference brings the count to 1.
    EXPECT_EQ(object->getRefCount(), 1);
    {
      Reference<Tracked> second(first);
      EXPECT_EQ(object->getRefCount(), 2);
    }
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(object->getRefCount(), 1);
  }
  // The log shows the number of deletions as well as the fact: a second one would give {0, 0}.
  EXPECT_EQ(deleted, std::vector<int>{0});
}

TEST(Reference, SelfAssignmentKeepsCountAndObject) {
  std::vector<int> deleted;
  Reference<Tracked> ref(new Tracked(&deleted));
  // With the alias both sides are the same Reference, while sameObject below is a second Reference
  // to the same object. Releasing before counting would delete the object in the first case, where
  // the count is 1.
  Reference<Tracked>& alias = ref;
  ref = alias;
  EXPECT_EQ(ref->getRefCount(), 1);
  ref = std::move(alias);
  EXPECT_TRUE(ref.nonNull());
  EXPECT_EQ(ref->getRefCount(), 1);
  Reference<Tracked> sameObject(ref);
  ref = sameObject;
  EXPECT_EQ(ref->getRefCount(), 2);
  EXPECT_TRUE(deleted.empty());
}

// Assignment counts the new target before releasing the old one: when the old one goes, the new one survives,
// even when the new target is reachable only through the old one.
TEST(Reference, AssignmentReleasesOldTargetAfterTakingNewOne) {
  std::vector<int> deleted;
  Reference<Tracked> a(new Tracked(&deleted, 1));
  Reference<Tracked> b(new Tracked(&deleted, 2));
  // A raw pointer reads the count without being a holder itself.
  Tracked* aObject = a.get();
  b = a;
  EXPECT_EQ(deleted, std::vector<int>{2});
  EXPECT_EQ(aObject->getRefCount(), 2);
  a.reset();
  b.reset();
  EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
}

TEST(Reference, NullReferencesTouchNothing) {
  Reference<Tracked> empty;
  Reference<Tracked> copy(empty);
  copy = empty;
  empty = nullptr;
  EXPECT_TRUE(copy.isNull());
  EXPECT_FALSE(copy);
  EXPECT_TRUE(copy == empty);
}

TEST(Reference, ConvertsToBaseAndDowncasts) {
  std::vector<int> deleted;
  Reference<Derived> derived(new Derived(&deleted, 5));
  Reference<Tracked> base(derived);
  EXPECT_EQ(base->getRefCount(), 2);
  EXPECT_TRUE(base == derived);
  // The downcast yields one more holder, so derived, base and back make 3.
  Reference<Derived> back = base.downcast<Derived>();
  EXPECT_EQ(back.get(), derived.get());
  EXPECT_EQ(base->getRefCount(), 3);
}

TEST(RefCounted, DecrementToZeroLeavesDeletionToTheCaller) {
  std::vector<int> deleted;
  auto* object = new Tracked(&deleted);
  // Counting by hand goes from 0 to 1 and back. With no Reference involved, nothing reacts to the
  // returned 0, so the test deletes the object itself.
  object->incRefCount();
  EXPECT_EQ(object->decRefCount(), 0);
  EXPECT_TRUE(deleted.empty());
  delete object;
  EXPECT_EQ(deleted.size(), 1u);
}

// Many threads copying and dropping references to one thread-safe object: exactly one deletion, at the end.
template <class Base>
struct SharedNode : Base {
  explicit SharedNode(std::atomic<int>* deletions) : deletions(deletions) {}
  ~SharedNode() override { deletions->fetch_add(1); }
  std::atomic<int>* deletions;
};

template <class Base>
void copyAndDropFromManyThreads() {
  std::atomic<int> deletions{0};
  Reference<SharedNode<Base>> shared(new SharedNode<Base>(&deletions));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // The capture gives each thread a Reference of its own; what the threads share is the object
    // and its count, not a Reference. Each round adds two holders and drops both.
    threads.emplace_back([local = shared]() mutable {
      for (int i = 0; i < 2000; ++i) {
        Reference<SharedNode<Base>> copy(local);
        Reference<SharedNode<Base>> other;
        other = copy;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(deletions.load(), 0);
  // Back at 1 after the joins: the captured references have gone with their threads, and no
  // increment or decrement was lost.
  EXPECT_EQ(shared->getRefCount(), 1);
  shared.reset();
  EXPECT_EQ(deletions.load(), 1);
}

TEST(ThreadSafeRefCounted, ConcurrentCopiesAndDropsDeleteOnce) {
  copyAndDropFromManyThreads<ThreadSafeRefCounted>();
  copyAndDropFromManyThreads<Zorvan::ThreadSafeRefCounted>();
}

// The last two holders drop their references at the same moment on two threads: one of them deletes.
TEST(ThreadSafeRefCounted, RacingLastReleasesDeleteExactlyOnce) {
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> deletions{0};
    auto* node = new SharedNode<Zorvan::ThreadSafeRefCounted>(&deletions);
    // Both holders exist before either thread starts, so the count is 2 and each thread resets a
    // different Reference.
    Reference<SharedNode<Zorvan::ThreadSafeRefCounted>> a(node), b(node);
    std::thread first([&a] { a.reset(); });
    std::thread second([&b] { b.reset(); });
    first.join();
    second.join();
    ASSERT_EQ(deletions.load(), 1);
  }
}

}  // namespace
