/*
 * Serves files from a zip archive and indexes its central directory only as far as look-ups need.
 * _findFileInfo, where stat and reads begin, scans on from _scanPosition until the wanted entry
 * turns up, so a miss costs a scan to the end. _scanOne takes one record at a time, directly from
 * the file where that was found to agree with minizip, otherwise through minizip. The records
 * become a tree in _entries, linked by indices, with _index mapping path text to index. Reads and
 * scans share minizip's current record, so a new scan first seeks back to its own position.
 */
#include "runtime/bundle/AssetsBundleZip.h"

#include <algorithm>
#include <ctime>

#include "runtime/bundle/AssetsBundleZipAsync.h"
#include "runtime/bundle/ZipArchiveFile.h"
#include "runtime/bundle/ZipCentralRecord.h"
#include "runtime/bundle/ZipEntryRead.h"
#include "runtime/file/FileStat.h"
#include "scripting/utils/rt_log.h"

namespace {

const char* kTag = "rt_file_assets";

// Entries that would lie outside the archive's tree are never indexed.
bool indexable(const Path& path) {
  if (path.empty() || path.isAbsolute() || path.hasRootName() || path.componentCount() < 3) return false;
  // Names begin at component 2. Paths are normalised, so a ".." that climbs out can only stand
  // first: a/../../x becomes ../x.
  std::string_view first = path.component(2);
  return first != ".." && first != "." && !first.empty();
}

// minizip counts months from 0 as struct tm does, but gives the full year, so only the year is
// shifted. tm_isdst stays 0, which makes mktime take the fields as standard time. A time it cannot
// represent gives -1.
int64_t localTime(uInt year, uInt month, uInt day, uInt hour, uInt minute, uInt second) {
  struct tm t = {};
  t.tm_sec = static_cast<int>(second);
  t.tm_min = static_cast<int>(minute);
  t.tm_hour = static_cast<int>(hour);
  t.tm_mday = static_cast<int>(day);
  t.tm_mon = static_cast<int>(month);
  t.tm_year = static_cast<int>(year) - 1900;
  return static_cast<int64_t>(mktime(&t));
}

// Names up to this length are read with the record in one call.
constexpr size_t kNameBuffer = 512;

}  // namespace

int64_t AssetsBundleZip::_entryTime(const tm_unz& date) {
  // mktime looks the time zone up again on every call (a file-system stat when TZ is unset);
  // an archive's entries share few hours. Within an hour that mktime maps onto 3599 seconds
  // (no zone change inside it) a time is the hour's start plus its minutes and seconds.
  if (date.tm_min > 59 || date.tm_sec > 59) {
    return localTime(date.tm_year, date.tm_mon, date.tm_mday, date.tm_hour, date.tm_min, date.tm_sec);
  }
  HourStart& h = _hourStart;
  // Only the last hour is remembered: a run of entries from one hour costs two mktime calls in all
  // when the hour is linear.
  if (!h.known || h.year != date.tm_year || h.month != date.tm_mon || h.day != date.tm_mday ||
      h.hour != date.tm_hour) {
    h.known = true;
    h.year = date.tm_year;
    h.month = date.tm_mon;
    h.day = date.tm_mday;
    h.hour = date.tm_hour;
    h.start = localTime(date.tm_year, date.tm_mon, date.tm_mday, date.tm_hour, 0, 0);
    h.linear = h.start != -1 &&
               localTime(date.tm_year, date.tm_mon, date.tm_mday, date.tm_hour, 59, 59) - h.start == 3599;
  }
  if (!h.linear) {
    return localTime(date.tm_year, date.tm_mon, date.tm_mday, date.tm_hour, date.tm_min, date.tm_sec);
  }
  // 14:37:20 is the start of hour 14 plus 37 * 60 + 20 = 2240 seconds.
  return h.start + static_cast<int64_t>(date.tm_min) * 60 + static_cast<int64_t>(date.tm_sec);
}

