// The stand-in media library's format record behind AMediaFormat: typed entries by key.
//   AMediaFormat* f = AMediaFormat_new();
//   f->setInt32("sample-rate", 44100);
//   const std::vector<uint8_t>* csd = f->buffer("csd-0");   // null when absent
// The record owns its entries; strings and buffers handed out through the C functions point
// into it. One record is used by one thread at a time.
#ifndef VANTRI_PLATFORM_MEDIANDK_MEDIA_FORMAT_H
#define VANTRI_PLATFORM_MEDIANDK_MEDIA_FORMAT_H

#include <media/NdkMediaFormat.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct AMediaFormat {
  enum Type { INT32, INT64, FLOAT, STRING, BUFFER };
  struct Entry {
    Type type = INT32;
    int64_t integer = 0;
    float real = 0;
    std::string text;
    std::vector<uint8_t> bytes;
  };

  std::map<std::string, Entry> entries;
  std::string dump;  // the text of the last AMediaFormat_toString

  void setInt32(const std::string& key, int32_t v);
  void setInt64(const std::string& key, int64_t v);
  void setString(const std::string& key, const std::string& v);
  void setBuffer(const std::string& key, const void* data, size_t size);
  bool int32(const std::string& key, int32_t* out) const;
  bool int64(const std::string& key, int64_t* out) const;
  const std::string* string(const std::string& key) const;
  const std::vector<uint8_t>* buffer(const std::string& key) const;
};

#endif  // VANTRI_PLATFORM_MEDIANDK_MEDIA_FORMAT_H
