// Decoded PCM kept for replaying, looping, seeking back and second players: fixed-size items
// carved from slabs, indexed by source text and start time, the oldest free item reused once
// the memory limit is reached.
//   PCMCache::Item* it = cache.acquire();       // empty, refCount 1 (null: every item in use)
//   ... fill it->data, set it->fill, it->duration ...
//   cache.store(src, it->start, it);  cache.release(it);
//   PCMCache::Item* hit = cache.find(src, ms, true);  // refCount incremented on a hit
// Audio thread only; no locking. Items stay valid until clear() or the cache's destruction.
#ifndef VANTRI_AUDIO_PCMCACHE_H
#define VANTRI_AUDIO_PCMCACHE_H

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantri {
namespace audio {

class PCMCache {
 public:

  struct Item {
    uint32_t capacity;  // bytes of data
    uint8_t* data;
    double duration;  // ms of the bytes held
    bool isLast;
    uint32_t fill;  // bytes held
    bool exact;     // may be found by its start time
    int64_t byteOffset;
    int32_t start;  // ms
    uint32_t refCount;
    std::map<int32_t, Item*>* owner;  // the per-source map that indexes it, or null
  };

  static constexpr uint32_t kItemData = 7056;     // 40 ms of 16-bit stereo at 44.1 kHz
  static constexpr uint32_t kItemStride = 7128;   // header and data in the slab
  static constexpr uint32_t kItemsPerSlab = 500;
  static constexpr uint32_t kSlabBytes = kItemStride * kItemsPerSlab;  // 3,564,000
  static constexpr uint32_t kDefaultLimit = 5 * kSlabBytes;           // 17,820,000

  PCMCache();
  virtual ~PCMCache();
  PCMCache(const PCMCache&) = delete;
  PCMCache& operator=(const PCMCache&) = delete;

  Item* acquire();
  void release(Item* item);
  Item* find(const std::string& src, int32_t ms, bool exact);
  void store(const std::string& src, int32_t start, Item* item);
  void clear();

  void setLimit(uint32_t bytes) { limit_ = bytes; }
  uint32_t hits() const { return hits_; }
  uint32_t misses() const { return misses_; }
  uint32_t allocatedBytes() const { return allocated_; }

 private:
  typedef std::map<int32_t, Item*> Index;
  static void unindex(Item* item);

  std::vector<std::unique_ptr<uint8_t[]>> slabs_;  // the items' memory
  uint32_t allocated_ = 0;
  std::list<Item*> free_;
  uint32_t hits_ = 0;
  std::list<Item*> used_;  // handed out at least once, oldest first
  uint32_t limit_ = kDefaultLimit;
  uint32_t misses_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Index>> index_;  // items point at their Index
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_PCMCACHE_H
