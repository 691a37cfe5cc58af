// The native-window stand-in: size, format and reference counting.
#include <android/native_window.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "vantri/platform/native_window.h"

using vantri::platform::NativeWindow;

TEST(NativeWindowTest, HasItsSizeAndFormat) {
  struct Row {
    int32_t width, height, expectedWidth, expectedHeight;
  } rows[] = {{1280, 720, 1280, 720}, {1, 2, 1, 2}, {0, 0, 0, 0}, {-5, 7, 0, 7}};
  // A negative size is clamped to 0 for its own dimension only: -5 by 7 becomes 0 by 7.
  for (const Row& row : rows) {
    ANativeWindow* w = NativeWindow::create(row.width, row.height);
    EXPECT_EQ(ANativeWindow_getWidth(w), row.expectedWidth);
    EXPECT_EQ(ANativeWindow_getHeight(w), row.expectedHeight);
    EXPECT_EQ(ANativeWindow_getFormat(w), WINDOW_FORMAT_RGBA_8888);
    ANativeWindow_release(w);
  }
  // A null window answers -1, which cannot be confused with the 0 of an empty window.
  EXPECT_EQ(ANativeWindow_getWidth(nullptr), -1);
  EXPECT_EQ(ANativeWindow_getHeight(nullptr), -1);
  EXPECT_EQ(ANativeWindow_getFormat(nullptr), -1);
}

TEST(NativeWindowTest, LastReleaseFreesTheWindow) {
  // The count covers the whole process, so the test compares with a starting value instead of
  // expecting 0.
  const int32_t live = NativeWindow::liveCount();
  ANativeWindow* w = NativeWindow::create(4, 4);
  EXPECT_EQ(NativeWindow::liveCount(), live + 1);
  EXPECT_EQ(NativeWindow::referenceCount(w), 1);
  ANativeWindow_acquire(w);
  ANativeWindow_acquire(w);
  EXPECT_EQ(NativeWindow::referenceCount(w), 3);
  ANativeWindow_release(w);
  ANativeWindow_release(w);
  // Three references less two releases leaves one, so the window must still be alive.
  EXPECT_EQ(NativeWindow::liveCount(), live + 1);
  ANativeWindow_release(w);
  EXPECT_EQ(NativeWindow::liveCount(), live);
  ANativeWindow_acquire(nullptr);
  ANativeWindow_release(nullptr);
  EXPECT_EQ(NativeWindow::referenceCount(nullptr), 0);
}

// The creating reference is held throughout, so the count cannot reach 0 while the four threads
// make their 40000 acquire and release pairs. A lost update would show as a count other than 1.
TEST(NativeWindowTest, ReferencesTakenOnManyThreadsBalance) {
  const int32_t live = NativeWindow::liveCount();
  ANativeWindow* w = NativeWindow::create(4, 4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([w] {
      for (int i = 0; i < 10000; ++i) {
        ANativeWindow_acquire(w);
        EXPECT_EQ(ANativeWindow_getWidth(w), 4);
        ANativeWindow_release(w);
      }
    });
  }
  // The count is exact only once the threads have finished.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(NativeWindow::referenceCount(w), 1);
  ANativeWindow_release(w);
  EXPECT_EQ(NativeWindow::liveCount(), live);
}
