// The ids of the recorded WebGL commands, the struct of each record and the layout table.
//   const WebGLCommandLayout* layout = webgl_command_layout(kWebGLCommandViewport);  // size 24
//   if (webgl_command_check(record, available) == WebGLCommandCheck::kValid) { ... }
//   using C = vantri::graphics::ViewportCommand;         // sizeof(C) == 24
//   CommandField<decltype(C::width)>::write(record, offsetof(C, width), 30);
// A record is a header (u32 id, u32 size in bytes, header included, padding not) and the
// arguments, little-endian, at the offsets of its struct (made from WebGLCommandList.h); each
// record starts at an 8-byte boundary. The ids 0 to 125 follow the case-insensitive alphabetical
// order of the operation names (75 is assigned to none); 500 to 506 are the vertex-array and
// instancing operations. Anything above 506 is unknown. The structs describe the bytes: records
// are written and read field by field at their offsets, never as objects.
#ifndef VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDS_H
#define VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDS_H

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "graphics/WebGLOperation.h"
#include "graphics/WebGL_Impl.h"

enum WebGLCommandId : uint32_t {
#define WEBGL_COMMAND(id, Name, ...) kWebGLCommand##Name = id,
#define WEBGL_VARIABLE_COMMAND(id, Name, ...) kWebGLCommand##Name = id,
#include "graphics/batch/WebGLCommandList.h"
#undef WEBGL_COMMAND
#undef WEBGL_VARIABLE_COMMAND
  kWebGLCommandLastId = kWebGLCommandVertexAttribDivisor,
};

constexpr size_t kWebGLCommandHeaderSize = 8;

// How a record's size follows from its arguments.
enum class WebGLCommandShape : uint8_t {
  kFixed,        // exactly `size` bytes
  kText,         // a u32 length L at `lengthAt`; L bytes and a NUL at `dataAt` when L > 0:
                 // `size` bytes when L = 0, else size + L + 1
  kBytes,        // a u32 length at `lengthAt`, that many bytes at `dataAt`: size + length
  kSignedBytes,  // as kBytes, the length an i32 of which a negative one carries no bytes
  kScalars,      // an i32 element count at `lengthAt`, 4 bytes each at `dataAt`: size + 4 x count
                 // (none for a negative count)
};

struct WebGLCommandLayout {
  uint16_t size;  // the fixed size, or the size without the variable part
  WebGLCommandShape shape;
  uint8_t lengthAt;  // offset of the length or count (variable shapes)
  uint8_t dataAt;    // offset of the variable part
  bool sync;         // the recording thread waits for it
};

// The layout of a known id; null for an id with no operation.
const WebGLCommandLayout* webgl_command_layout(uint32_t id);

enum class WebGLCommandCheck : uint8_t {
  kValid,
  kUnknown,    // an id with no operation, of a size the reader can step over
  kMalformed,  // a known id whose size disagrees with its arguments; stepped over
  kBroken,     // a header too small, or a size past the bytes left: the rest cannot be read
};

// Checks the record at `record`, of which `available` bytes (from its start to the end of the
// batch) may be read. Never reads outside them.
WebGLCommandCheck webgl_command_check(const uint8_t* record, size_t available);

