// A back-end that calls no GL: it notes every operation with its arguments as a line of text,
// so that two ways of reaching a back-end can be compared call by call.
//   vantri_test::CallLogBackend log;
//   log.clearColor(1, 0, 0, 1);
//   EXPECT_EQ(log.lines().back(), "clearColor(1,0,0,1)");
// Records and output pointers are noted by address, texts by content, client data by its first
// four bytes (in hex); value results answer `answer`. The operations are made from their rows in
// graphics/WebGLOperationList.h. One thread at a time.
#ifndef VANTRI_TESTS_GRAPHICS_WEBGL_CALL_LOG_BACKEND_H
#define VANTRI_TESTS_GRAPHICS_WEBGL_CALL_LOG_BACKEND_H

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "graphics/WebGL_Impl.h"

namespace vantri_test {

class CallLogBackend : public WebGL_Impl {
 public:
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  uint32_t answer = 0;

  // Every operation notes its line and answers `answer`.
#define WEBGL_OPERATION(Return, name, batch, context, ...)                 \
  Return name(WEBGL_PARAMETERS(__VA_ARGS__)) override {                    \
    note(#name, {WEBGL_MAP_LIST(VANTRI_CALL_LOG_ARGUMENT_, __VA_ARGS__)}); \
    return answered<Return>();                                             \
  }
#define VANTRI_CALL_LOG_ARGUMENT_VALUE(type, name) text(name)
#define VANTRI_CALL_LOG_ARGUMENT_OBJECT(name) text(name), text(name##Name)
#define VANTRI_CALL_LOG_ARGUMENT_LOCATION(name) text(name), text(name##Value)
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION
#undef VANTRI_CALL_LOG_ARGUMENT_VALUE
#undef VANTRI_CALL_LOG_ARGUMENT_OBJECT
#undef VANTRI_CALL_LOG_ARGUMENT_LOCATION

 private:
  // An argument's text: a number as it is, a text quoted, client data by its first four bytes,
  // any other pointer (records, outputs) by its address.
  template <typename T, typename = std::enable_if_t<std::is_arithmetic<T>::value>>
  static std::string text(T value) {
    if (std::is_floating_point<T>::value) {
      char out[32];
      std::snprintf(out, sizeof(out), "%g", static_cast<double>(value));
      return out;
    }
    return std::to_string(value);
  }
  static std::string text(const char* s) {
    return s ? std::string("\"") + s + "\"" : "null";
  }
  template <typename T>
  static std::string text(const T* p) {
    if (p == nullptr) return "null";
    unsigned char b[4];
    std::memcpy(b, p, sizeof(b));
    char out[16];
    std::snprintf(out, sizeof(out), "%02x%02x%02x%02x", b[0], b[1], b[2], b[3]);
    return out;
  }
  template <typename T>
  static std::string text(T* p) {
    char out[32];
    std::snprintf(out, sizeof(out), "%p", static_cast<const void*>(p));
    return p ? out : "null";
  }
  template <typename Return>
  Return answered() const {
    if constexpr (std::is_same<Return, const GLubyte*>::value) {
      return reinterpret_cast<const GLubyte*>("answer");
    } else {
      return static_cast<Return>(answer);
    }
  }
  void note(const char* name, std::initializer_list<std::string> args) {
    std::string line = std::string(name) + "(";
    bool first = true;
    for (const std::string& a : args) {
      if (!first) line += ",";
      line += a;
      first = false;
    }
    lines_.push_back(line + ")");
  }

  std::vector<std::string> lines_;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_GRAPHICS_WEBGL_CALL_LOG_BACKEND_H
