// The device-module table: one row per message id, found again by its id, and the default
// answer of a module's handler for a kind it does not know.
#include "android/module/DeviceModule.h"

#include <android/log.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;

namespace {

TEST(DeviceModule, EveryMessageIdHasOneRowThatFindReturns) {
  size_t count = 0;
  const DeviceModuleInfo* rows = device_module::table(&count);
  ASSERT_GT(count, 0u);
  std::set<uint16_t> seen;
  for (size_t i = 0; i < count; ++i) {
    const DeviceModuleInfo& row = rows[i];
    if (row.id == device_module::kNoMessage) {
      EXPECT_NE(row.registration, nullptr) << row.module;
      continue;
    }
    EXPECT_TRUE(seen.insert(row.id).second) << row.module << " shares its id with another module";
    EXPECT_EQ(device_module::find(row.id), &row) << row.module;
  }
  EXPECT_EQ(device_module::find(device_module::kNoMessage), nullptr);
  EXPECT_EQ(device_module::find(message_id::kTouch), nullptr) << "touch is no device module";
  ASSERT_NE(device_module::find(message_id::kDebuggable), nullptr);
  EXPECT_STREQ(device_module::find(message_id::kDebuggable)->registration, "jsb_rt_register_debuggable");
}

struct UnknownKindCase {
  uint16_t id;
  const char* tag;  // where "case 9 not exist" is logged
  bool answer;
};

TEST(DeviceModule, UnknownKindLogsUnderTheModulesTagAndGivesTheTablesAnswer) {
  const UnknownKindCase cases[] = {
      {message_id::kClipboard, "rt_jsb_clipboard", true},
      {message_id::kAccelerometer, "rt_jsb_accelerometer", false},
      {message_id::kDeviceOrientation, "rt_orientation", true},
      {message_id::kSubpackage, "rt_vm", false},  // handled by the runtime core: no tag of its own
      {message_id::kTouch, "rt_vm", false},       // not in the table
  };
  for (const UnknownKindCase& c : cases) {
    LogRecord::clear();
    EXPECT_EQ(device_module::unknownKind(c.id, 9), c.answer) << c.tag;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, c.tag, "case 9 not exist")) << c.tag;
  }
}

}  // namespace
