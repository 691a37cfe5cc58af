/*
 * Exchanges and reads the window and its size under one mutex, so a snapshot never pairs a new
 * window with an old size. References are moved through local holders, which keeps the release of
 * the previous window outside the lock.
 */
#include "graphics/NativeWindowHandover.h"

#include <utility>

NativeWindowHandover::Change NativeWindowHandover::set(ANativeWindow* window, int32_t width, int32_t height) {
  NativeWindowRef incoming(window);  // taken before the lock, so no EGL or free runs under it
  NativeWindowRef outgoing;
  Change change;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    ANativeWindow* kept = _window.get();
    // Giving B while A is kept sets only replaced among the window flags; giving A again sets none
    // of them.
    change.attached = kept == nullptr && window != nullptr;
    change.detached = kept != nullptr && window == nullptr;
    change.replaced = kept != nullptr && window != nullptr && kept != window;
    change.sizeChanged = width != _width || height != _height;
    // Both move targets are empty when assigned, so neither assignment releases a window under the
    // lock.
    outgoing = std::move(_window);
    _window = std::move(incoming);
    _width = width;
    _height = height;
  }
  return change;  // `outgoing` drops the reference to the previous window here, unlocked
}

NativeWindowHandover::Snapshot NativeWindowHandover::get() const {
  std::lock_guard<std::mutex> lock(_mutex);
  Snapshot s;
  // Acquired under the lock, so set cannot release the window between the read and the acquire.
  s.window = NativeWindowRef(_window.get());
  s.width = _width;
  s.height = _height;
  return s;
}

bool NativeWindowHandover::hasWindow() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _window.get() != nullptr;
}

ANativeWindow* NativeWindowHandover::peekWindow() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _window.get();
}

int32_t NativeWindowHandover::getWidth() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _width;
}

int32_t NativeWindowHandover::getHeight() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _height;
}
