// The numbers handed to the host in place of addresses: counted from 1 and never reused; an
// unknown, removed or zero number reaches nothing; removing waits for a user of the object.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "runtime/looper_thread.h"
#include "scripting/utils/HandleRegistry.h"

namespace {

struct Item {
  int value = 0;
};

TEST(HandleRegistryTest, NumbersAreNeverReusedAndStaleOnesFindNothing) {
  HandleRegistry<Item> registry;
  Item a, b;
  uint64_t ha = registry.add(&a);
  uint64_t hb = registry.add(&b);
  EXPECT_EQ(ha, 1u);
  EXPECT_EQ(hb, 2u);
  registry.remove(ha);
  EXPECT_EQ(registry.add(&a), 3u);
  int seen = 0;
  for (uint64_t h : {uint64_t{0}, ha, uint64_t{99}, ~uint64_t{0}}) {
    EXPECT_FALSE(registry.with(h, [&](Item&) { ++seen; })) << h;
  }
  EXPECT_EQ(seen, 0);
  EXPECT_TRUE(registry.with(hb, [](Item& i) { i.value = 7; }));
  EXPECT_EQ(b.value, 7);
  EXPECT_EQ(registry.size(), 2u);
}

// A host thread inside `with` keeps the object: its owner's remove returns only afterwards.
TEST(HandleRegistryTest, RemoveWaitsForAUserOfTheObject) {
  HandleRegistry<Item> registry;
  auto item = std::make_unique<Item>();
  uint64_t h = registry.add(item.get());
  looper_test::Gate entered, release;
  std::thread host([&] {
    registry.with(h, [&](Item& i) {
      entered.open();
      release.wait();
      i.value = 1;  // still alive
    });
  });
  entered.wait();
  std::atomic<bool> removed{false};
  std::thread owner([&] {
    registry.remove(h);
    removed.store(true);
    item.reset();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(removed.load());
  release.open();
  host.join();
  owner.join();
  EXPECT_TRUE(removed.load());
  EXPECT_FALSE(registry.with(h, [](Item&) {}));
}

}  // namespace
