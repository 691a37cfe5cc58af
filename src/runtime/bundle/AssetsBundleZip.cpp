#include "runtime/bundle/AssetsBundleZip.h"

#include <algorithm>
#include <ctime>

#include "runtime/bundle/AssetsBundleZipAsync.h"
#include "runtime/bundle/ZipEntryRead.h"
#include "runtime/file/FileStat.h"
#include "scripting/utils/rt_log.h"

namespace {

const char* kTag = "rt_file_assets";

// Entries that would lie outside the archive's tree are never indexed.
bool indexable(const Path& path) {
  if (path.empty() || path.isAbsolute() || path.hasRootName() || path.componentCount() < 3) return false;
  std::string_view first = path.component(2);
  return first != ".." && first != "." && !first.empty();
}

int64_t entryTime(const tm_unz& date) {
  struct tm t = {};
  t.tm_sec = static_cast<int>(date.tm_sec);
  t.tm_min = static_cast<int>(date.tm_min);
  t.tm_hour = static_cast<int>(date.tm_hour);
  t.tm_mday = static_cast<int>(date.tm_mday);
  t.tm_mon = static_cast<int>(date.tm_mon);
  t.tm_year = static_cast<int>(date.tm_year) - 1900;
  return static_cast<int64_t>(mktime(&t));
}

}  // namespace

AssetsBundleZip* AssetsBundleZip::create(uv_loop_s* loop, const Path& zipFile, const Path& mountPrefix, bool dynamic) {
  if (loop == nullptr || zipFile.empty()) return nullptr;
  if (FileStat(loop, zipFile).kind != FileStat::KIND_FILE) return nullptr;
  auto* bundle = new AssetsBundleZip(loop, zipFile, mountPrefix, dynamic);
  bundle->_zip = unzOpen64(zipFile.c_str());
  if (bundle->_zip == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzOpen failed! %s", zipFile.c_str());
    delete bundle;
    return nullptr;
  }
  int r = unzGetFilePos64(bundle->_zip, &bundle->_scanPosition);
  if (r != UNZ_OK) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzGetFilePos64 failed! %s result = %d", zipFile.c_str(), r);
    delete bundle;
    return nullptr;
  }
  unz_global_info64 info;
  uint64_t expected = unzGetGlobalInfo64(bundle->_zip, &info) == UNZ_OK ? info.number_entry : 64;
  // The count comes from the archive: trust it only as far as a sensible reservation goes.
  bundle->_entries.reserve(static_cast<size_t>(std::min<uint64_t>(expected, 1 << 16)) + 1);
  bundle->_index.max_load_factor(1.0f);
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
  if (!folder.last().empty()) folder /= Path();
  AssetsBundleZip* bundle = create(loop, zipFile, mountPrefix, dynamic);
  if (bundle == nullptr) return nullptr;
  if (bundle->stat(folder).kind != AssetsStat::KIND_DIRECTORY) {
    rt_log(RT_LOG_ERROR, kTag, "%s not directory!", folder.c_str());
    delete bundle;
    return nullptr;
  }
  bundle->_subRoot = folder;
  return bundle;
}

AssetsBundleZip::~AssetsBundleZip() {
  if (_zip != nullptr) unzClose(_zip);
}

Path AssetsBundleZip::_key(const Path& path) const {
  if (path.isAbsolute() || path.hasRootName()) return Path();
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

bool AssetsBundleZip::_seekScanPosition(const char* key, const char* where) {
  int r = unzGoToFilePos64(_zip, &_scanPosition);
  if (r == UNZ_OK) return true;
  rt_log(RT_LOG_ERROR, kTag, "Call unzGoToFilePos64 failed%s! %s%sresult = %d", where, key, *key != '\0' ? " " : "", r);
  return false;
}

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
  if (found < 0 && k.back() != '/') found = _lookup(withSeparator);
  if (found >= 0 || indexComplete()) return found;
  if (!_seekScanPosition(k.c_str(), "")) return -1;
  for (;;) {
    size_t first = _entries.size();
    int r = _scanOne(k.c_str(), &first);
    for (size_t i = first; i < _entries.size(); ++i) {
      const std::string& text = _entries[i].path.str();
      if (text == k || text == withSeparator) return static_cast<int64_t>(i);
    }
    if (r != UNZ_OK) return -1;
  }
}

