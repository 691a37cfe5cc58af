// Native windows without a JVM, for tests and the desktop host's native code.
//   ANativeWindow* w = vantri::platform::NativeWindow::create(640, 360);  // one reference
//   EXPECT_EQ(vantri::platform::NativeWindow::referenceCount(w), 1);
//   ANativeWindow_release(w);                                             // frees it
// A window made here is the same kind of window the Java Surface stand-in makes.
#ifndef VANTRI_PLATFORM_NATIVE_WINDOW_H
#define VANTRI_PLATFORM_NATIVE_WINDOW_H

#include <android/native_window.h>

#include <cstdint>

namespace vantri {
namespace platform {

class NativeWindow {
 public:
  // A new RGBA_8888 window of the size (negative sizes count as 0), holding one reference.
  static ANativeWindow* create(int32_t width, int32_t height);
  // The references held now (0 for null).
  static int32_t referenceCount(ANativeWindow* window);
  // Windows alive in the process, for leak checks.
  static int32_t liveCount();
};

}  // namespace platform
}  // namespace vantri

#endif  // VANTRI_PLATFORM_NATIVE_WINDOW_H
