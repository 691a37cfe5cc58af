// Reference-counted windows behind android/native_window.h.
#include <android/native_window.h>

#include <atomic>

#include "vantri/platform/native_window.h"

// Implements a window as a fixed size and format plus an atomic reference count, with no pixel
// storage. The creator holds the first reference, acquire and release move the count, and the
// release that drops the last one deletes the window. A process-wide counter follows creation and
// deletion.
struct ANativeWindow {
  const int32_t width;
  const int32_t height;
  const int32_t format;
  std::atomic<int32_t> refs{1};
};

namespace {

std::atomic<int32_t> gLiveWindows{0};

}  // namespace

namespace vantri {
namespace platform {

// Negative sizes become 0, so -5 x 20 gives 0 x 20 and the getters' -1 can only mean a null
// window.
ANativeWindow* NativeWindow::create(int32_t width, int32_t height) {
  gLiveWindows.fetch_add(1, std::memory_order_relaxed);
  return new ANativeWindow{width > 0 ? width : 0, height > 0 ? height : 0, WINDOW_FORMAT_RGBA_8888};
}

int32_t NativeWindow::referenceCount(ANativeWindow* window) {
  return window != nullptr ? window->refs.load(std::memory_order_acquire) : 0;
}

int32_t NativeWindow::liveCount() {
  return gLiveWindows.load(std::memory_order_acquire);
}

}  // namespace platform
}  // namespace vantri

extern "C" void ANativeWindow_acquire(ANativeWindow* window) {
  if (window != nullptr) window->refs.fetch_add(1, std::memory_order_relaxed);
}

extern "C" void ANativeWindow_release(ANativeWindow* window) {
  if (window == nullptr) return;
  // fetch_sub returns the old count, so 1 means this call dropped the last reference.
  if (window->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete window;
    gLiveWindows.fetch_sub(1, std::memory_order_release);
  }
}

extern "C" int32_t ANativeWindow_getWidth(ANativeWindow* window) {
  return window != nullptr ? window->width : -1;
}

extern "C" int32_t ANativeWindow_getHeight(ANativeWindow* window) {
  return window != nullptr ? window->height : -1;
}

extern "C" int32_t ANativeWindow_getFormat(ANativeWindow* window) {
  return window != nullptr ? window->format : -1;
}
