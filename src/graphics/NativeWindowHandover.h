// The window and surface size that the main thread hands to the game's script thread.
//   // main thread (the game view's surface change), with the window it holds a reference to:
//   NativeWindowHandover::Change c = handover.set(window, width, height);
//   if (c.sizeChanged) ...;
//   // script thread (surface re-creation):
//   NativeWindowHandover::Snapshot s = handover.get();
//   gl->createSurface(s.window.get(), s.width, s.height);   // the window stays alive meanwhile
// The three values are read and written together under one lock. The hand-over keeps a
// reference of its own to the kept window, and every snapshot carries another, so the caller
// of set may release its own reference at once, and a window being turned into a surface on
// the script thread is never freed under it. Thread-safe.
#ifndef VANTRI_GRAPHICS_NATIVEWINDOWHANDOVER_H
#define VANTRI_GRAPHICS_NATIVEWINDOWHANDOVER_H

#include <android/native_window.h>

#include <cstdint>
#include <mutex>

// One reference to a native window (or none), released on destruction. Move-only.
class NativeWindowRef {
 public:
  NativeWindowRef() = default;
  // Takes a new reference to `window` (null: none).
  explicit NativeWindowRef(ANativeWindow* window) : _window(window) {
    if (_window != nullptr) ANativeWindow_acquire(_window);
  }
  NativeWindowRef(NativeWindowRef&& other) noexcept : _window(other._window) { other._window = nullptr; }
  NativeWindowRef& operator=(NativeWindowRef&& other) noexcept {
    if (this != &other) {
      reset();
      _window = other._window;
      other._window = nullptr;
    }
    return *this;
  }
  NativeWindowRef(const NativeWindowRef&) = delete;
  NativeWindowRef& operator=(const NativeWindowRef&) = delete;
  ~NativeWindowRef() { reset(); }

  ANativeWindow* get() const { return _window; }
  void reset() {
    if (_window != nullptr) ANativeWindow_release(_window);
    _window = nullptr;
  }

 private:
  ANativeWindow* _window = nullptr;
};

class NativeWindowHandover {
 public:
  struct Change {
    bool attached = false;     // a window arrived while none was kept
    bool detached = false;     // the kept window went away (null given)
    bool replaced = false;     // another window took the kept one's place
    bool sizeChanged = false;  // width or height differ from the kept ones
  };
  struct Snapshot {
    NativeWindowRef window;  // null while none is kept
    int32_t width = 0;
    int32_t height = 0;
  };

  NativeWindowHandover() = default;
  NativeWindowHandover(const NativeWindowHandover&) = delete;
  NativeWindowHandover& operator=(const NativeWindowHandover&) = delete;

  // Keeps `window` (null detaches) and the size; says what changed.
  Change set(ANativeWindow* window, int32_t width, int32_t height);
  Snapshot get() const;
  bool hasWindow() const;
  // The kept window without a reference for the caller: only for identity checks (the game
  // view compares and releases its own reference).
  ANativeWindow* peekWindow() const;
  int32_t getWidth() const;
  int32_t getHeight() const;

 private:
  mutable std::mutex _mutex;
  NativeWindowRef _window;
  int32_t _width = 0;
  int32_t _height = 0;
};

#endif  // VANTRI_GRAPHICS_NATIVEWINDOWHANDOVER_H
