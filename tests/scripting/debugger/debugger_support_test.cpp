// The debugger's support routines: options, the stack buffer, the fatal check and the signal
// handler.
#include <android/log.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstring>

#include "scripting/js-bindings/jswrapper/v8/debugger/DebugOptions.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/DebuggerAssert.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/MaybeStackBuffer.h"
#include "scripting/js-bindings/jswrapper/v8/debugger/SignalHandler.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri::debugger::DebugOptions;
using vantri::debugger::MaybeStackBuffer;
using vantri::debugger::RegisterSignalHandler;

TEST(DebuggerSupport, OptionsDefaultsAndThePortRead) {
  DebugOptions o;
  EXPECT_FALSE(o.inspector_enabled());
  EXPECT_FALSE(o.deprecated_debug());
  EXPECT_FALSE(o.wait_for_connect());
  EXPECT_EQ("127.0.0.1", o.host_name());
  struct Case {
    int set;
    int read;
  } cases[] = {{-1, 9229}, {-5, 9229}, {0, 0}, {1, 1}, {9230, 9230}};
  EXPECT_EQ(9229, o.port());
  // Both negative settings read back as the default 9229, while 0 is kept as 0, so zero does not
  // count as unset.
  for (const Case& c : cases) {
    o.set_port(c.set);
    EXPECT_EQ(c.read, o.port()) << c.set;
  }
}

TEST(DebuggerSupport, StackBufferMovesToTheHeapKeepingItsContents) {
  MaybeStackBuffer<char> buf;
  EXPECT_EQ(1024u, buf.capacity());
  EXPECT_FALSE(buf.IsAllocated());
  buf.AllocateSufficientStorage(10);
  memcpy(*buf, "0123456789", 10);
  buf.SetLengthAndZeroTerminate(10);
  EXPECT_STREQ("0123456789", *buf);
  // 5000 exceeds the 1024 inline elements, so the storage moves to the heap. The ten bytes written
  // earlier must be carried across, and the length becomes the requested 5000.
  buf.AllocateSufficientStorage(5000);
  EXPECT_TRUE(buf.IsAllocated());
  EXPECT_EQ(5000u, buf.length());
  EXPECT_EQ(0, memcmp(*buf, "0123456789", 10));
  buf.AllocateSufficientStorage(100000);  // a heap block grows
  EXPECT_EQ(0, memcmp(*buf, "0123456789", 10));
  // Sizes count elements, not bytes: 2000 here means 4000 bytes of uint16_t.
  MaybeStackBuffer<uint16_t> wide(2000);
  EXPECT_TRUE(wide.IsAllocated());
  EXPECT_EQ(2000u, wide.capacity());
}

using SmallBuffer = MaybeStackBuffer<char, 16>;

// The terminator needs a slot of its own: with 16 slots, length 16 asks for 17 and fails the
// check, so 15 is the longest length that fits.
TEST(DebuggerSupportDeathTest, LengthBeyondTheCapacityIsAFatalCheck) {
  // The block runs in a child process whose stderr is matched against the pattern, so the echo is
  // switched on inside it and stays off in the parent.
  EXPECT_DEATH(
      {
        vantri::platform::LogRecord::setEchoToStderr(true);
        SmallBuffer buf;
        buf.SetLengthAndZeroTerminate(16);
      },
      "Assertion `\\(length \\+ 1\\) <= \\(capacity_\\)' failed");
}

// The pattern below spells out this function's name, its namespace and the text of both operands,
// so changing any of them means changing the pattern too.
void FailingCheck() { DBG_CHECK_EQ(1 + 1, 3); }

TEST(DebuggerSupportDeathTest, FatalCheckLineAndAbort) {
  EXPECT_DEATH(
      {
        vantri::platform::LogRecord::setEchoToStderr(true);
        FailingCheck();
      },
      " E jswrapper: [^ ]*\\[[0-9]+\\]: [^ ]*debugger_support_test.cpp:[0-9]+:void "
      "\\{anonymous\\}::FailingCheck\\(\\): Assertion `\\(1 \\+ 1\\) == \\(3\\)' failed\\.");
  // An empty pattern matches any output, so only the death itself is checked.
  EXPECT_DEATH(DBG_UNREACHABLE(), "");
}

std::atomic<int> g_signals{0};
void CountSignal(int) { g_signals.fetch_add(1); }

TEST(DebuggerSupport, SignalHandlerStaysOrResets) {
  struct sigaction previous;
  sigaction(SIGUSR2, nullptr, &previous);
  RegisterSignalHandler(SIGUSR2, CountSignal, false);
  // raise returns after the handler has run in this thread, so the count can be read without
  // waiting.
  raise(SIGUSR2);
  raise(SIGUSR2);
  EXPECT_EQ(2, g_signals.load());
  struct sigaction now;
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ(reinterpret_cast<void*>(CountSignal), reinterpret_cast<void*>(now.sa_handler));
  EXPECT_EQ(1, sigismember(&now.sa_mask, SIGINT));  // every signal blocked while it runs

  RegisterSignalHandler(SIGUSR2, CountSignal, true);
  // Only one raise here: the disposition is SIG_DFL afterwards, and a second SIGUSR2 would
  // terminate the test process.
  raise(SIGUSR2);
  EXPECT_EQ(3, g_signals.load());
  sigaction(SIGUSR2, nullptr, &now);
  EXPECT_EQ(SIG_DFL, now.sa_handler);
  sigaction(SIGUSR2, &previous, nullptr);
}

}  // namespace
