// Data URLs ("data:<media type>,<payload>"), parsed and built.
//   std::string type; std::vector<uint8_t> bytes;
//   switch (parse_data_url(src, &type, &bytes)) { case 0: ok; case 1: not a data URL; case 2: bad base64 }
//   std::string url = make_base64_data_url("image/png", png);
// The payload is percent-decoded, stripped of white space, padded and base64-decoded whether or
// not the media type says ";base64". Reentrant.
#ifndef VANTRI_SCRIPTING_UTILS_DATA_URL_H
#define VANTRI_SCRIPTING_UTILS_DATA_URL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum DataUrlResult {
  kDataUrlOk = 0,
  kDataUrlNotDataUrl = 1,
  kDataUrlBadBase64 = 2,
};

// mediaType and bytes may be null. "data:" alone gives 0 and writes nothing; without a ',' the
// result is 1. The media type is the text between ':' and ',' unchanged (e.g. "image/png;base64").
int parse_data_url(const std::string& url, std::string* mediaType, std::vector<uint8_t>* bytes);

// "data:" + mediaType + ";base64," + base64 of the bytes.
std::string make_base64_data_url(const std::string& mediaType, const uint8_t* data, size_t length);
std::string make_base64_data_url(const std::string& mediaType, const std::vector<uint8_t>& bytes);

#endif  // VANTRI_SCRIPTING_UTILS_DATA_URL_H
