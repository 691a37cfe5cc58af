// The decoder's parts that the command table uses (internal to js-bindings/rt-web-gl-opt): the
// fields of one record, read by kind, and the replay that resolves objects, checks and deletes.
//   {2, "bindBuffer", "uo", [](Replay& r, const Fields& f) {
//      CommandObject b = r.object(f, 1, kWebGLObjectBuffer);
//      if (r.passes(_jsb_webgl_validate_bind_buffer(f.u(0), b.record, b.null, r.message)))
//        r.context->bindBuffer(f.u(0), b.record);
//    }},
// A record's fields are read where they lie in the batch; integer counted values are converted
// into the replay's scratch array, which keeps its storage from batch to batch of the thread.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_OPT_JSB_RT_WEB_GL_OPT_REPLAY_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_OPT_JSB_RT_WEB_GL_OPT_REPLAY_H

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/WebGLNativeContext.h"
#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt.h"

namespace vantri {
namespace webgl {

// Command ids run from 0 to 1065.
constexpr uint32_t kCommandCount = 1066;

// The value conversions of the fields. u: truncated toward zero, a negative value wrapping as a
// C cast through a signed integer does (so that -1 stays an invalid enum or index), NaN 0,
// values beyond the range clamped; i: truncated toward zero, clamped to the signed range, NaN 0;
// b: any value but 0.0 is true.
uint32_t fieldU32(float value);
int32_t fieldI32(float value);

struct Fields {
  const float* v;       // the fixed fields after the id
  uint32_t n;           // the counted field's count (0 without one)
  const float* values;  // its n values
  uint32_t u(size_t i) const { return fieldU32(v[i]); }
  int32_t i(size_t i) const { return fieldI32(v[i]); }
  float f(size_t i) const { return v[i]; }
  GLboolean b(size_t i) const { return v[i] != 0.0f ? GL_TRUE : GL_FALSE; }
};

class Replay;
using CommandRun = void (*)(Replay& r, const Fields& f);

struct Command {
  const char* name;    // the WebGL name the messages use
  const char* fields;  // one letter a fixed field (u, i, f, b, o); a last capital (F, I, U) counts values
  CommandRun run;
};

// The command of `id`, or null when the table does not handle it.
const Command* commandAt(uint32_t id);

// An object field: -1 is null (allowed); any other id gives the live record of `kind` whose
// deletion was not asked for, or no record (null not allowed).
struct CommandObject {
  WebGLObjectRecord* record = nullptr;
  bool null = false;
};

class Replay {
 public:
  Replay(WebGLNativeContext* c, const WebGLCommandStreamEnv& e) : context(c), env(e) {}
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;

  CommandObject object(const Fields& f, size_t i, uint8_t kind) const;
  // True for 0; otherwise the command is refused with `message` (or `text`) and false.
  bool passes(int32_t code);
  void refuse(int32_t code, const char* text);
  // As the script's delete call: deletion asked for, the script object unlinked and let go.
  void requestDelete(WebGLObjectRecord* record);
  // The n counted values as integers (fieldI32 or fieldU32), valid until the next call.
  const GLint* ints(const Fields& f);
  const GLuint* uints(const Fields& f);

  WebGLNativeContext* const context;
  const WebGLCommandStreamEnv& env;
  const Command* command = nullptr;  // the one being replayed
  std::string message;               // the validators' text
};

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_OPT_JSB_RT_WEB_GL_OPT_REPLAY_H