AssetsBundleZip* AssetsBundleZip::create(uv_loop_s* loop, const Path& zipFile, const Path& mountPrefix, bool dynamic) {
  if (loop == nullptr || zipFile.empty()) return nullptr;
  if (FileStat(loop, zipFile).kind != FileStat::KIND_FILE) return nullptr;
  auto* bundle = new AssetsBundleZip(loop, zipFile, mountPrefix, dynamic);
  bundle->_zip = zip_archive_open(zipFile.c_str());
  if (bundle->_zip == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzOpen failed! %s", zipFile.c_str());
    delete bundle;
    return nullptr;
  }
  // A freshly opened archive stands at its first record, and that is where indexing begins.
  // Without a readable first record there is no position and no bundle.
  int r = unzGetFilePos64(bundle->_zip, &bundle->_scanPosition);
  if (r != UNZ_OK) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzGetFilePos64 failed! %s result = %d", zipFile.c_str(), r);
    delete bundle;
    return nullptr;
  }
  unz_global_info64 info;
  const bool counted = unzGetGlobalInfo64(bundle->_zip, &info) == UNZ_OK;
  // Without a count, 64 is just a first guess for the reservation, and the direct scan stays off
  // because it needs the count to know the last record.
  uint64_t expected = counted ? info.number_entry : 64;
  if (counted) {
    bundle->_entryCount = info.number_entry;
    bundle->_openDirectScan(zipFile);
  }
  // The count comes from the archive: trust it only as far as a sensible reservation goes.
  bundle->_entries.reserve(static_cast<size_t>(std::min<uint64_t>(expected, 1 << 16)) + 1);
  bundle->_index.max_load_factor(1.0f);
  // Entry 0 is the top directory. It is not in _index: _findFileInfo returns 0 for the key ".",
  // and _addEntry hangs entries with a single name below it. The four -1 links mean none.
  AssetsStat top;
  top.kind = AssetsStat::KIND_DIRECTORY;
  bundle->_entries.push_back(Entry{top, Path(), bundle->_scanPosition, -1, -1, -1, -1});
  return bundle;
}

AssetsBundleZip* AssetsBundleZip::create(uv_loop_s* loop, const Path& zipFile, const Path& subRoot,
                                         const Path& mountPrefix, bool dynamic) {
  if (subRoot.empty()) return create(loop, zipFile, mountPrefix, dynamic);
  if (!indexable(subRoot)) return nullptr;
  Path folder = subRoot;
  // Appending an empty component adds the trailing separator under which directories are indexed:
  // "assets" becomes "assets/".
  if (!folder.last().empty()) folder /= Path();
  AssetsBundleZip* bundle = create(loop, zipFile, mountPrefix, dynamic);
  if (bundle == nullptr) return nullptr;
  // This has to run while _subRoot is still empty, so that the folder is looked up from the
  // archive's top. Set earlier, it would be searched for below itself.
  if (bundle->stat(folder).kind != AssetsStat::KIND_DIRECTORY) {
    rt_log(RT_LOG_ERROR, kTag, "%s not directory!", folder.c_str());
    delete bundle;
    return nullptr;
  }
  bundle->_subRoot = folder;
  return bundle;
}

