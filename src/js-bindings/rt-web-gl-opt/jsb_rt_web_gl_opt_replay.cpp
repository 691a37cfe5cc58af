// Decoding a batch: records one after the other, each checked against the batch's end before it
// runs, dispatched by id through the command table.
#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt_replay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "scripting/utils/rt_log.h"

const char kWebGLCommandStreamTag[] = "rt_jsb_web_gl_opt";

namespace vantri {
namespace webgl {

namespace {

// The integer counted values of the thread's batches: the storage grows to the largest count
// and stays, so that no command allocates once the stream runs.
thread_local std::vector<GLint> tScratch;

struct Layout {
  uint32_t fixed = 0;  // fixed fields
  bool counted = false;
};

Layout layoutOf(const Command& c) {
  Layout l;
  for (const char* p = c.fields; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') {
      l.counted = true;
    } else {
      ++l.fixed;
    }
  }
  return l;
}

// The table's layouts, worked out once.
struct Layouts {
  Layout at[kCommandCount];
  Layouts() {
    for (uint32_t id = 0; id < kCommandCount; ++id) {
      if (const Command* c = commandAt(id)) at[id] = layoutOf(*c);
    }
  }
};

const Layouts& layouts() {
  static const Layouts l;
  return l;
}

}  // namespace

uint32_t fieldU32(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 4294967295.0f) return 0xFFFFFFFFu;
  if (value >= 0.0f) return static_cast<uint32_t>(value);
  if (value > -2147483648.0f) return static_cast<uint32_t>(static_cast<int32_t>(value));
  return 0x80000000u;
}

int32_t fieldI32(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

CommandObject Replay::object(const Fields& f, size_t i, uint8_t kind) const {
  CommandObject o;
  const int32_t id = f.i(i);
  if (id == -1) {
    o.null = true;
    return o;
  }
  WebGLObjectRecord* record = context->getObject(id);
  if (record != nullptr && record->kind == kind && record->deleteRequested == 0) o.record = record;
  return o;
}

void Replay::refuse(int32_t code, const char* text) {
  if (env.warn != nullptr) {
    char buffer[1024];
    snprintf(buffer, sizeof buffer, "Failed to execute 'WebGLRenderingContext.%s': %s", command->name, text);
    env.warn(env.user, buffer);
  }
  context->setError(static_cast<uint32_t>(code));
}

bool Replay::passes(int32_t code) {
  if (code == 0) return true;
  refuse(code, message.c_str());
  return false;
}

void Replay::requestDelete(WebGLObjectRecord* record) {
  _jsb_webgl_request_delete(record);
}

const GLint* Replay::ints(const Fields& f) {
  if (tScratch.size() < f.n) tScratch.resize(f.n);
  for (uint32_t k = 0; k < f.n; ++k) tScratch[k] = fieldI32(f.values[k]);
  return tScratch.data();
}

const GLuint* Replay::uints(const Fields& f) {
  static_assert(sizeof(GLint) == sizeof(GLuint), "one scratch for both");
  if (tScratch.size() < f.n) tScratch.resize(f.n);
  auto* out = reinterpret_cast<GLuint*>(tScratch.data());
  for (uint32_t k = 0; k < f.n; ++k) out[k] = fieldU32(f.values[k]);
  return out;
}

}  // namespace webgl
}  // namespace vantri

uint64_t _jsb_webgl_replay_commands(WebGLNativeContext* context, const float* values, uint64_t count,
                                    const WebGLCommandStreamEnv& env) {
  using vantri::webgl::Command;
  if (context == nullptr || values == nullptr) return 0;
  vantri::webgl::Replay replay(context, env);
  const auto& layouts = vantri::webgl::layouts();
  uint64_t cursor = 0;
  while (cursor < count) {
    const uint32_t id = vantri::webgl::fieldU32(values[cursor]);
    const Command* command = vantri::webgl::commandAt(id);
    if (command == nullptr) {
      // The record's length is unknown: nothing after it can be decoded.
      rt_log(RT_LOG_WARN, kWebGLCommandStreamTag, "command is not handled type=%d", static_cast<int>(id));
      break;
    }
    const vantri::webgl::Layout& layout = layouts.at[id];
    const uint64_t left = count - cursor - 1;  // values after the id
    if (left < layout.fixed + (layout.counted ? 1u : 0u)) break;
    vantri::webgl::Fields fields{values + cursor + 1, 0, nullptr};
    uint64_t length = 1 + layout.fixed;
    if (layout.counted) {
      const uint32_t n = vantri::webgl::fieldU32(values[cursor + 1 + layout.fixed]);
      if (left - layout.fixed - 1 < n) break;  // its values run past the end: not executed
      fields.n = n;
      fields.values = values + cursor + 1 + layout.fixed + 1;
      length += 1 + static_cast<uint64_t>(n);
    }
    replay.command = command;
    command->run(replay, fields);
    cursor += length;
  }
  return cursor;
}
