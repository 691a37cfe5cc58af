// Opening a zip archive for minizip over positioned reads (internal to the zip bundle).
//   unzFile zip = zip_archive_open("/app/base.apk");   // null when unzOpen would fail
//   ... unzGoToFilePos64 / unzGetCurrentFileInfo64 / unzReadCurrentFile ...
//   unzClose(zip);                                     // closes the file too
// minizip reads the central directory and the local headers a field at a time (two and four
// bytes, each after a seek). Here those reads are served from a window of the file kept in
// memory, refilled with one pread where it does not cover them, and seeks only move a number:
// no system call per field and no stdio lock. Reads as large as the window go straight into
// minizip's buffer. The handle reads the file as it is at each read (a file cut short gives
// short reads, which minizip reports); it never maps the file. One handle, one thread.
#ifndef VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_FILE_H
#define VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_FILE_H

#include <minizip/unzip.h>

#include <cstddef>
#include <cstdint>

// unzOpen64 of `path` through the windowed reader; null on the same failures.
unzFile zip_archive_open(const char* path);

// The same windowed reading for the bundle's own look at the archive's bytes.
//   ZipArchiveWindow w;
//   if (w.open(path)) { const unsigned char* p = w.bytes(offset, 46); ... }
// Owns its descriptor and window; one thread.
class ZipArchiveWindow {
 public:
  static constexpr size_t kLargest = 65536;

  ZipArchiveWindow() = default;
  ~ZipArchiveWindow();
  ZipArchiveWindow(const ZipArchiveWindow&) = delete;
  ZipArchiveWindow& operator=(const ZipArchiveWindow&) = delete;

  bool open(const char* path);
  // Closes the file and frees the window.
  void close();
  bool isOpen() const { return file_ != nullptr; }
  // Size of the file when it was opened.
  uint64_t size() const { return size_; }
  // The `length` bytes at `offset`, valid until the next call; null when they lie (partly)
  // past the end of the file, cannot be read, or are more than kLargest.
  const unsigned char* bytes(uint64_t offset, size_t length);

 private:
  void* file_ = nullptr;  // the reader behind zip_archive_open's handles
  uint64_t size_ = 0;
};

#endif  // VANTRI_RUNTIME_BUNDLE_ZIP_ARCHIVE_FILE_H
