// The touch records that a touch message (message_id::kTouch) carries in its bytes: 24 bytes a
// touch, in the machine's byte order, written by the game view and read by the input binding.
//   std::vector<uint8_t> data;
//   touch_record_append(data, {7, 10.f, 20.f, 1.f, true});
//   TouchRecord r;
//   for (size_t i = 0; touch_record_read(data, i, &r); ++i) ...;
// Layout: identifier (i64), x, y, force (f32 each), changed (one byte, non-zero when the touch
// is among the event's changed touches), three bytes of padding.
#ifndef VANTRI_RUNTIME_MESSAGE_TOUCH_RECORDS_H
#define VANTRI_RUNTIME_MESSAGE_TOUCH_RECORDS_H

#include <cstdint>
#include <cstring>
#include <vector>

struct TouchRecord {
  int64_t identifier = 0;
  float x = 0;
  float y = 0;
  float force = 0;
  bool changed = false;
};

constexpr size_t kTouchRecordSize = 24;

inline void touch_record_append(std::vector<uint8_t>& data, const TouchRecord& r) {
  uint8_t bytes[kTouchRecordSize] = {};
  std::memcpy(bytes, &r.identifier, 8);
  std::memcpy(bytes + 8, &r.x, 4);
  std::memcpy(bytes + 12, &r.y, 4);
  std::memcpy(bytes + 16, &r.force, 4);
  bytes[20] = r.changed ? 1 : 0;
  data.insert(data.end(), bytes, bytes + kTouchRecordSize);
}

// False when the bytes hold no record `index`.
inline bool touch_record_read(const std::vector<uint8_t>& data, size_t index, TouchRecord* out) {
  if (index >= data.size() / kTouchRecordSize) return false;
  const uint8_t* p = data.data() + index * kTouchRecordSize;
  std::memcpy(&out->identifier, p, 8);
  std::memcpy(&out->x, p + 8, 4);
  std::memcpy(&out->y, p + 12, 4);
  std::memcpy(&out->force, p + 16, 4);
  out->changed = p[20] != 0;
  return true;
}

#endif  // VANTRI_RUNTIME_MESSAGE_TOUCH_RECORDS_H
