// Code-unit converters between UTF-8, UTF-16 and UTF-32, after the Unicode Standard's
// conversion rules, with a strict and a lenient mode, and the UTF-8 well-formedness checks.
//   const uint8_t* src = text; char16_t* dst = out;
//   int r = convert_utf8_to_utf16(&src, text + n, &dst, out + cap, kUtfStrict);
//   // r is a UtfConversionResult; src and dst have moved past what was converted
// Each converter advances both cursors past what it converted; on a failure the source cursor
// is left at the start of the character that failed. A high surrogate that is the last unit of
// the input, or a UTF-8 sequence running past the input end, gives kUtfSourceExhausted; no room
// for the next character gives kUtfTargetExhausted. Nothing keeps state: all reentrant.
//
// Per direction (strict / lenient):
//   UTF-8  -> UTF-16/32  ill-formed sequence (stray continuation, over-long, encoded surrogate,
//                        above U+10FFFF, 5/6-byte form) -> illegal, stop / the same
//   UTF-16 -> UTF-8      unpaired surrogate -> illegal, stop / encoded as 3 bytes
//   UTF-16 -> UTF-32     unpaired surrogate -> illegal, stop / copied as it is
//   UTF-32 -> UTF-8      surrogate -> illegal, stop / encoded as 3 bytes; above U+10FFFF ->
//                        U+FFFD and the result becomes illegal while conversion goes on (both)
//   UTF-32 -> UTF-16     surrogate -> illegal, stop; above U+10FFFF -> result illegal, skipped,
//                        conversion goes on / both become U+FFFD
#ifndef VANTRI_SCRIPTING_UTILS_CONVERT_UTF_ROUTINES_H
#define VANTRI_SCRIPTING_UTILS_CONVERT_UTF_ROUTINES_H

#include <cstddef>
#include <cstdint>

enum UtfConversionResult {
  kUtfOk = 0,
  kUtfSourceExhausted = 1,  // the input ends inside a multi-unit sequence
  kUtfTargetExhausted = 2,  // no room for the next character
  kUtfSourceIllegal = 3,
};

enum UtfConversionMode {
  kUtfStrict = 0,
  kUtfLenient = 1,
};

int convert_utf8_to_utf16(const uint8_t** source, const uint8_t* sourceEnd, char16_t** target,
                          char16_t* targetEnd, int mode);
int convert_utf8_to_utf32(const uint8_t** source, const uint8_t* sourceEnd, char32_t** target,
                          char32_t* targetEnd, int mode);
int convert_utf16_to_utf8(const char16_t** source, const char16_t* sourceEnd, uint8_t** target,
                          uint8_t* targetEnd, int mode);
int convert_utf16_to_utf32(const char16_t** source, const char16_t* sourceEnd, char32_t** target,
                           char32_t* targetEnd, int mode);
int convert_utf32_to_utf8(const char32_t** source, const char32_t* sourceEnd, uint8_t** target,
                          uint8_t* targetEnd, int mode);
int convert_utf32_to_utf16(const char32_t** source, const char32_t* sourceEnd, char16_t** target,
                           char16_t* targetEnd, int mode);

// 1 to 6: the number of bytes a sequence with this leading byte announces.
int utf8_sequence_length(uint8_t leading);
// Well-formedness of one sequence of 1 to 4 bytes; any other length is illegal.
bool utf8_is_legal(const uint8_t* bytes, int length);
// False when the sequence announced at cursor runs past end (or cursor == end).
bool utf8_is_legal_sequence(const uint8_t* cursor, const uint8_t* end);
// Walks sequence by sequence, moving *cursor past each legal one; false at the first illegal
// or truncated sequence (*cursor then points at it).
bool utf8_is_legal_string(const uint8_t** cursor, const uint8_t* end);
// Characters of a NUL-terminated UTF-8 text, or 0 when any sequence is illegal or truncated.
int utf8_length(const char* text);

#endif  // VANTRI_SCRIPTING_UTILS_CONVERT_UTF_ROUTINES_H
