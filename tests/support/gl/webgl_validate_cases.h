// What the tables of validator cases share: records made by hand, a validator's outcome (its code
// and, for a refusal, its text) and an extension holder with chosen extensions enabled.
//   Rec texture(kWebGLObjectTexture, GL_TEXTURE_2D);
//   EXPECT_OUTCOME(check([&](std::string& m) { return _jsb_webgl_validate_object(&texture.r, m); }), kOk, "", "live");
//   auto holder = holderWith({"EXT_color_buffer_float"});
// Records made here belong to no context (owner null); holders have no context and no objects.
#ifndef VANTRI_TESTS_SUPPORT_GL_WEBGL_VALIDATE_CASES_H
#define VANTRI_TESTS_SUPPORT_GL_WEBGL_VALIDATE_CASES_H

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "graphics/WebGLObjectRecord.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"

namespace vantri_test {

constexpr int32_t kOk = 0;
constexpr int32_t kEnum = GL_INVALID_ENUM;
constexpr int32_t kValue = GL_INVALID_VALUE;
constexpr int32_t kOperation = GL_INVALID_OPERATION;
constexpr char kDeleted[] = "null object, or attempt to use a deleted object";

// A record made by hand: kind, and the bound target where it matters.
struct Rec {
  explicit Rec(uint8_t kind, uint32_t target = 0) {
    r.prepare(nullptr, kind, 0);
    r.target = target;
  }
  WebGLObjectRecord r;
};

struct Outcome {
  int32_t code;
  std::string message;
};

// The code and, for a refusal, the message.
template <typename F>
Outcome check(F&& validate) {
  std::string message = "untouched";
  const int32_t code = validate(message);
  return {code, code == 0 ? std::string() : message};
}

#define EXPECT_OUTCOME(got, wantCode, wantMessage, label)       \
  do {                                                          \
    const ::vantri_test::Outcome o_ = (got);                    \
    EXPECT_EQ(o_.code, (wantCode)) << (label);                  \
    EXPECT_EQ(o_.message, std::string(wantMessage)) << (label); \
  } while (0)

// A holder whose enabled extensions are the given names.
inline std::unique_ptr<WebGLExtensionHolder> holderWith(std::initializer_list<const char*> names) {
  std::unique_ptr<WebGLExtensionHolder> h(new WebGLExtensionHolder());
  for (const char* n : names) h->instances.emplace(n, nullptr);
  return h;
}

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_GL_WEBGL_VALIDATE_CASES_H
