// The engine's DevTools endpoint: started on a port, front-end actions carried out on the
// engine's thread by the isolate's interrupt and the platform's tasks, a start that waits for a
// front-end released by wakeDebugger, and a clean-up that does not wait for silent peers.
#include <android/log.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "scripting/debugger/inspector_client.h"
#include "support/v8/script_harness.h"

namespace {

using namespace std::chrono_literals;
using inspector_test::Client;
using inspector_test::ListedTargetId;
using vantri_test::LogCapture;
using vantri_test::ScriptThread;

constexpr char kAttached[] = "Debugger attached.";

TEST(ScriptEngineDebugger, ActionsArriveWhenScriptRunsOrTasksArePumped) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  LogCapture log;
  int port = inspector_test::FreeLoopbackPort();
  st.runBare([&](se::ScriptEngine& e) {
    e.startDebugger("0.0.0.0", port, false);
    return 0;
  });
  EXPECT_TRUE(log.has("Debugger listening...", ANDROID_LOG_DEBUG));

  // This thread runs no loop: the session start waits for script to run (the interrupt).
  auto first = std::make_unique<Client>(port);
  ASSERT_TRUE(first->upgrade("/" + ListedTargetId(port)));
  for (int i = 0; i < 2000 && !log.has(kAttached, ANDROID_LOG_DEBUG); ++i) {
    st.eval("for (var i = 0; i < 100000; ++i) {}");
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(1u, log.count(kAttached, ANDROID_LOG_DEBUG));

  // Over the other loopback address, and without script: the platform's pumped tasks.
  first.reset();
  for (int i = 0; i < 2000 && log.count("Debugger listening...", ANDROID_LOG_DEBUG) < 2; ++i) {
    std::this_thread::sleep_for(1ms);
  }
  Client second(port, true);
  ASSERT_TRUE(second.upgrade("/" + ListedTargetId(port), "[::1]"));
  for (int i = 0; i < 2000 && log.count(kAttached, ANDROID_LOG_DEBUG) < 2; ++i) {
    st.runBare([](se::ScriptEngine& e) {
      e.pumpTasks();
      return 0;
    });
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(2u, log.count(kAttached, ANDROID_LOG_DEBUG));
}

TEST(ScriptEngineDebugger, WaitingStartReleasedAndCleanupNotHeldBySilentPeers) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  int port = inspector_test::FreeLoopbackPort();
  auto started = std::async(std::launch::async, [&] {
    return st.runBare([&](se::ScriptEngine& e) {
      e.startDebugger("127.0.0.1", port, true);
      return 0;
    });
  });
  // Once it listens, a front-end attaches but never asks to run, and a plain connection stays.
  std::unique_ptr<Client> plain;
  for (int i = 0; i < 2000; ++i) {
    plain = std::make_unique<Client>(port);
    if (plain->connected()) break;
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(plain->connected());
  Client silent(port);
  ASSERT_TRUE(silent.upgrade("/" + ListedTargetId(port)));
  EXPECT_EQ(std::future_status::timeout, started.wait_for(50ms));
  st.engine()->wakeDebugger();  // what the runtime's stop does
  started.get();
  EXPECT_EQ(2, st.eval("1 + 1").number);
  st.stop();  // the clean-up closes both connections
  EXPECT_EQ(std::string("\x88\x00", 2), silent.read(2));
  EXPECT_TRUE(silent.closedByPeer());
  EXPECT_TRUE(plain->closedByPeer());
}

TEST(ScriptEngineDebugger, WakeBeforeTheStartMeansNoWait) {
  ScriptThread st;
  ASSERT_TRUE(st.start());
  st.engine()->wakeDebugger();
  int port = inspector_test::FreeLoopbackPort();
  st.runBare([&](se::ScriptEngine& e) {
    e.startDebugger("127.0.0.1", port, true);
    return 0;
  });
  EXPECT_FALSE(ListedTargetId(port).empty());
}

}  // namespace
