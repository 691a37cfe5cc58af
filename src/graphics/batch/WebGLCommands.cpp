// The record layouts, one row per id from the command list, and the reader's check of a record
// against them.
#include "graphics/batch/WebGLCommands.h"

#include <cstring>

namespace {

using Shape = WebGLCommandShape;

struct Row {
  uint32_t id;
  WebGLCommandLayout layout;
};

constexpr WebGLCommandLayout fixed(size_t size, bool sync) {
  return {static_cast<uint16_t>(size), Shape::kFixed, 0, 0, sync};
}

constexpr WebGLCommandLayout variable(size_t size, Shape shape, size_t lengthAt, size_t dataAt) {
  return {static_cast<uint16_t>(size), shape, static_cast<uint8_t>(lengthAt), static_cast<uint8_t>(dataAt), false};
}

// One row per command of WebGLCommandList.h, its sizes and offsets those of its struct.
#define WEBGL_COMMAND(id, Name, ...) \
  {id, fixed(sizeof(vantri::graphics::Name##Command), vantri::graphics::Name##Command::kSync)},
#define WEBGL_VARIABLE_COMMAND(id, Name, operation, shape, lengthField, ...) \
  {id, variable(sizeof(vantri::graphics::Name##Command), Shape::shape,       \
                offsetof(vantri::graphics::Name##Command, lengthField), vantri::graphics::Name##Command::kDataAt)},
constexpr Row kRows[] = {
#include "graphics/batch/WebGLCommandList.h"
};
#undef WEBGL_COMMAND
#undef WEBGL_VARIABLE_COMMAND

// Every command records an operation whose row says so: FIXED for a fixed-size command, VARIABLE
// for one with data.
enum class Recording { kFixed, kVariable, kUnrecorded };
template <auto Operation>
constexpr Recording kRecordingOf = Recording::kUnrecorded;
#define WEBGL_RECORDING_FIXED Recording::kFixed
#define WEBGL_RECORDING_VARIABLE Recording::kVariable
#define WEBGL_RECORDING_UNRECORDED Recording::kUnrecorded
#define WEBGL_OPERATION(Return, name, batch, ...) \
  template <>                                     \
  constexpr Recording kRecordingOf<&WebGL_Impl::name> = WEBGL_RECORDING_##batch;
#include "graphics/WebGLOperationList.h"
#undef WEBGL_OPERATION
#define WEBGL_COMMAND(id, Name, operation, ...)                            \
  static_assert(kRecordingOf<&WebGL_Impl::operation> == Recording::kFixed, \
                #operation " has a fixed-size command: FIXED in WebGLOperationList.h");
#define WEBGL_VARIABLE_COMMAND(id, Name, operation, ...)                      \
  static_assert(kRecordingOf<&WebGL_Impl::operation> == Recording::kVariable, \
                #operation " has a command with data: VARIABLE in WebGLOperationList.h");
#include "graphics/batch/WebGLCommandList.h"
#undef WEBGL_COMMAND
#undef WEBGL_VARIABLE_COMMAND

// The rows by id: 0..125 at their id, 500..506 after them.
constexpr uint32_t kLowIds = 126;
constexpr uint32_t kHighFirst = 500;
constexpr uint32_t kSlots = kLowIds + (kWebGLCommandLastId - kHighFirst + 1);

struct Table {
  const WebGLCommandLayout* slot[kSlots] = {};
  Table() {
    for (const Row& row : kRows) {
      const uint32_t at = row.id < kLowIds ? row.id : kLowIds + (row.id - kHighFirst);
      slot[at] = &row.layout;
    }
  }
};

uint32_t readU32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, sizeof(v));
  return v;
}

// The size a record of `layout` must have, given its length field; 0 when none can do.
uint64_t expectedSize(const WebGLCommandLayout& layout, const uint8_t* record) {
  if (layout.shape == Shape::kFixed) return layout.size;
  const uint32_t length = readU32(record + layout.lengthAt);
  const auto sign = static_cast<int32_t>(length);
  switch (layout.shape) {
    case Shape::kText:
      return length == 0 ? layout.size : uint64_t{layout.size} + length + 1;
    case Shape::kBytes:
      return uint64_t{layout.size} + length;
    case Shape::kSignedBytes:
      return sign <= 0 ? layout.size : uint64_t{layout.size} + length;
    case Shape::kScalars:
      return sign <= 0 ? layout.size : uint64_t{layout.size} + 4 * uint64_t{length};
    case Shape::kFixed:
      break;
  }
  return 0;
}

}  // namespace

const WebGLCommandLayout* webgl_command_layout(uint32_t id) {
  static const Table table;
  if (id < kLowIds) return table.slot[id];
  if (id >= kHighFirst && id <= kWebGLCommandLastId) return table.slot[kLowIds + (id - kHighFirst)];
  return nullptr;
}

WebGLCommandCheck webgl_command_check(const uint8_t* record, size_t available) {
  if (available < kWebGLCommandHeaderSize) return WebGLCommandCheck::kBroken;
  const uint32_t id = readU32(record);
  const uint32_t size = readU32(record + 4);
  if (size < kWebGLCommandHeaderSize || size > available) return WebGLCommandCheck::kBroken;
  const WebGLCommandLayout* layout = webgl_command_layout(id);
  if (layout == nullptr) return WebGLCommandCheck::kUnknown;
  if (size < layout->size) return WebGLCommandCheck::kMalformed;
  if (expectedSize(*layout, record) != size) return WebGLCommandCheck::kMalformed;
  // A text ends in its NUL (the record is at least dataAt + L + 1 bytes here).
  if (layout->shape == Shape::kText) {
    const uint32_t length = readU32(record + layout->lengthAt);
    if (length != 0 && record[layout->dataAt + length] != 0) return WebGLCommandCheck::kMalformed;
  }
  return WebGLCommandCheck::kValid;
}
