// The window hand-over from the main thread to the game's script thread.
#include "graphics/NativeWindowHandover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "vantri/platform/native_window.h"

using vantri::platform::NativeWindow;

// Checks that a window passed to NativeWindowHandover by one thread stays alive while another
// thread uses it. set() reports what changed and makes the handover hold a reference of its own;
// get() returns a Snapshot with a further reference and the size stored with the window. The tests
// balance these references against NativeWindow's counters, first on one thread, then with a
// reader running against the setter.
TEST(NativeWindowHandoverTest, SaysWhatChanged) {
  NativeWindowHandover h;
  ANativeWindow* a = NativeWindow::create(10, 20);
  ANativeWindow* b = NativeWindow::create(30, 40);
  struct Row {
    ANativeWindow* window;
    int32_t width, height;
    bool attached, detached, replaced, sizeChanged;
  } rows[] = {
      {a, 10, 20, true, false, false, true},        {a, 10, 20, false, false, false, false},
      {b, 10, 20, false, false, true, false},       {b, 30, 40, false, false, false, true},
      {nullptr, 30, 40, false, true, false, false}, {nullptr, 30, 40, false, false, false, false},
  };
  // The rows run in order on one handover and build on each other. The size is compared with the
  // last one handed in, not with the window's own: b is 30 x 40, yet {b, 10, 20} reports only a
  // replacement.
  for (const Row& row : rows) {
    NativeWindowHandover::Change c = h.set(row.window, row.width, row.height);
    EXPECT_EQ(c.attached, row.attached);
    EXPECT_EQ(c.detached, row.detached);
    EXPECT_EQ(c.replaced, row.replaced);
    EXPECT_EQ(c.sizeChanged, row.sizeChanged);
    EXPECT_EQ(h.peekWindow(), row.window);
    EXPECT_EQ(h.hasWindow(), row.window != nullptr);
    EXPECT_EQ(h.getWidth(), row.width);
    EXPECT_EQ(h.getHeight(), row.height);
  }
  ANativeWindow_release(a);
  ANativeWindow_release(b);
}

TEST(NativeWindowHandoverTest, KeepsItsOwnReferenceAndEverySnapshotAnother) {
  const int32_t live = NativeWindow::liveCount();
  NativeWindowHandover h;
  ANativeWindow* w = NativeWindow::create(8, 6);
  h.set(w, 8, 6);
  EXPECT_EQ(NativeWindow::referenceCount(w), 2);
  ANativeWindow_release(w);  // the caller may drop its own at once
  {
    NativeWindowHandover::Snapshot s = h.get();
    EXPECT_EQ(s.window.get(), w);
    EXPECT_EQ(s.width, 8);
    EXPECT_EQ(s.height, 6);
    EXPECT_EQ(NativeWindow::referenceCount(w), 2);
    h.set(nullptr, 8, 6);  // detached while the snapshot still uses the window
    EXPECT_EQ(NativeWindow::referenceCount(w), 1);
    EXPECT_EQ(ANativeWindow_getWidth(s.window.get()), 8);
    // Moving takes the reference over without adding one. At the end of this block the last
    // reference goes, which brings liveCount() back to its start value.
    NativeWindowRef moved = std::move(s.window);
    EXPECT_EQ(s.window.get(), nullptr);
    EXPECT_EQ(moved.get(), w);
  }
  EXPECT_EQ(NativeWindow::liveCount(), live);
  EXPECT_EQ(h.get().window.get(), nullptr);
}

TEST(NativeWindowHandoverTest, SnapshotsOnAnotherThreadStayConsistentWhileWindowsChange) {
  const int32_t live = NativeWindow::liveCount();
  NativeWindowHandover h;
  std::atomic<bool> done{false};
  std::atomic<int> seen{0};
  std::thread reader([&] {
    while (!done.load()) {
      NativeWindowHandover::Snapshot s = h.get();
      if (s.window.get() == nullptr) continue;
      // The size handed over with a window is the window's own size.
      EXPECT_EQ(ANativeWindow_getWidth(s.window.get()), s.width);
      EXPECT_EQ(ANativeWindow_getHeight(s.window.get()), s.height);
      seen.fetch_add(1);
    }
  });
  // Goes on past 2000 until the reader has checked a window, however late its thread starts.
  for (int i = 1; i <= 2000 || seen.load() == 0; ++i) {
    ANativeWindow* w = NativeWindow::create(i, i + 1);
    h.set(w, i, i + 1);
    ANativeWindow_release(w);  // as the game view does after handing over
    if (i % 7 == 0) h.set(nullptr, i, i + 1);
  }
  done = true;
  reader.join();
  // The reader is joined, so its snapshots are gone; this drops the handover's own reference
  // before the count.
  h.set(nullptr, 0, 0);
  EXPECT_GT(seen.load(), 0);
  EXPECT_EQ(NativeWindow::liveCount(), live);
}
