// The text of a response body, by its byte-order mark: UTF-8 with a mark, UTF-16 and UTF-32 in
// either byte order become UTF-8; a body without a mark is kept byte for byte.
//   std::string text = httpBodyText(request->getResponseData());
//   size_t bytes = httpBodyTextSize(body.data(), body.size());   // httpBodyText(...).size()
// Units that do not fill a whole unit at the end are ignored; a lone surrogate or a code point
// beyond U+10FFFF becomes U+FFFD. Reentrant.
#ifndef VANTRI_NETWORK_HTTP_BODY_TEXT_H
#define VANTRI_NETWORK_HTTP_BODY_TEXT_H

#include <cstddef>
#include <string>
#include <vector>

std::string httpBodyText(const char* body, size_t length);
std::string httpBodyText(const std::vector<char>& body);
// The size in bytes of that text, without decoding it.
size_t httpBodyTextSize(const char* body, size_t length);

#endif  // VANTRI_NETWORK_HTTP_BODY_TEXT_H
