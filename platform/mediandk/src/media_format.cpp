/*
 * Keeps a media format as a map from key to tagged value, and offers it twice: as methods for the
 * library's own C++ code, and as null-checking C functions over the same map. Setting a key
 * replaces its whole entry, type included, so a key has one type at a time. A typed getter
 * succeeds only when the stored type is exactly the one asked for; nothing is converted, and on
 * failure the caller's output is left untouched.
 */
#include "media_format.h"

#include <cinttypes>
#include <cstdio>

void AMediaFormat::setInt32(const std::string& key, int32_t v) {
  Entry e;
  e.type = INT32;
  e.integer = v;
  entries[key] = std::move(e);
}

void AMediaFormat::setInt64(const std::string& key, int64_t v) {
  Entry e;
  e.type = INT64;
  e.integer = v;
  entries[key] = std::move(e);
}

void AMediaFormat::setString(const std::string& key, const std::string& v) {
  Entry e;
  e.type = STRING;
  e.text = v;
  // The old entry is replaced as a whole, so a string or buffer pointer handed out earlier for
  // this key must not be used again. Pointers for other keys stay good, since a map does not move
  // its nodes.
  entries[key] = std::move(e);
}

void AMediaFormat::setBuffer(const std::string& key, const void* data, size_t size) {
  Entry e;
  e.type = BUFFER;
  const auto* p = static_cast<const uint8_t*>(data);
  // Null data gives an empty buffer whatever the size says; the key is still set, so a later
  // lookup finds it.
  if (p != nullptr) e.bytes.assign(p, p + size);
  entries[key] = std::move(e);
}

bool AMediaFormat::int32(const std::string& key, int32_t* out) const {
  auto it = entries.find(key);
  // A 64-bit entry is not narrowed: a durationUs stored with setInt64 gives false here.
  if (it == entries.end() || it->second.type != INT32) return false;
  *out = static_cast<int32_t>(it->second.integer);
  return true;
}

bool AMediaFormat::int64(const std::string& key, int64_t* out) const {
  auto it = entries.find(key);
  if (it == entries.end() || it->second.type != INT64) return false;
  *out = it->second.integer;
  return true;
}

const std::string* AMediaFormat::string(const std::string& key) const {
  auto it = entries.find(key);
  return it == entries.end() || it->second.type != STRING ? nullptr : &it->second.text;
}

const std::vector<uint8_t>* AMediaFormat::buffer(const std::string& key) const {
  auto it = entries.find(key);
  return it == entries.end() || it->second.type != BUFFER ? nullptr : &it->second.bytes;
}

extern "C" {

AMediaFormat* AMediaFormat_new(void) {
  return new AMediaFormat();
}

media_status_t AMediaFormat_delete(AMediaFormat* format) {
  delete format;
  return AMEDIA_OK;
}

// The text is built in the record's own dump string, so the pointer lasts until the next call on
// the same record or its deletion. Keys come in the map's sorted order. A record with only
// sample-rate 44100 gives "AMediaFormat: sample-rate: int32(44100),".
const char* AMediaFormat_toString(AMediaFormat* format) {
  if (format == nullptr) return nullptr;
  std::string& s = format->dump;
  s = "AMediaFormat:";
  // Large enough for any of the numeric forms, the longest being a 64-bit or size_t value with its
  // label; strings have no bound and are appended without it.
  char num[64];
  for (const auto& kv : format->entries) {
    const AMediaFormat::Entry& e = kv.second;
    s += " " + kv.first + ": ";
    switch (e.type) {
      case AMediaFormat::INT32:
        snprintf(num, sizeof num, "int32(%" PRId64 ")", e.integer);
        s += num;
        break;
      case AMediaFormat::INT64:
        snprintf(num, sizeof num, "int64(%" PRId64 ")", e.integer);
        s += num;
        break;
      case AMediaFormat::FLOAT:
        snprintf(num, sizeof num, "float(%g)", double(e.real));
        s += num;
        break;
      case AMediaFormat::STRING:
        s += "string(" + e.text + ")";
        break;
      case AMediaFormat::BUFFER:
        snprintf(num, sizeof num, "data(%zu bytes)", e.bytes.size());
        s += num;
        break;
    }
    s += ",";
  }
  return s.c_str();
}

bool AMediaFormat_getInt32(AMediaFormat* format, const char* name, int32_t* out) {
  return format != nullptr && name != nullptr && out != nullptr && format->int32(name, out);
}

bool AMediaFormat_getInt64(AMediaFormat* format, const char* name, int64_t* out) {
  return format != nullptr && name != nullptr && out != nullptr && format->int64(name, out);
}

bool AMediaFormat_getFloat(AMediaFormat* format, const char* name, float* out) {
  if (format == nullptr || name == nullptr || out == nullptr) return false;
  auto it = format->entries.find(name);
  if (it == format->entries.end() || it->second.type != AMediaFormat::FLOAT) return false;
  *out = it->second.real;
  return true;
}

bool AMediaFormat_getString(AMediaFormat* format, const char* name, const char** out) {
  if (format == nullptr || name == nullptr || out == nullptr) return false;
  const std::string* s = format->string(name);
  if (s == nullptr) return false;
  *out = s->c_str();
  return true;
}

bool AMediaFormat_getBuffer(AMediaFormat* format, const char* name, void** data, size_t* size) {
  if (format == nullptr || name == nullptr || data == nullptr || size == nullptr) return false;
  // Goes to the map rather than through buffer(), which gives a const vector while the C signature
  // wants a plain void pointer. An empty buffer still returns true, with size 0, so callers must
  // test the result and not the pointer.
  auto it = format->entries.find(name);
  if (it == format->entries.end() || it->second.type != AMediaFormat::BUFFER) return false;
  *data = it->second.bytes.data();
  *size = it->second.bytes.size();
  return true;
}

void AMediaFormat_setInt32(AMediaFormat* format, const char* name, int32_t value) {
  if (format != nullptr && name != nullptr) format->setInt32(name, value);
}

void AMediaFormat_setInt64(AMediaFormat* format, const char* name, int64_t value) {
  if (format != nullptr && name != nullptr) format->setInt64(name, value);
}

void AMediaFormat_setFloat(AMediaFormat* format, const char* name, float value) {
  if (format == nullptr || name == nullptr) return;
  AMediaFormat::Entry e;
  e.type = AMediaFormat::FLOAT;
  e.real = value;
  format->entries[name] = std::move(e);
}

void AMediaFormat_setString(AMediaFormat* format, const char* name, const char* value) {
  // A null string is ignored and leaves an older entry in place, unlike null buffer data, which
  // stores an empty entry.
  if (format != nullptr && name != nullptr && value != nullptr) format->setString(name, value);
}

void AMediaFormat_setBuffer(AMediaFormat* format, const char* name, const void* data, size_t size) {
  if (format != nullptr && name != nullptr) format->setBuffer(name, data, size);
}

}  // extern "C"
