/*
 * Splits a data URL at its first ':' and the first ',' after it, cleans the payload into plain
 * base64 text and hands it to the base64 decoder; the builders join the same parts the other way
 * round.
 */
#include "scripting/utils/data_url.h"

#include <cctype>

#include "scripting/utils/base64.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_url_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Percent escapes decoded, white space removed (escaped white space too), padded to 4.
std::string payload_normalize(const std::string& url, size_t start) {
  std::string out;
  out.reserve(url.size() - start + 3);
  size_t n = url.size();
  for (size_t i = start; i < n; ++i) {
    char c = url[i];
    if (c == '%' && n - i > 2) {  // two characters follow
      int hi = hex_value(url[i + 1]);
      int lo = hex_value(url[i + 2]);
      // A broken escape keeps its '%', which base64_decode later skips as outside the alphabet.
      if (hi >= 0 && lo >= 0) {
        c = static_cast<char>(hi * 16 + lo);
        i += 2;
      }
    }
    if (!is_url_space(c)) out.push_back(c);
  }
  size_t rest = out.size() % 4;
  // base64_decode drops trailing digits that no '=' closes, so "QUI" must become "QUI=" to give
  // its 2 bytes.
  if ((rest == 2 || rest == 3) && out.back() != '=') out.append(4 - rest, '=');
  return out;
}

}  // namespace

int parse_data_url(const std::string& url, std::string* mediaType, std::vector<uint8_t>* bytes) {
  if (url.empty()) return kDataUrlNotDataUrl;
  size_t colon = url.find(':');
  // The first ':' must sit at index 4, which also makes url[0] to url[3] valid in the loop below.
  if (colon == std::string::npos || colon != 4) return kDataUrlNotDataUrl;
  static const char kScheme[] = "data";
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return kDataUrlNotDataUrl;
  }
  if (colon + 1 == url.size()) return kDataUrlOk;
  size_t comma = url.find(',', colon + 1);
  if (comma == std::string::npos) return kDataUrlNotDataUrl;
  // Written before the payload is decoded, so it is set even when the result is kDataUrlBadBase64.
  if (mediaType != nullptr) mediaType->assign(url, colon + 1, comma - colon - 1);
  if (bytes == nullptr) return kDataUrlOk;
  std::string payload = payload_normalize(url, comma + 1);
  return base64_decode(payload.data(), payload.size(), *bytes) == 0 ? kDataUrlOk : kDataUrlBadBase64;
}

std::string make_base64_data_url(const std::string& mediaType, const uint8_t* data, size_t length) {
  return "data:" + mediaType + ";base64," + base64_encode(data, length);
}

std::string make_base64_data_url(const std::string& mediaType, const std::vector<uint8_t>& bytes) {
  return make_base64_data_url(mediaType, bytes.data(), bytes.size());
}
