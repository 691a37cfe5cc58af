#include "runtime/bundle/ZipCentralRecord.h"

#include <cstring>

namespace {

constexpr size_t kFixed = 46;
constexpr uint32_t kSignature = 0x02014b50;
constexpr uint32_t kZip64Marker = 0xFFFFFFFFu;
constexpr uint16_t kZip64Extra = 0x0001;

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// As minizip splits a DOS date and time.
void splitDosDate(uint64_t dosDate, tm_unz* t) {
  uint64_t date = dosDate >> 16;
  t->tm_mday = static_cast<uInt>(date & 0x1f);
  t->tm_mon = static_cast<uInt>(((date & 0x1E0) / 0x20) - 1);
  t->tm_year = static_cast<uInt>(((date & 0x0FE00) / 0x0200) + 1980);
  t->tm_hour = static_cast<uInt>((dosDate & 0xF800) / 0x800);
  t->tm_min = static_cast<uInt>((dosDate & 0x7E0) / 0x20);
  t->tm_sec = static_cast<uInt>(2 * (dosDate & 0x1f));
}

}  // namespace

bool zip_central_record_read(ZipArchiveWindow* window, uint64_t position, ZipCentralRecord* out) {
  const unsigned char* p = window->bytes(position, kFixed);
  if (p == nullptr || le32(p) != kSignature) return false;
  const size_t nameLength = le16(p + 28);
  const size_t extraLength = le16(p + 30);
  const size_t commentLength = le16(p + 32);
  p = window->bytes(position, kFixed + nameLength + extraLength);
  if (p == nullptr) return false;
  unz_file_info64& info = out->info;
  info.version = le16(p + 4);
  info.version_needed = le16(p + 6);
  info.flag = le16(p + 8);
  info.compression_method = le16(p + 10);
  info.dosDate = le32(p + 12);
  info.crc = le32(p + 16);
  const uint32_t compressed = le32(p + 20);
  const uint32_t uncompressed = le32(p + 24);
  info.size_filename = nameLength;
  info.size_file_extra = extraLength;
  info.size_file_comment = commentLength;
  info.disk_num_start = le16(p + 34);
  info.internal_fa = le16(p + 36);
  info.external_fa = le32(p + 38);
  const uint32_t offset = le32(p + 42);
  if (compressed == kZip64Marker || uncompressed == kZip64Marker || offset == kZip64Marker) return false;
  info.compressed_size = compressed;
  info.uncompressed_size = uncompressed;
  splitDosDate(info.dosDate, &info.tmu_date);
  // minizip walks the extra fields for a ZIP64 one; every field here must lie within them.
  for (size_t at = 0; at < extraLength;) {
    if (extraLength - at < 4) return false;
    const unsigned char* field = p + kFixed + nameLength + at;
    if (le16(field) == kZip64Extra) return false;
    const size_t size = le16(field + 2);
    if (extraLength - at - 4 < size) return false;
    at += 4 + size;
  }
  out->name = reinterpret_cast<const char*>(p + kFixed);
  out->next = position + kFixed + nameLength + extraLength + commentLength;
  return true;
}

bool zip_central_record_matches(const ZipCentralRecord& r, const unz_file_info64& info, const char* name) {
  const unz_file_info64& a = r.info;
  return a.version == info.version && a.version_needed == info.version_needed && a.flag == info.flag &&
         a.compression_method == info.compression_method && a.dosDate == info.dosDate && a.crc == info.crc &&
         a.compressed_size == info.compressed_size && a.uncompressed_size == info.uncompressed_size &&
         a.size_filename == info.size_filename && a.size_file_extra == info.size_file_extra &&
         a.size_file_comment == info.size_file_comment && a.disk_num_start == info.disk_num_start &&
         a.internal_fa == info.internal_fa && a.external_fa == info.external_fa &&
         a.tmu_date.tm_sec == info.tmu_date.tm_sec && a.tmu_date.tm_min == info.tmu_date.tm_min &&
         a.tmu_date.tm_hour == info.tmu_date.tm_hour && a.tmu_date.tm_mday == info.tmu_date.tm_mday &&
         a.tmu_date.tm_mon == info.tmu_date.tm_mon && a.tmu_date.tm_year == info.tmu_date.tm_year &&
         std::memcmp(r.name, name, a.size_filename) == 0;
}