namespace vantri {
namespace graphics {

struct CommandHeader {
  uint32_t id;
  uint32_t size;
};

// A pointer as a record holds it: 8 bytes at an 8-byte offset, whatever the pointer's size.
template <typename T>
struct alignas(8) CommandPointer {
  uint64_t bits;
};

// The field that carries an argument of type T: T itself for numbers and inline arrays.
template <typename T>
struct CommandFieldOf {
  using type = T;
};
template <typename T>
struct CommandFieldOf<T*> {
  using type = CommandPointer<T>;
};
template <typename T>
using CommandFieldType = typename CommandFieldOf<T>::type;

// How a field is written from its argument at `at` in a record, and read back as one.
template <typename Field>
struct CommandField {
  static_assert(std::is_arithmetic<Field>::value, "a number");
  static void write(uint8_t* record, size_t at, Field value) { std::memcpy(record + at, &value, sizeof(value)); }
  static Field read(const uint8_t* record, size_t at) {
    Field value;
    std::memcpy(&value, record + at, sizeof(value));
    return value;
  }
};
template <typename T>
struct CommandField<CommandPointer<T>> {
  static void write(uint8_t* record, size_t at, T* pointer) {
    const uint64_t bits = reinterpret_cast<uintptr_t>(pointer);
    std::memcpy(record + at, &bits, sizeof(bits));
  }
  static T* read(const uint8_t* record, size_t at) {
    uint64_t bits;
    std::memcpy(&bits, record + at, sizeof(bits));
    return reinterpret_cast<T*>(static_cast<uintptr_t>(bits));
  }
};
// Values copied into the record (zeros without them); read as a pointer into the record.
template <typename T, size_t n>
struct CommandField<T[n]> {
  static void write(uint8_t* record, size_t at, const T* values) {
    if (values != nullptr) std::memcpy(record + at, values, sizeof(T) * n);
  }
  static const T* read(const uint8_t* record, size_t at) { return reinterpret_cast<const T*>(record + at); }
};

// The parameter of a command's writeFields for a field declared as T: GLfloat[n] takes a pointer.
template <typename T>
struct CommandArgumentOf {
  using type = T;
};
template <typename T, size_t n>
struct CommandArgumentOf<T[n]> {
  using type = const T*;
};

// The struct of the command that records `Operation` (&WebGL_Impl::viewport, ...).
template <auto Operation>
struct CommandFor;
template <auto Operation>
using CommandOf = typename CommandFor<Operation>::type;

// One struct per row of WebGLCommandList.h: kId, kSync, the header and the fields; kDataAt, where
// the fields end, is where a variable-size command's data starts. writeFields(bytes, fields...)
// writes them all into a record, in record order. checkLayout proves at compile time that the
// fields follow one another without gaps.
#define WEBGL_COMMAND_FIELD_VALUE(type, name) CommandFieldType<type> name;
#define WEBGL_COMMAND_FIELD_SIZE_VALUE(type, name) +sizeof(CommandFieldType<type>)
#define WEBGL_COMMAND_FIELD_END_VALUE(type, name) , offsetof(Self, name) + sizeof(name)
#define WEBGL_COMMAND_WRITE_PARAMETER_VALUE(T, name) , typename CommandArgumentOf<T>::type name
#define WEBGL_COMMAND_WRITE_FIELD_VALUE(type, name) \
  CommandField<CommandFieldType<type>>::write(bytes, offsetof(Self, name), name);
#define WEBGL_COMMAND_SYNC true
#define WEBGL_COMMAND_ASYNC false
#define WEBGL_COMMAND(id, Name, operation, sync, ...)                                                                  \
  struct Name##Command {                                                                                               \
    static constexpr uint32_t kId = id;                                                                                \
    static constexpr bool kSync = WEBGL_COMMAND_##sync;                                                                \
    static constexpr size_t kDataAt = sizeof(CommandHeader) WEBGL_MAP_SEQ(WEBGL_COMMAND_FIELD_SIZE_, __VA_ARGS__);     \
    using Self = Name##Command;                                                                                        \
    CommandHeader header;                                                                                              \
    WEBGL_MAP_SEQ(WEBGL_COMMAND_FIELD_, __VA_ARGS__)                                                                   \
    static void writeFields(uint8_t* bytes WEBGL_MAP_SEQ(WEBGL_COMMAND_WRITE_PARAMETER_, __VA_ARGS__)) {               \
      WEBGL_MAP_SEQ(WEBGL_COMMAND_WRITE_FIELD_, __VA_ARGS__)                                                           \
    }                                                                                                                  \
    void checkLayout() const {                                                                                         \
      static_assert(std::max({sizeof(CommandHeader) WEBGL_MAP_SEQ(WEBGL_COMMAND_FIELD_END_, __VA_ARGS__)}) == kDataAt, \
                    "the fields of " #Name " leave a gap");                                                            \
    }                                                                                                                  \
  };                                                                                                                   \
  template <>                                                                                                          \
  struct CommandFor<&WebGL_Impl::operation> {                                                                          \
    using type = Name##Command;                                                                                        \
  };
#define WEBGL_VARIABLE_COMMAND(id, Name, operation, shape, lengthField, ...) \
  WEBGL_COMMAND(id, Name, operation, ASYNC, __VA_ARGS__)
#include "graphics/batch/WebGLCommandList.h"
#undef WEBGL_COMMAND
#undef WEBGL_VARIABLE_COMMAND
#undef WEBGL_COMMAND_FIELD_VALUE
#undef WEBGL_COMMAND_FIELD_SIZE_VALUE
#undef WEBGL_COMMAND_FIELD_END_VALUE
#undef WEBGL_COMMAND_WRITE_PARAMETER_VALUE
#undef WEBGL_COMMAND_WRITE_FIELD_VALUE
#undef WEBGL_COMMAND_SYNC
#undef WEBGL_COMMAND_ASYNC

}  // namespace graphics
}  // namespace vantri

#endif  // VANTRI_GRAPHICS_BATCH_WEBGLCOMMANDS_H
