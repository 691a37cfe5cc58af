// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and '=' padding.
//   std::string text = base64_encode(bytes.data(), bytes.size());
//   std::vector<uint8_t> out;
//   if (base64_decode(text.data(), text.size(), out) != 0) ...bad input...
// Decoding skips every character outside the alphabet except '='; it stops at the first '='.
// Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_BASE64_H
#define VANTRI_SCRIPTING_UTILS_BASE64_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// 4 * ceil(length / 3): the encoded size without the terminating NUL.
size_t base64_encoded_length(size_t length);

// Writes base64_encoded_length(length) characters and a NUL; out holds at least that + 1 bytes.
void base64_encode_to_buffer(const uint8_t* data, size_t length, char* out);

std::string base64_encode(const uint8_t* data, size_t length);

// 0 on success, 1 when a '=' follows a single pending digit (bytes is then emptied).
// Digits pending at the end without '=' are dropped. bytes receives the decoded bytes.
int base64_decode(const char* text, size_t length, std::vector<uint8_t>& bytes);

#endif  // VANTRI_SCRIPTING_UTILS_BASE64_H
