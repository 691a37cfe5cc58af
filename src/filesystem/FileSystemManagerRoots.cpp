// FileSystemManager: where paths may lead (confinement by components on the real path) and the
// storage quota of the user root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <limits>
#include <string_view>

#include "filesystem/FileSystemManager.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/path/PathContainment.h"
#include "scripting/utils/string_affix.h"

namespace {

// Paths with a root name are kept apart: isReadable matches them against the bundles' mount
// prefixes, and no write goes to them.
bool isPlainAbsolute(const Path& p) {
  return p.isAbsolute() && !p.hasRootName();
}

// The names a root has (its trailing separator is none).
size_t nameCount(const Path& root) {
  return root.componentCount() - (root.last().empty() ? 1 : 0);
}

}  // namespace

// Counts one separator per name and ignores those at the root's end: "/data/" with {"a", "bc"}
// gives 5 + 2 + 3 = 10, the length of "/data/a/bc".
size_t FileSystemManager::realLength(const Path& root, const std::vector<std::string>& names) {
  std::string_view text = root.str();
  while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  size_t length = text.size();
  for (const std::string& name : names) length += 1 + name.size();
  return length;
}

namespace {

// Callers add up in 128 bits, where a few 64-bit values cannot overflow, and come back through
// this clamp, so a total stops at the limit instead of wrapping.
int64_t saturated(__int128 v) {
  if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

// Resolved once per directory text and then kept, so a link changed later is not noticed here. The
// result may be empty, which callers have to test before using it.
const Path& FileSystemManager::_realDirectoryOf(const AssetsBundle* bundle) {
  Path directory = bundle->rootWithSubRoot();
  auto it = _realDirectories.find(directory.str());
  if (it == _realDirectories.end()) {
    it = _realDirectories.emplace(directory.str(), path_resolve_real(path_absolute(directory))).first;
  }
  return it->second;
}

bool FileSystemManager::_servedByMountPrefix(const Path& path) const {
  for (const AssetsBundle* b : _bundles->bundles()) {
    const std::string& prefix = b->mountPrefix().str();
    // An empty prefix is skipped, as every path starts with it.
    if (!prefix.empty() && string_starts_with(path.str(), prefix)) return true;
  }
  return false;
}

bool FileSystemManager::isReadable(const Path& path) {
  if (path.empty() || _bundles == nullptr) return false;
  // Relative paths: every bundle keeps them inside itself.
  if (!path.isAbsolute() && !path.hasRootName()) return true;
  if (path.hasRootName()) return _servedByMountPrefix(path);
  // Lexically inside a bundle's directory: that bundle resolves the links on every access and
  // serves nothing outside its real directory. Otherwise the real path decides.
  for (const AssetsBundle* b : _bundles->bundles()) {
    if (path_lies_within(b->rootWithSubRoot(), path)) return true;
  }
  Path real = path_resolve_real(path);
  // A path that cannot be resolved has no known place, so it is refused.
  if (real.empty()) return false;
  for (const AssetsBundle* b : _bundles->bundles()) {
    const Path& directory = _realDirectoryOf(b);
    if (!directory.empty() && path_lies_within(directory, real)) return true;
  }
  return false;
}

// Unlike isReadable, only the resolved path counts here: a link below a root that leads elsewhere
// is not writable.
bool FileSystemManager::isWritable(const Path& path) const {
  if (!isPlainAbsolute(path)) return false;
  Path real = path_resolve_real(path);
  if (real.empty()) return false;
  // Below a root, the staging directory is no place of the game's.
  for (const Path* root : {&_realUserRoot, &_realTempRoot}) {
    std::vector<std::string> names;
    if (!root->empty() && FileSystem::confined_names(*root, real, &names)) {
      // The first root that holds the path decides, the user root before the temporary one; a path
      // in its staging directory is refused without trying the other.
      return !FileSystem::staging_in_names(names);
    }
  }
  return false;
}

// Compares resolved paths only. _writesUnderUser instead goes through _locateWrite and so also
// says no to what may not be written.
bool FileSystemManager::isUnderUserRoot(const Path& path) const {
  if (_realUserRoot.empty() || !isPlainAbsolute(path)) return false;
  Path real = path_resolve_real(path);
  return !real.empty() && path_lies_within(_realUserRoot, real);
}

// Only asks and changes nothing. With 100 used and a limit of 120, adding 30 and freeing 10 gives
// exactly 120 and is allowed.
bool FileSystemManager::_quotaAllows(int64_t added, int64_t freed) const {
  __int128 next = static_cast<__int128>(_storageUsed) + added - freed;
  return next <= _storageLimit;
}

void FileSystemManager::_addStorageUsed(int64_t delta) {
  _storageUsed = saturated(static_cast<__int128>(_storageUsed) + delta);
}

// The bytes count as used from now on, so other requests cannot be granted the same room before
// this one has written. Calls add up in _reservation, which is what _handBack returns.
bool FileSystemManager::_reserve(FSMRequest* request, int64_t bytes) {
  if (!_quotaAllows(bytes, 0)) return false;
  _addStorageUsed(bytes);
  request->_reservation = saturated(static_cast<__int128>(request->_reservation) + bytes);
  return true;
}

void FileSystemManager::_handBack(FSMRequest* request) {
  if (request->_reservation == 0) return;
  _storageUsed = saturated(static_cast<__int128>(_storageUsed) - request->_reservation);
  // Cleared so that a second call for the same request returns nothing twice.
  request->_reservation = 0;
}

// Leaves kept counted and returns the rest: of 100 reserved with 70 kept, 30 go back. With 120
// kept the rest is -20, and handing that back raises the used storage by 20.
void FileSystemManager::_settle(FSMRequest* request, int64_t kept) {
  request->_reservation = saturated(static_cast<__int128>(request->_reservation) - kept);
  _handBack(request);
}

// The length test uses >= because PATH_MAX includes the terminating null. out may already be
// filled when this fails, so callers go by the code.
FileSystemManager::FSM_ERROR_CODE FileSystemManager::_locateWrite(const Path& path, WriteLocation* out,
                                                                  bool rootToo) const {
  FSM_ERROR_CODE code = _locate(path, out, rootToo);
  // A path the system cannot name is never made (nothing could reach it later).
  if (code == FSM_OK && realLength(out->root, out->names) >= PATH_MAX) return FSM_ERROR_UNKNOWN;
  return code;
}

// Matches the path as written, without resolving it, against each root in its given and its real
// spelling, but always hands out the real root. If /d is a link to /r/u, then /d/x becomes root
// /r/u with the names {"x"}.
FileSystemManager::FSM_ERROR_CODE FileSystemManager::_locate(const Path& path, WriteLocation* out,
                                                             bool rootToo) const {
  if (!isPlainAbsolute(path)) return FSM_ERROR_PERMISSION_DENIED;
  struct Root {
    const Path* lexical;
    const Path* real;
    bool user;
  } roots[] = {{&_user.directory, &_realUserRoot, true},
               {&_realUserRoot, &_realUserRoot, true},
               {&_temp.directory, &_realTempRoot, false},
               {&_realTempRoot, &_realTempRoot, false}};
  // The deepest root that holds the path decides, should one lie inside the other.
  const Root* best = nullptr;
  std::vector<std::string> names;
  for (const Root& r : roots) {
    if (r.real->empty() || r.lexical->empty()) continue;
    // With the user root /a/b and the temporary directory /a/b/t, the path /a/b/t/f lies below
    // both; the deeper one wins, so the file does not count towards the quota. On a tie the
    // earlier row stays.
    if (best != nullptr && nameCount(*r.lexical) <= nameCount(*best->lexical)) continue;
    std::vector<std::string> below;
    if (!FileSystem::confined_names(*r.lexical, path, &below)) continue;
    best = &r;
    names = std::move(below);
  }
  // No names means the root itself, which is accepted only when the caller asks with rootToo.
  if (best == nullptr || (names.empty() && !rootToo) || FileSystem::staging_in_names(names)) {
    return FSM_ERROR_PERMISSION_DENIED;
  }
  out->root = *best->real;
  out->names = std::move(names);
  out->underUser = best->user;
  return FSM_OK;
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_openWrite(const WriteLocation& where, bool createParents,
                                                                FileSystem::ConfinedPath* out) const {
  int r = out->open(where.root, where.names, createParents);
  if (r == 0) return FSM_OK;
  if (r == -ENOENT) return FSM_ERROR_NOT_FOUND;
  if (r == -EPERM || r == -EACCES) return FSM_ERROR_PERMISSION_DENIED;
  return FSM_ERROR_UNKNOWN;
}

// Locates and opens in one step. underUser may be null; otherwise it is set in every case, and to
// false on failure, so no caller charges the quota for a path that did not open.
FileSystemManager::FSM_ERROR_CODE FileSystemManager::_openWritePath(const Path& path, bool createParents,
                                                                    FileSystem::ConfinedPath* out,
                                                                    bool* underUser) const {
  WriteLocation where;
  FSM_ERROR_CODE code = _locateWrite(path, &where);
  if (code == FSM_OK) code = _openWrite(where, createParents, out);
  if (underUser != nullptr) *underUser = code == FSM_OK && where.underUser;
  return code;
}

// Opens nothing, so it says where a write would count, not that the write would succeed.
bool FileSystemManager::_writesUnderUser(const Path& path) const {
  WriteLocation where;
  return _locateWrite(path, &where) == FSM_OK && where.underUser;
}

// Returns a descriptor the caller has to close, or a negative errno. The resolved path must lie in
// the bundle's real directory, so a link leading out of it gives -EACCES.
int FileSystemManager::_openSource(const AssetsBundleList::Entry& entry) {
  const Path& directory = _realDirectoryOf(entry.bundle);
  Path real = path_resolve_real(path_absolute(entry.bundle->rootWithSubRoot() / entry.pathInBundle));
  if (directory.empty() || real.empty() || !path_lies_within(directory, real)) return -EACCES;
  int fd;
  do {
    // The path was resolved above, so a link at its end now has come since and O_NOFOLLOW makes
    // the open fail. O_NONBLOCK keeps the open from waiting on a pipe, which the check below then
    // turns away.
    fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -EINVAL;
  }
  return fd;
}
