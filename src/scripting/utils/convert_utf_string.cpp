#include "scripting/utils/convert_utf_string.h"

#include <cstdint>
#include <limits>
#include <type_traits>

#include "scripting/utils/convert_utf_routines.h"

namespace {

// Per input unit, the most target units one character can need: a UTF-8 byte gives at most one
// UTF-16 or UTF-32 unit; a UTF-16 unit at most 3 UTF-8 bytes (a pair gives 4 for 2 units); a
// UTF-32 unit at most 4 UTF-8 bytes or 2 UTF-16 units.
template <typename In, typename Out, typename Convert>
bool convert_string(const In& in, Out* out, size_t unitsPerInput, Convert convert) {
  if (out == nullptr) return false;
  if (in.empty()) {
    out->clear();
    return true;
  }
  if (in.size() > std::numeric_limits<size_t>::max() / unitsPerInput / 4) return false;
  using InUnit = typename std::remove_const<
      typename std::remove_pointer<typename std::decay<decltype(in.data())>::type>::type>::type;
  using SrcUnit = typename std::conditional<std::is_same<InUnit, char>::value, uint8_t, InUnit>::type;
  using OutUnit = typename Out::value_type;
  using DstUnit = typename std::conditional<std::is_same<OutUnit, char>::value, uint8_t, OutUnit>::type;

  Out work(in.size() * unitsPerInput, OutUnit{});
  const SrcUnit* src = reinterpret_cast<const SrcUnit*>(in.data());
  const SrcUnit* srcEnd = src + in.size();
  DstUnit* dstBegin = reinterpret_cast<DstUnit*>(&work[0]);
  DstUnit* dst = dstBegin;
  int r = convert(&src, srcEnd, &dst, dstBegin + work.size(), kUtfStrict);
  if (r != kUtfOk) return false;
  work.resize(static_cast<size_t>(dst - dstBegin));
  *out = std::move(work);
  return true;
}

}  // namespace

bool utf8_to_utf16(const std::string& in, std::u16string* out) {
  return convert_string(in, out, 1, convert_utf8_to_utf16);
}

bool utf8_to_utf32(const std::string& in, std::u32string* out) {
  return convert_string(in, out, 1, convert_utf8_to_utf32);
}

bool utf16_to_utf8(const std::u16string& in, std::string* out) {
  return convert_string(in, out, 3, convert_utf16_to_utf8);
}

bool utf16_to_utf32(const std::u16string& in, std::u32string* out) {
  return convert_string(in, out, 1, convert_utf16_to_utf32);
}

bool utf32_to_utf8(const std::u32string& in, std::string* out) {
  return convert_string(in, out, 4, convert_utf32_to_utf8);
}

bool utf32_to_utf16(const std::u32string& in, std::u16string* out) {
  return convert_string(in, out, 2, convert_utf32_to_utf16);
}

int utf8_character_count(const std::string& text) { return utf8_length(text.c_str()); }
