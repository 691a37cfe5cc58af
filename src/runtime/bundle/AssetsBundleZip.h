// The asset bundle over a zip archive, or over one folder of it (the sub-root).
//   std::unique_ptr<AssetsBundle> assets(
//       AssetsBundleZip::create(loop, Path("/app/base.apk"), Path("assets"), Path("rt-assets:/"), false));
//   assets->readString(Path("rt-script/_jsb-runtime.js"), 0, size, &text);
// The central directory is indexed lazily: a lookup reads records only up to the one it needs and
// remembers where it stopped (each record is read once, straight from the file's bytes where
// that reads it as minizip would); directories the archive does not list are made up from the names
// below them. Paths are confined to the sub-root; absolute entries and entries that climb out
// ("../x") are never indexed. Reads start at offset 0 only and return the bytes actually read.
// Asynchronous reads run on the loop's work pool with a private archive handle positioned at the
// entry found on the loop's thread; they touch neither the shared handle nor any loop.
// The bundle owns its archive handle; it is used only on its loop's thread.
#ifndef VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_ZIP_H
#define VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_ZIP_H

#include <minizip/unzip.h>

#include <unordered_map>

#include "runtime/bundle/AssetsBundle.h"
#include "runtime/bundle/ZipArchiveFile.h"
#include "runtime/bundle/ZipEntryRead.h"

class AssetsBundleZip : public AssetsBundle {
 public:
  static AssetsBundleZip* create(uv_loop_s* loop, const Path& zipFile, const Path& mountPrefix, bool dynamic);
  // subRoot: a relative folder of the archive; null when the archive does not hold it.
  static AssetsBundleZip* create(uv_loop_s* loop, const Path& zipFile, const Path& subRoot, const Path& mountPrefix,
                                 bool dynamic);
  ~AssetsBundleZip() override;

  AssetsStat stat(const Path& path) override;
  int64_t readBinary(const Path& path, uint64_t offset, uint64_t length, std::vector<uint8_t>* out) override;
  AssetsBundleAsync* readBinaryAsync(const Path& path, std::vector<uint8_t>* out, uint64_t offset, uint64_t length,
                                     void* userData, ReadCallback cb) override;
  int64_t readString(const Path& path, uint64_t offset, uint64_t length, std::string* out) override;
  AssetsBundleAsync* readStringAsync(const Path& path, std::string* out, uint64_t offset, uint64_t length,
                                     void* userData, ReadCallback cb) override;
  bool walk(const Path& dir, const Visitor& visit) override;
  bool walkRecursive(const Path& dir, const Visitor& visit) override;

  // Where the file at path is stored, for a reader of its own elsewhere (ZipArchive over the
  // same file, on another thread); false when path names no file of the bundle.
  bool entryPosition(const Path& path, unz64_file_pos* position);

  // Central-directory records read so far, and whether all of them are indexed.
  uint64_t recordsRead() const { return _recordsRead; }
  bool indexComplete() const { return _scanPosition.pos_in_zip_directory == kIndexComplete; }

 private:
  static constexpr ZPOS64_T kIndexComplete = static_cast<ZPOS64_T>(-100);

  struct Entry {
    AssetsStat stat;
    Path path;
    unz64_file_pos position;
    int64_t parent;
    int64_t nextSibling;
    int64_t firstChild;
    int64_t lastChild;
  };

  AssetsBundleZip(uv_loop_s* loop, const Path& zipFile, const Path& mountPrefix, bool dynamic)
      : AssetsBundle(loop, zipFile, mountPrefix, dynamic) {}

  // The index key of a requested path (sub-root joined with it), or empty when it leaves the
  // sub-root; the top of the served tree is the text "." .
  Path _key(const Path& path) const;
  // The entry's index, or -1.
  int64_t _findFileInfo(const Path& path);
  int64_t _lookup(const std::string& key) const;
  int64_t _addEntry(Path path, uint8_t kind, uint64_t size, int64_t mtime);
  // mktime of the entry's date taken as local time.
  int64_t _entryTime(const tm_unz& date);
  // Reads the record at the scan position, indexes it and moves to the next one. UNZ_OK to go
  // on, UNZ_END_OF_LIST_OF_FILE at the end, another code on failure (a failing record ends the
  // scan; a position minizip cannot reach, logged with `where`, leaves it for a later lookup).
  // Records are read straight from the file where that reads them as minizip does, through
  // minizip otherwise.
  int _scanOne(const char* key, const char* where, size_t* firstAdded);
  void _indexRecord(const unz_file_info64& info, const char* name);
  // unzGoToNextFile from the record at the scan position (minizip's current one).
  int _goToNextWithMinizip(const char* key);
  void _markIndexComplete();
  // Opens _central when it reads the first record as minizip does.
  void _openDirectScan(const Path& zipFile);
  // Goes to the scan position; false (logged) when it cannot be reached.
  bool _seekScanPosition(const char* key, const char* where);
  // Indexes the rest of the central directory; false when the scan ended on an error.
  bool _indexAll();
  template <typename Buffer>
  int64_t _read(const Path& path, uint64_t offset, uint64_t length, Buffer* out);
  template <typename Buffer>
  AssetsBundleAsync* _readAsync(const Path& path, Buffer* out, uint64_t offset, uint64_t length, void* userData,
                                ReadCallback cb);
  bool _walk(const Path& dir, const Visitor& visit, bool recursive);
  bool _walkEntry(int64_t directory, const Path& base, const Visitor& visit, bool recursive);

  unzFile _zip = nullptr;
  ZipEntryReader _reader;  // the synchronous reads' inflate state
  unz64_file_pos _scanPosition{0, 0};
  std::unordered_map<std::string, size_t> _index;
  std::vector<Entry> _entries;
  uint64_t _recordsRead = 0;
  // The start of the hour of the last entry's date, and whether the hour has 3600 seconds.
  struct HourStart {
    bool known = false;
    bool linear = false;
    uInt year = 0, month = 0, day = 0, hour = 0;
    int64_t start = 0;
  } _hourStart;
  // Scratch text for the parents' keys while indexing.
  std::string _parentKey;
  // The central directory read directly while indexing; closed once the index is complete or
  // when the archive is not read that way.
  ZipArchiveWindow _central;
  uint64_t _entryCount = 0;  // the archive's number of entries
  // minizip's current record is the one at the scan position (within one scan: reads move it).
  bool _minizipAtScanPosition = true;
};

#endif  // VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_ZIP_H
