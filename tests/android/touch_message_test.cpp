// The touch message the game view builds from the host's arrays.
#include <gtest/gtest.h>

#include "android/GameViewAndroidImpl.h"
#include "runtime/message/MessageIds.h"
#include "runtime/message/TouchRecords.h"

namespace {

// Builds touch messages from plain arrays and reads them back record by record, checking both the
// header fields and the packed bytes. The cases cover two touches, none at all, and a negative
// identifier.
TEST(TouchMessageTest, RecordsTakePositionsByPlaneAndMarkTheChangedTouches) {
  const int32_t ids[] = {7, 9};
  // Three planes of two values each: x is 1, 2, then y is 3, 4, then force is 5, 6. Touch i takes
  // positions[i], positions[2 + i] and positions[4 + i].
  const float positions[] = {1, 2, 3, 4, 5, 6};
  Message m = GameViewAndroidImpl::touchMessage(0x10002, 2, ids, positions, {9});
  EXPECT_EQ(m.what, message_id::kTouch);
  EXPECT_EQ(m.arg1, 2);  // the action, truncated to 16 bits
  EXPECT_EQ(m.arg2, 2u);
  ASSERT_EQ(m.data.size(), 2 * kTouchRecordSize);
  struct Want {
    int64_t id;
    float x, y, force;
    bool changed;
  } want[] = {{7, 1, 3, 5, false}, {9, 2, 4, 6, true}};
  for (size_t i = 0; i < 2; ++i) {
    TouchRecord r;
    ASSERT_TRUE(touch_record_read(m.data, i, &r));
    EXPECT_EQ(r.identifier, want[i].id);
    EXPECT_EQ(r.x, want[i].x);
    EXPECT_EQ(r.y, want[i].y);
    EXPECT_EQ(r.force, want[i].force);
    EXPECT_EQ(r.changed, want[i].changed);
  }
  TouchRecord r;
  EXPECT_FALSE(touch_record_read(m.data, 2, &r));
  // Padding stays zero.
  EXPECT_EQ(m.data[21] | m.data[22] | m.data[23], 0);
}

TEST(TouchMessageTest, NoTouchesGiveAnEmptyMessage) {
  // With a count of zero, null arrays are accepted.
  Message m = GameViewAndroidImpl::touchMessage(3, 0, nullptr, nullptr, {});
  EXPECT_EQ(m.arg2, 0u);
  EXPECT_TRUE(m.data.empty());
}

TEST(TouchMessageTest, NegativeIdentifiersAreSignExtended) {
  const int32_t ids[] = {-2};
  const float positions[] = {0, 0, 0};
  Message m = GameViewAndroidImpl::touchMessage(0, 1, ids, positions, {-2});
  TouchRecord r;
  ASSERT_TRUE(touch_record_read(m.data, 0, &r));
  // Widening the 32 bits without the sign would give 4294967294 instead.
  EXPECT_EQ(r.identifier, -2);
  EXPECT_TRUE(r.changed);
}

}  // namespace