int AssetsBundleZip::_scanOne(const char* key, size_t* firstAdded) {
  unz_file_info64 info;
  int r = unzGetCurrentFileInfo64(_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  std::string name;
  if (r == UNZ_OK) {
    name.assign(info.size_filename, '\0');
    r = unzGetCurrentFileInfo64(_zip, &info, &name[0], name.size(), nullptr, 0, nullptr, 0);
  }
  if (r != UNZ_OK) {
    rt_log(RT_LOG_ERROR, kTag, "Call unzGetCurrentFileInfo64 failed! %s result = %d", key, r);
    return r;
  }
  ++_recordsRead;
  *firstAdded = _entries.size();
  Path path(name.data(), name.size());
  if (indexable(path)) {
    bool directory = !name.empty() && name.back() == '/';
    _addEntry(path, directory ? AssetsStat::KIND_DIRECTORY : AssetsStat::KIND_FILE,
              directory ? 0 : info.uncompressed_size, entryTime(info.tmu_date));
  }
  r = unzGoToNextFile(_zip);
  if (r == UNZ_OK) {
    int p = unzGetFilePos64(_zip, &_scanPosition);
    if (p != UNZ_OK) {
      rt_log(RT_LOG_ERROR, kTag, "Call unzGetFilePos64 failed! %s result = %d", key, p);
      _scanPosition.pos_in_zip_directory = kIndexComplete;
      return p;
    }
  } else {
    if (r != UNZ_END_OF_LIST_OF_FILE) rt_log(RT_LOG_ERROR, kTag, "Call unzGoToNextFile failed! %s result = %d", key, r);
    // Past the end, or past a record that cannot be read: nothing more can be indexed.
    _scanPosition.pos_in_zip_directory = kIndexComplete;
  }
  return r;
}

int64_t AssetsBundleZip::_addEntry(const Path& path, uint8_t kind, uint64_t size, int64_t mtime) {
  int64_t existing = _lookup(path.str());
  if (existing >= 0) return existing;  // a name listed twice, or a directory made up before its record
  const size_t index = _entries.size();
  AssetsStat st;
  st.kind = kind;
  st.size = size;
  st.mtime = mtime;
  _entries.push_back(Entry{st, path, _scanPosition, -1, -1, -1, -1});
  _index.emplace(path.str(), index);
  size_t cur = index;
  size_t parent = 0;
  for (;;) {
    const Path& current = _entries[cur].path;
    bool hasAbove = current.hasRootName() || current.componentCount() >= 4 || current.isAbsolute();
    if (!hasAbove) break;
    Path key = current / Path("..");
    if (key.empty()) break;
    int64_t known = _lookup(key.str());
    if (known >= 0) {
      parent = static_cast<size_t>(known);
      break;
    }
    AssetsStat dir;
    dir.kind = AssetsStat::KIND_DIRECTORY;
    dir.mtime = mtime;
    const size_t made = _entries.size();
    _entries.push_back(Entry{dir, key, _scanPosition, -1, -1, static_cast<int64_t>(cur), static_cast<int64_t>(cur)});
    _index.emplace(key.str(), made);
    _entries[cur].parent = static_cast<int64_t>(made);
    cur = made;
  }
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
  if (!_seekScanPosition("", " in _walk_dir")) return false;
  size_t first = 0;
  int r;
  while ((r = _scanOne("", &first)) == UNZ_OK) {
  }
  return r == UNZ_END_OF_LIST_OF_FILE;
}

AssetsStat AssetsBundleZip::stat(const Path& path) {
  int64_t i = _findFileInfo(path);
  return i < 0 ? AssetsStat() : _entries[static_cast<size_t>(i)].stat;
}

bool AssetsBundleZip::entryPosition(const Path& path, unz64_file_pos* position) {
  int64_t i = _findFileInfo(path);
  if (i < 0 || _entries[static_cast<size_t>(i)].stat.kind != AssetsStat::KIND_FILE) return false;
  *position = _entries[static_cast<size_t>(i)].position;
  return true;
}

template <typename Buffer>
int64_t AssetsBundleZip::_read(const Path& path, uint64_t offset, uint64_t length, Buffer* out) {
  int64_t i = _findFileInfo(path);
  if (i < 0 || offset != 0) return 0;
  const Entry& e = _entries[static_cast<size_t>(i)];
  if (e.stat.kind != AssetsStat::KIND_FILE) return 0;
  uint64_t want = std::min(length, e.stat.size);
  if (out == nullptr) return static_cast<int64_t>(want);
  return zip_read_entry(_zip, e.position, want, out);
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
  if (i < 0 || offset != 0 || out == nullptr) return nullptr;
  const Entry& e = _entries[static_cast<size_t>(i)];
  if (e.stat.kind != AssetsStat::KIND_FILE) return nullptr;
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
