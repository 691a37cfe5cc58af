// PCMCache: slab growth, reuse at the limit, look-up by start time, and the store rules.
#include <gtest/gtest.h>

#include <vector>

#include "audio/PCMCache.h"

using vantri::audio::PCMCache;

namespace {

// Checks the cache through its public calls, with a new cache for each case so that counters and
// slabs start empty. An item comes from acquire holding one reference, has its start and duration
// set by the caller, and is then offered to store, which indexes it by source and time or leaves
// it without an owner. After release drops the last reference an item can be replaced or handed
// out again, while a successful find takes a new reference.
PCMCache::Item* filled(PCMCache& c, int32_t start, double duration) {
  PCMCache::Item* it = c.acquire();
  EXPECT_NE(it, nullptr);
  it->start = start;
  it->duration = duration;
  it->fill = 7056;
  return it;
}

TEST(PCMCache, GrowsBySlabs) {
  PCMCache c;
  PCMCache::Item* first = c.acquire();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(c.allocatedBytes(), PCMCache::kSlabBytes);
  EXPECT_EQ(first->capacity, 7056u);
  EXPECT_EQ(first->refCount, 1u);
  EXPECT_TRUE(first->exact);
  EXPECT_EQ(first->byteOffset, -1);
  EXPECT_EQ(first->data, reinterpret_cast<uint8_t*>(first) + 72);
  std::vector<PCMCache::Item*> items{first};
  for (int i = 1; i < 500; ++i) items.push_back(c.acquire());
  EXPECT_EQ(c.allocatedBytes(), PCMCache::kSlabBytes);
  items.push_back(c.acquire());  // the 501st
  EXPECT_EQ(c.allocatedBytes(), 2 * PCMCache::kSlabBytes);
  // Items do not overlap: each one's data ends before the next header.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(items[1]) - reinterpret_cast<uint8_t*>(items[0]), 7128);
}

TEST(PCMCache, AtTheLimitReusesTheOldestFreeItemUnindexed) {
  PCMCache c;
  std::vector<PCMCache::Item*> items;
  // Five slabs of 500 items, all still held, so the next acquire has nothing to reuse.
  for (int i = 0; i < 2500; ++i) items.push_back(c.acquire());
  EXPECT_EQ(c.allocatedBytes(), 5 * PCMCache::kSlabBytes);
  EXPECT_EQ(c.acquire(), nullptr);
  items[7]->start = 280;
  items[7]->duration = 40;
  c.store("a.mp3", 280, items[7]);
  items[3]->start = 120;
  items[3]->duration = 40;
  c.store("a.mp3", 120, items[3]);
  // Released in the opposite order to their hand-out, so the reuse below shows that hand-out order
  // decides, not release order.
  c.release(items[7]);
  c.release(items[3]);
  // The oldest handed out among the free ones: item 3.
  PCMCache::Item* again = c.acquire();
  EXPECT_EQ(again, items[3]);
  EXPECT_EQ(again->refCount, 1u);
  EXPECT_EQ(again->owner, nullptr);
  EXPECT_EQ(again->start, 0);
  // Reuse must drop the old index entry, or this look-up would return an item that now belongs to
  // another holder.
  EXPECT_EQ(c.find("a.mp3", 120, true), nullptr);
  EXPECT_EQ(c.acquire(), items[7]);
  EXPECT_EQ(c.acquire(), nullptr);
}

TEST(PCMCache, FindExactAndInside) {
  PCMCache c;
  PCMCache::Item* a = filled(c, 0, 40);
  c.store("s", 0, a);
  c.release(a);
  EXPECT_EQ(c.find("s", 20, true), nullptr);
  EXPECT_EQ(c.find("s", 20, false), a);
  EXPECT_EQ(a->refCount, 1u);
  EXPECT_EQ(c.find("s", 0, true), a);
  // The end is exclusive: the item covers 0 up to, but not including, 0 + 40.
  EXPECT_EQ(c.find("s", 40, false), nullptr);
  EXPECT_EQ(c.find("other", 0, false), nullptr);
  EXPECT_EQ(c.hits(), 2u);
  EXPECT_EQ(c.misses(), 3u);
}

TEST(PCMCache, OverlapWithAnItemInUseOnlyClearsItsFlag) {
  PCMCache c;
  PCMCache::Item* a = filled(c, 0, 40);
  c.store("s", 0, a);  // still held (refCount 1)
  PCMCache::Item* b = filled(c, 20, 40);
  c.store("s", 20, b);
  EXPECT_FALSE(a->exact);
  EXPECT_EQ(b->owner, nullptr);
  EXPECT_EQ(c.find("s", 20, true), nullptr);
  EXPECT_EQ(c.find("s", 0, true), nullptr);  // found by key but no longer exact
  // An overlapped item that nobody holds is replaced.
  c.release(a);
  // Covers 10 to 50, overlapping a. One release was enough to free a, so the failed look-ups above
  // took no reference.
  PCMCache::Item* d = filled(c, 10, 40);
  c.store("s", 10, d);
  EXPECT_EQ(a->owner, nullptr);
  EXPECT_EQ(c.find("s", 10, true), d);
}

TEST(PCMCache, AdjacentItemsMarkTheirNeighbourExact) {
  for (bool aFirst : {true, false}) {
    PCMCache c;
    PCMCache::Item* a = filled(c, 0, 40);
    PCMCache::Item* b = filled(c, 40, 40);
    // Items come from acquire already exact; without this reset the checks below would pass even
    // if store did nothing.
    a->exact = b->exact = false;
    if (aFirst) {
      c.store("s", 0, a);
      c.store("s", 40, b);
      EXPECT_TRUE(a->exact);
    } else {
      c.store("s", 40, b);
      c.store("s", 0, a);
      EXPECT_TRUE(b->exact);
    }
    EXPECT_EQ(a->owner, b->owner);
  }
}

TEST(PCMCache, SameStartReplacesAFreeItemButNotOneInUse) {
  PCMCache c;
  PCMCache::Item* a = filled(c, 80, 40);
  c.store("s", 80, a);
  PCMCache::Item* b = filled(c, 80, 40);
  c.store("s", 80, b);  // a is in use
  EXPECT_FALSE(a->exact);
  EXPECT_EQ(b->owner, nullptr);
  c.release(a);
  // The refused store left b intact, so it can be offered again once a is free.
  c.store("s", 80, b);
  EXPECT_EQ(a->owner, nullptr);
  EXPECT_EQ(c.find("s", 80, true), b);
}

TEST(PCMCache, ClearFreesEverything) {
  PCMCache c;
  PCMCache::Item* a = filled(c, 0, 40);
  c.store("s", 0, a);
  // Makes the hit count non-zero, so its reset can be seen.
  c.find("s", 0, true);
  c.setLimit(1);
  // Item a is still referenced here, yet its slab goes too; the pointer must not be used
  // afterwards.
  c.clear();
  EXPECT_EQ(c.allocatedBytes(), 0u);
  EXPECT_EQ(c.hits(), 0u);
  EXPECT_EQ(c.misses(), 0u);
  // Counts as a miss itself, so it has to follow the counter checks.
  EXPECT_EQ(c.find("s", 0, true), nullptr);
  EXPECT_NE(c.acquire(), nullptr);  // the limit is back to five slabs
}

}  // namespace
