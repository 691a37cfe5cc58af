/*
 * Hands out reference-counted PCM items and finds them again by source and start time. acquire
 * gives an item to the caller, who fills it, store indexes it, and release drops the count. A
 * count of zero does not remove the item from the index; it only lets acquire recycle it or store
 * displace it. An indexed item points back at its map, and both links have to change together.
 */
#include "audio/PCMCache.h"

#include <memory>
#include <new>
#include <utility>

namespace vantri {
namespace audio {

static_assert(sizeof(PCMCache::Item) <= PCMCache::kItemStride - PCMCache::kItemData,
              "item header must fit before its data");

namespace {

// Leaves capacity and data alone, because they describe the item's fixed place in its slab.
void resetItem(PCMCache::Item* it, uint32_t refCount) {
  it->fill = 0;
  it->duration = 0;
  it->isLast = false;
  it->exact = true;
  it->byteOffset = -1;
  it->start = 0;
  it->refCount = refCount;
  it->owner = nullptr;
}

}  // namespace

PCMCache::PCMCache() { index_.max_load_factor(1.0f); }

PCMCache::~PCMCache() { clear(); }

void PCMCache::unindex(Item* item) {
  Index* map = item->owner;
  if (!map) return;
  auto it = map->find(item->start);
  // The map key can differ from item->start: if the item was stored under 40 and start now says
  // 80, the lookup misses or meets another item, and the scan by pointer finds the entry.
  if (it == map->end() || it->second != item) {
    for (it = map->begin(); it != map->end() && it->second != item; ++it) {
    }
  }
  if (it != map->end()) map->erase(it);
  item->owner = nullptr;
}

PCMCache::Item* PCMCache::acquire() {
  if (!free_.empty()) {
    Item* it = free_.front();
    free_.pop_front();
    used_.push_back(it);
    it->refCount++;
    return it;
  }
  // With the default limit the fifth slab still fits exactly, at 17,820,000 bytes, and a sixth is
  // refused in favour of recycling.
  if (uint64_t(allocated_) + kSlabBytes > limit_) {
    for (auto u = used_.begin(); u != used_.end(); ++u) {
      Item* it = *u;
      if (it->refCount != 0) continue;
      // Must precede resetItem, which clears owner; otherwise the old index would still lead to
      // memory about to hold other audio.
      unindex(it);
      resetItem(it, 1);
      // Moves the node to the back, so the front remains the item handed out longest ago.
      used_.splice(used_.end(), used_, u);
      return it;
    }
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> owned(new (std::nothrow) uint8_t[kSlabBytes]);
  if (!owned) return nullptr;
  uint8_t* slab = owned.get();
  slabs_.push_back(std::move(owned));
  allocated_ += kSlabBytes;
  Item* first = nullptr;
  for (uint32_t i = 0; i < kItemsPerSlab; ++i) {
    uint8_t* at = slab + size_t(i) * kItemStride;
    Item* it = new (at) Item();
    it->capacity = kItemData;
    it->data = at + (kItemStride - kItemData);
    resetItem(it, 0);
    if (i == 0) {
      it->refCount = 1;
      used_.push_back(it);
      first = it;
    } else {
      free_.push_back(it);
    }
  }
  return first;
}

void PCMCache::release(Item* item) {
  if (item && item->refCount > 0) item->refCount--;
}

PCMCache::Item* PCMCache::find(const std::string& src, int32_t ms, bool exact) {
  Item* hit = nullptr;
  auto m = index_.find(src);
  if (m != index_.end()) {
    Index& map = *m->second;
    auto e = map.find(ms);
    if (e != map.end()) {
      if (e->second->exact) hit = e->second;
    } else if (!exact) {
      for (auto& entry : map) {
        Item* it = entry.second;
        // The end is exclusive: an item at 40 ms lasting 40 ms answers 79 but not 80.
        if (it->start <= ms && double(ms) < double(it->start) + it->duration) {
          hit = it;
          break;
        }
      }
    }
  }
  if (hit) {
    hit->refCount++;
    hits_++;
  } else {
    misses_++;
  }
  return hit;
}

void PCMCache::store(const std::string& src, int32_t start, Item* item) {
  if (!item) return;
  std::unique_ptr<Index>& slot = index_[src];
  if (!slot) slot = std::make_unique<Index>();
  Index& map = *slot;
  const double end = double(start) + item->duration;
  auto same = map.find(start);
  if (same != map.end()) {
    Item* e = same->second;
    if (e->refCount > 0) {
      e->exact = false;
      return;
    }
    e->owner = nullptr;
    map.erase(same);
  } else {
    for (auto it = map.begin(); it != map.end();) {
      Item* e = it->second;
      double eEnd = double(it->first) + e->duration;
      if (it->first > start) {
        // Storing 100 to 140 ms overlaps an item at 120, which is displaced unless in use; one at
        // 140 merely touches and becomes exact again.
        if (end > double(it->first)) {
          if (e->refCount > 0) {
            e->exact = false;
            return;
          }
          e->owner = nullptr;
          map.erase(it);
        } else if (end == double(it->first)) {
          e->exact = true;
        }
        break;
      }
      if (eEnd > double(start)) {
        if (e->refCount > 0) {
          e->exact = false;
          return;
        }
        e->owner = nullptr;
        map.erase(it);
        break;
      }
      if (eEnd == double(start)) e->exact = true;
      ++it;
    }
  }
  if (item->owner && item->owner != &map) unindex(item);
  item->owner = &map;
  map[start] = item;
}

void PCMCache::clear() {
  hits_ = misses_ = 0;
  allocated_ = 0;
  limit_ = kDefaultLimit;
  // Item pointers handed out earlier become invalid here, and a limit set through setLimit has to
  // be set again.
  free_.clear();
  used_.clear();
  index_.clear();
  slabs_.clear();
}

}  // namespace audio
}  // namespace vantri