// Failing here is no error: _central is then left closed and _scanOne works through minizip.
void AssetsBundleZip::_openDirectScan(const Path& zipFile) {
  // Only where the direct reading of the first record agrees with minizip's in every field: the
  // archive then starts where its file starts and the positions are file offsets.
  unz_file_info64 info;
  // The first call only tells the name's length; the second fills a buffer of that size.
  if (unzGetCurrentFileInfo64(_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return;
  std::string name(info.size_filename, '\0');
  if (unzGetCurrentFileInfo64(_zip, &info, &name[0], name.size(), nullptr, 0, nullptr, 0) != UNZ_OK) return;
  ZipCentralRecord record;
  if (!_central.open(zipFile.c_str())) return;
  if (!zip_central_record_read(&_central, _scanPosition.pos_in_zip_directory, &record) ||
      !zip_central_record_matches(record, info, name.data())) {
    _central.close();
  }
}

AssetsBundleZip::~AssetsBundleZip() {
  if (_zip != nullptr) unzClose(_zip);
}

// Turns a caller's path into the text used in _index, "." for the top, or an empty path when it is
// refused.
Path AssetsBundleZip::_key(const Path& path) const {
  if (path.isAbsolute() || path.hasRootName()) return Path();
  // Tested before the join: with sub-root "a/", the path "../x" could otherwise normalise to "x",
  // which is in the archive but outside the sub-root.
  if (path.componentCount() >= 3 && path.component(2) == "..") return Path();
  Path key = _subRoot / path;
  if (key.empty() || key.str() == ".") return _subRoot.empty() ? Path(".") : _subRoot;
  if (!indexable(key)) return Path();
  // Within the sub-root by components.
  size_t folderNames = _subRoot.empty() ? 0 : _subRoot.componentCount() - 3;
  if (key.componentCount() < 2 + folderNames) return Path();
  for (size_t i = 0; i < folderNames; ++i) {
    if (key.component(2 + i) != _subRoot.component(2 + i)) return Path();
  }
  return key;
}

int64_t AssetsBundleZip::_lookup(const std::string& key) const {
  auto it = _index.find(key);
  return it == _index.end() ? -1 : static_cast<int64_t>(it->second);
}

// Brings minizip back to the record to be indexed next. Both arguments serve the log text only.
bool AssetsBundleZip::_seekScanPosition(const char* key, const char* where) {
  int r = unzGoToFilePos64(_zip, &_scanPosition);
  if (r == UNZ_OK) return true;
  rt_log(RT_LOG_ERROR, kTag, "Call unzGoToFilePos64 failed%s! %s%sresult = %d", where, key, *key != '\0' ? " " : "", r);
  return false;
}

// Returns an index into _entries, or -1. An index stays good as the vector grows, where a pointer
// would not.
int64_t AssetsBundleZip::_findFileInfo(const Path& path) {
  Path key = _key(path);
  if (key.empty()) {
    rt_log(RT_LOG_WARN, kTag, "Refused a path outside %s%s: %s", _root.c_str(), _subRoot.c_str(), path.c_str());
    return -1;
  }
  if (key.str() == ".") return 0;
  const std::string& k = key.str();
  const std::string withSeparator = k.back() == '/' ? k : k + "/";
  int64_t found = _lookup(k);
  // A directory may be asked for without its separator: "a" also finds "a/". A path that ends in
  // one matches directories only.
  if (found < 0 && k.back() != '/') found = _lookup(withSeparator);
  if (found >= 0 || indexComplete()) return found;
  // Reads since the last scan have moved minizip's current record.
  _minizipAtScanPosition = false;
  for (;;) {
    size_t first = _entries.size();
    int r = _scanOne(k.c_str(), "", &first);
    // One record can add several entries, as its missing parent directories are made with it. A
    // search for "a" thus ends at the record a/b/c.txt, which brings "a/" along.
    for (size_t i = first; i < _entries.size(); ++i) {
      const std::string& text = _entries[i].path.str();
      if (text == k || text == withSeparator) return static_cast<int64_t>(i);
    }
    // Tested after the new entries, because the last record is indexed by the same call that
    // reports the end.
    if (r != UNZ_OK) return -1;
  }
}

void AssetsBundleZip::_indexRecord(const unz_file_info64& info, const char* name) {
  ++_recordsRead;
  const size_t nameLength = static_cast<size_t>(info.size_filename);
  Path path(name, nameLength);
  // A record left out here still counts in _recordsRead and the scan goes on past it.
  if (!indexable(path)) return;
  // A zip directory record is told by the separator that ends its name; name need not end in NUL,
  // so its length is used.
  bool directory = nameLength > 0 && name[nameLength - 1] == '/';
  _addEntry(std::move(path), directory ? AssetsStat::KIND_DIRECTORY : AssetsStat::KIND_FILE,
            directory ? 0 : info.uncompressed_size, _entryTime(info.tmu_date));
}

void AssetsBundleZip::_markIndexComplete() {
  // From here on _scanPosition is no place in the archive any more, so indexComplete() must be
  // asked before another scan.
  _scanPosition.pos_in_zip_directory = kIndexComplete;
  _central.close();  // nothing more to read from the central directory
}

// Indexes the record at _scanPosition and steps to the next. UNZ_OK means another one follows,
// UNZ_END_OF_LIST_OF_FILE that the last was indexed, and other values that the scan failed.
int AssetsBundleZip::_scanOne(const char* key, const char* where, size_t* firstAdded) {
  *firstAdded = _entries.size();
  ZipCentralRecord record;
  if (_central.isOpen() && zip_central_record_read(&_central, _scanPosition.pos_in_zip_directory, &record)) {
    _minizipAtScanPosition = false;
    // Must come before _scanPosition moves on: _addEntry stores that position in the entry, and
    // reads later go by it.
    _indexRecord(record.info, record.name);
    // The next record, as unzGoToNextFile reaches it.
    if (_entryCount != 0xffff && _scanPosition.num_of_file + 1 == _entryCount) {
      _markIndexComplete();
      return UNZ_END_OF_LIST_OF_FILE;
    }
    // Taken before the look ahead below overwrites record.
    const unz64_file_pos next{record.next, _scanPosition.num_of_file + 1};
    if (zip_central_record_read(&_central, next.pos_in_zip_directory, &record)) {
      _scanPosition = next;
      return UNZ_OK;
    }
    // minizip goes on from this record, and says what keeps it from the next one.
    if (!_seekScanPosition(key, where)) return UNZ_BADZIPFILE;
    return _goToNextWithMinizip(key);
  }
  // While one search runs through minizip, its current record already is the next one to index,
  // which saves a seek per record.
  if (!_minizipAtScanPosition && !_seekScanPosition(key, where)) return UNZ_BADZIPFILE;
  // A name that fits the buffer comes with the record; a longer one takes a second call with a
  // buffer of exactly its length.
  unz_file_info64 info;
  char shortName[kNameBuffer];
  std::string longName;
  const char* name = shortName;
  int r = unzGetCurrentFileInfo64(_zip, &info, shortName, sizeof shortName, nullptr, 0, nullptr, 0);
  if (r == UNZ_OK && info.size_filename > sizeof shortName) {
    longName.assign(info.size_filename, '\0');
    r = unzGetCurrentFileInfo64(_zip, &info, &longName[0], longName.size(), nullptr, 0, nullptr, 0);
    name = longName.data();
  }
  // _scanPosition has not moved, so a later look-up starts at this same record again.
  if (r != UNZ_OK) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzGetCurrentFileInfo64 failed! %s result = %d", key, r);
    return r;
  }
  _indexRecord(info, name);
  return _goToNextWithMinizip(key);
}

// Expects minizip's current record to be the one just indexed.
int AssetsBundleZip::_goToNextWithMinizip(const char* key) {
  int r = unzGoToNextFile(_zip);
  if (r == UNZ_OK) {
    int p = unzGetFilePos64(_zip, &_scanPosition);
    if (p != UNZ_OK) {
      rt_log(RT_LOG_ERROR, kTag, "Call unzGetFilePos64 failed! %s result = %d", key, p);
      _markIndexComplete();
      return p;
    }
    _minizipAtScanPosition = true;
  } else {
    if (r != UNZ_END_OF_LIST_OF_FILE) rt_log(RT_LOG_ERROR, kTag, "Call unzGoToNextFile failed! %s result = %d", key, r);
    // Past the end, or past a record that cannot be read: nothing more can be indexed.
    _markIndexComplete();
  }
  return r;
}

int64_t AssetsBundleZip::_addEntry(Path path, uint8_t kind, uint64_t size, int64_t mtime) {
  int64_t existing = _lookup(path.str());
  if (existing >= 0) return existing;  // a name listed twice, or a directory made up before its record
  const size_t index = _entries.size();
  AssetsStat st;
  st.kind = kind;
  st.size = size;
  st.mtime = mtime;
  // The key is copied here before path is moved into the entry below.
  _index.emplace(path.str(), index);
  _entries.push_back(Entry{st, std::move(path), _scanPosition, -1, -1, -1, -1});
  // Climbs from the new entry, making missing directories until one is known or the top is
  // reached. With an empty index, a/b/c.txt becomes entry 1, a/b/ entry 2 and a/ entry 3, and 3 is
  // hung below entry 0. A following a/b/d.txt finds a/b/ at once and is linked after c.txt.
  size_t cur = index;
  size_t parent = 0;
  for (;;) {
    // Indexed paths are relative and normalised (no "." or ".." names), so the entry above
    // a/b/c.txt or a/b/ is the text up to the separator before the last name: a/b/ or a/, and
    // a single name lies at the top.
    const std::string& text = _entries[cur].path.str();
    size_t end = text.size();
    if (end > 0 && text[end - 1] == '/') --end;
    const size_t separator = end == 0 ? std::string::npos : text.rfind('/', end - 1);
    if (separator == std::string::npos) break;
    // Copied out because the push_back below may move _entries, and text with it.
    _parentKey.assign(text, 0, separator + 1);
    int64_t known = _lookup(_parentKey);
    if (known >= 0) {
      parent = static_cast<size_t>(known);
      break;
    }
    AssetsStat dir;
    dir.kind = AssetsStat::KIND_DIRECTORY;
    // A made-up directory takes the time of the entry that called for it.
    dir.mtime = mtime;
    const size_t made = _entries.size();
    _index.emplace(_parentKey, made);
    _entries.push_back(
        Entry{dir, Path(_parentKey), _scanPosition, -1, -1, static_cast<int64_t>(cur), static_cast<int64_t>(cur)});
    _entries[cur].parent = static_cast<int64_t>(made);
    cur = made;
  }
  // This reference is taken only after the last push_back, which could have left it dangling.
  // lastChild lets a child be appended without walking its siblings, so they keep the order in
  // which they were added.
  Entry& p = _entries[parent];
  if (p.firstChild < 0) {
    p.firstChild = static_cast<int64_t>(cur);
  } else {
    _entries[static_cast<size_t>(p.lastChild)].nextSibling = static_cast<int64_t>(cur);
  }
  p.lastChild = static_cast<int64_t>(cur);
  _entries[cur].parent = static_cast<int64_t>(parent);
  return static_cast<int64_t>(index);
}

bool AssetsBundleZip::_indexAll() {
  if (indexComplete()) return true;
  _minizipAtScanPosition = false;
  size_t first = 0;
  int r;
  // The loop needs no body: each call both indexes a record and steps on.
  while ((r = _scanOne("", " in _walk_dir", &first)) == UNZ_OK) {
  }
  return r == UNZ_END_OF_LIST_OF_FILE;
}

AssetsStat AssetsBundleZip::stat(const Path& path) {
  int64_t i = _findFileInfo(path);
  return i < 0 ? AssetsStat() : _entries[static_cast<size_t>(i)].stat;
}

bool AssetsBundleZip::entryPosition(const Path& path, unz64_file_pos* position) {
  // This may scan and add entries, so positions are handed out by value. Directories are refused,
  // as a made-up one carries the position of the record that led to it.
  int64_t i = _findFileInfo(path);
  if (i < 0 || _entries[static_cast<size_t>(i)].stat.kind != AssetsStat::KIND_FILE) return false;
  *position = _entries[static_cast<size_t>(i)].position;
  return true;
}

template <typename Buffer>
int64_t AssetsBundleZip::_read(const Path& path, uint64_t offset, uint64_t length, Buffer* out) {
  int64_t i = _findFileInfo(path);
  // Entries are read from their start only; another offset gives 0 bytes, as an unknown path does.
  if (i < 0 || offset != 0) return 0;
  const Entry& e = _entries[static_cast<size_t>(i)];
  if (e.stat.kind != AssetsStat::KIND_FILE) return 0;
  // 100 bytes asked of a 40-byte entry become 40. With a null out that number is the answer and
  // nothing is read.
  uint64_t want = std::min(length, e.stat.size);
  if (out == nullptr) return static_cast<int64_t>(want);
  return _reader.read(_zip, e.position, want, out);
}

int64_t AssetsBundleZip::readBinary(const Path& path, uint64_t offset, uint64_t length, std::vector<uint8_t>* out) {
  return _read(path, offset, length, out);
}

int64_t AssetsBundleZip::readString(const Path& path, uint64_t offset, uint64_t length, std::string* out) {
  return _read(path, offset, length, out);
}

template <typename Buffer>
AssetsBundleAsync* AssetsBundleZip::_readAsync(const Path& path, Buffer* out, uint64_t offset, uint64_t length,
                                               void* userData, ReadCallback cb) {
  int64_t i = _findFileInfo(path);
  // Unlike _read, this refuses a null out. A null return from these checks means that cb is not
  // called.
  if (i < 0 || offset != 0 || out == nullptr) return nullptr;
  const Entry& e = _entries[static_cast<size_t>(i)];
  if (e.stat.kind != AssetsStat::KIND_FILE) return nullptr;
  // The read is given the archive's path, not _zip. Its length is cut to the entry's size as in
  // _read.
  return _AssetsBundleZipAsync<Buffer>::start(_loop, _root, e.position, std::min(length, e.stat.size), out, userData,
                                              cb);
}

AssetsBundleAsync* AssetsBundleZip::readBinaryAsync(const Path& path, std::vector<uint8_t>* out, uint64_t offset,
                                                    uint64_t length, void* userData, ReadCallback cb) {
  return _readAsync(path, out, offset, length, userData, cb);
}

AssetsBundleAsync* AssetsBundleZip::readStringAsync(const Path& path, std::string* out, uint64_t offset,
                                                    uint64_t length, void* userData, ReadCallback cb) {
  return _readAsync(path, out, offset, length, userData, cb);
}
