/*
 * Carries out an unzip plan on disk so that it can be taken back until the end. open finds the
 * target, probe compares the plan with what is there, makeDirectories and stage create directories
 * and temporary files, and commit moves the files into place. finish then deletes the replaced
 * entries, while rollBack removes what was made. The steps share a small cache of directory
 * descriptors and the lists of staged files and made directories, and they keep a pointer to the
 * plan, which must outlive them.
 */
#include "filesystem/UnzipTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "filesystem/UnzipEntryCopy.h"
#include "runtime/file/ConfinedPath.h"
#include "runtime/file/StagingDirectory.h"
#include "scripting/utils/temp_file.h"

namespace vantri {
namespace filesystem {

namespace {

// Hidden beside their targets where the root's staging directory cannot serve them.
constexpr const char* kHiddenPrefix = ".";
constexpr int kInTheWay = 9;  // the manager's code for an entry that meets what it cannot replace
constexpr size_t kCachedDirectories = 32;

void closeFd(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

// lstat of name in dirfd: 0 with *st, or -errno.
int entryStat(int dirfd, const std::string& name, struct stat* st) {
  return fstatat(dirfd, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

}  // namespace

// Only closes descriptors. Staged files and new directories stay on disk unless finish or rollBack
// was called before.
UnzipTree::~UnzipTree() {
  _dropCache();
  closeFd(&_target);
  closeFd(&_parent);
  closeFd(&_staging);
}

int UnzipTree::open(const Path& root, const std::vector<std::string>& names) {
  _dropCache();
  closeFd(&_target);
  closeFd(&_parent);
  closeFd(&_staging);
  int staging = FileSystem::staging_open(root);
  // A missing staging directory is not an error: _staging stays -1 and stage can fall back to
  // hidden files beside their targets.
  if (staging >= 0) _staging = staging;
  if (names.empty()) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    _target = fd;
    return 0;
  }
  FileSystem::ConfinedPath at;
  int r = at.open(root, names, false);
  if (r != 0) return r;
  // A duplicate gives the tree a descriptor of its own, independent of the one in the local
  // ConfinedPath.
  _parent = fcntl(at.dirfd(), F_DUPFD_CLOEXEC, 0);
  if (_parent < 0) return -errno;
  _name = at.name();
  struct stat st;
  r = at.lstat(&st);
  if (r == -ENOENT) return 0;  // made by the extracting stage
  if (r != 0) return r;
  if (S_ISLNK(st.st_mode)) return -ELOOP;
  if (!S_ISDIR(st.st_mode)) return -ENOTDIR;
  r = at.openDirectory();
  if (r < 0) return r;
  _target = r;
  return 0;
}

uint64_t UnzipTree::freeBytes() const {
  struct statvfs st;
  // A target that does not exist yet is measured through its parent. Any failure gives 0, so a
  // size check fails rather than passes.
  int fd = _target >= 0 ? _target : _parent;
  if (fd < 0 || fstatvfs(fd, &st) != 0) return 0;
  uint64_t blocks = static_cast<uint64_t>(st.f_bavail);
  uint64_t size = static_cast<uint64_t>(st.f_frsize);
  return size != 0 && blocks > UINT64_MAX / size ? UINT64_MAX : blocks * size;
}

void UnzipTree::_dropCache() {
  for (auto& [index, fd] : _cached) close(fd);
  _cached.clear();
}

// The descriptor is borrowed from _staging or the cache, so callers must not close it.
int UnzipTree::_holder(const UnzipPlan& plan, const Staged& s) {
  return s.inStaging ? _staging : _directory(plan, plan.files[s.file].directory);
}

int UnzipTree::_openDirectory(const UnzipPlan& plan, size_t directory) {
  if (_target < 0) return -ENOENT;
  int fd = fcntl(_target, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -errno;
  // Opened one name at a time from a duplicate of the target, with each step's descriptor closed
  // once the next is open. The caller owns the result.
  for (const std::string& name : plan.namesOf(directory)) {
    int next = FileSystem::confined_open_directory(fd, name);
    close(fd);
    if (next < 0) return next;
    fd = next;
  }
  return fd;
}

// Returns a descriptor the cache owns, or a negative error. A later call for another directory may
// empty the cache and close it, so it must not be kept across such calls.
int UnzipTree::_directory(const UnzipPlan& plan, size_t directory) {
  auto it = _cached.find(directory);
  if (it != _cached.end()) return it->second;
  // Archives list their files folder by folder or in turns over a few: some are kept open, never
  // many (the process's descriptors are shared).
  if (_cached.size() >= kCachedDirectories) _dropCache();
  int fd = _openDirectory(plan, directory);
  if (fd < 0) return fd;
  _cached.emplace(directory, fd);
  return fd;
}

// Returns 0, kInTheWay when something cannot be replaced, or -1 on an error or a stop. Sizes are
// added to *replaced, which the caller must have set. Replaced links add nothing.
int UnzipTree::probe(UnzipPlan* plan, uint64_t* replaced, const std::atomic<bool>& stop) {
  auto& dirs = plan->directories;
  dirs[0].exists = targetExists();
  struct stat st;
  for (size_t d = 1; d < dirs.size(); ++d) {
    if (stop.load(std::memory_order_relaxed)) return -1;
    dirs[d].exists = false;
    // Parents come first in the plan, so their state is already known; nothing can exist below a
    // missing one.
    if (!dirs[dirs[d].parent].exists) continue;
    int fd = _directory(*plan, dirs[d].parent);
    if (fd < 0) return -1;
    int r = entryStat(fd, dirs[d].name, &st);
    if (r == -ENOENT) continue;
    if (r != 0) return -1;
    if (!S_ISDIR(st.st_mode)) return kInTheWay;
    dirs[d].exists = true;
  }
  for (const UnzipFile& f : plan->files) {
    if (stop.load(std::memory_order_relaxed)) return -1;
    if (!dirs[f.directory].exists) continue;
    int fd = _directory(*plan, f.directory);
    if (fd < 0) return -1;
    int r = entryStat(fd, f.name, &st);
    if (r == -ENOENT) continue;
    if (r != 0) return -1;
    if (S_ISREG(st.st_mode)) {
      *replaced += static_cast<uint64_t>(st.st_size);
    } else if (!S_ISLNK(st.st_mode)) {
      return kInTheWay;  // a directory, or a special file
    }
  }
  return 0;
}

int UnzipTree::makeDirectories(const UnzipPlan& plan) {
  _plan = &plan;
  struct stat st;
  if (_target < 0) {
    if (_parent < 0) return -ENOENT;
    if (mkdirat(_parent, _name.c_str(), 0777) == 0) {
      // Remembered only when this call made the directory, so that rollBack leaves one made by
      // someone else alone.
      _madeTarget = true;
    } else {
      // Saved before entryStat can overwrite errno. A link found under the name is refused,
      // because entryStat does not follow it.
      int error = errno;
      if (error != EEXIST) return -error;
      if (entryStat(_parent, _name, &st) != 0 || !S_ISDIR(st.st_mode)) return -EEXIST;
    }
    int fd = FileSystem::confined_open_directory(_parent, _name);
    if (fd < 0) return fd;
    _target = fd;
  }
  for (size_t d = 1; d < plan.directories.size(); ++d) {
    if (plan.directories[d].exists) continue;
    int fd = _directory(plan, plan.directories[d].parent);
    if (fd < 0) return fd;
    const std::string& name = plan.directories[d].name;
    if (mkdirat(fd, name.c_str(), 0777) == 0) {
      // Recorded in plan order, parents first; rollBack goes backwards to remove children before
      // parents.
      _made.push_back(d);
      continue;
    }
    // Made meanwhile by someone else: used, never removed.
    int error = errno;
    if (error != EEXIST) return -error;
    if (entryStat(fd, name, &st) != 0 || !S_ISDIR(st.st_mode)) return -EEXIST;
  }
  return 0;
}

// Copies one file to a temporary name and leaves its target untouched. Returns 0, 1 when stopped,
// or -1 on failure.
int UnzipTree::stage(uv_loop_t* loop, const UnzipPlan& plan, size_t file, ZipArchive& zip,
                     const std::atomic<bool>& stop) {
  _plan = &plan;
  const UnzipFile& f = plan.files[file];
  int fd = _directory(plan, f.directory);
  if (fd < 0) return -1;
  std::string temp;
  int out = -1;
  bool inStaging = false;
  auto served = _servedDirectories.find(f.directory);
  // The answer is kept per directory, so files sharing a folder ask staging_serves once.
  if (served == _servedDirectories.end()) {
    served = _servedDirectories.emplace(f.directory, FileSystem::staging_serves(_staging, fd)).first;
  }
  if (served->second) {
    out = temp_file_create_at(_staging, std::string(), &temp);
    inStaging = out >= 0;
  }
  // Reached when staging does not serve this directory and also when creating the file there
  // failed.
  if (out < 0) {
    FileSystem::ConfinedPath at;
    if (at.openAt(fd, f.name) != 0) return -1;
    out = at.createSibling(kHiddenPrefix, &temp);
  }
  if (out < 0) return -1;
  // Recorded before the copy, so that rollBack also removes a file left half written.
  _staged.push_back(Staged{file, temp, std::string(), false, inStaging});
  uint64_t written = 0;
  CopyZipEntryResult r = copyZipEntry(loop, zip.handle(), f.position, f.size, out, stop, &written);
  _written += written;
  // close comes first in the condition so that it runs whatever the copy returned; its failure
  // turns a good copy into a failed one.
  if (close(out) != 0 && r == COPY_ZIP_ENTRY_OK) return -1;
  return r == COPY_ZIP_ENTRY_OK ? 0 : r == COPY_ZIP_ENTRY_STOPPED ? 1 : -1;
}

int UnzipTree::_commitOne(const UnzipPlan& plan, Staged& s) {
  const UnzipFile& f = plan.files[s.file];
  int fd = _directory(plan, f.directory);
  if (fd < 0) return fd;
  // A file staged beside its target asks for the same directory index again, which is a cache hit
  // and so cannot close fd.
  int holder = _holder(plan, s);
  if (holder < 0) return holder;
  FileSystem::ConfinedPath target, temp;
  int r = target.openAt(fd, f.name);
  if (r == 0) r = temp.openAt(holder, s.temp);
  if (r != 0) return r;
  struct stat st;
  r = target.lstat(&st);
  // Nothing to replace: backup stays empty, which tells _undoOne to delete the new file instead of
  // restoring an old one.
  if (r == -ENOENT) {
    r = FileSystem::confined_rename(temp, target, false);
    s.placed = r == 0;
    return r;
  }
  if (r != 0) return r;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return -EISDIR;
  // The old entry goes to the staged file's name in the same step; a directory that took its
  // place meanwhile is put back.
  r = FileSystem::confined_exchange(temp, target);
  if (r == 0) {
    if (temp.lstat(&st) == 0 && S_ISDIR(st.st_mode)) {
      FileSystem::confined_exchange(temp, target);
      return -EISDIR;
    }
    // After the exchange the temporary name holds the old entry, so it becomes the backup.
    s.backup = s.temp;
    s.placed = true;
    return 0;
  }
  if (r != -EINVAL && r != -ENOSYS) return r;
  // No exchange on this file system: the old entry is moved aside first.
  FileSystem::ConfinedPath aside;
  std::string name = (s.inStaging ? std::string() : std::string(kHiddenPrefix)) + make_temp_file_name();
  r = aside.openAt(holder, name);
  if (r == 0) r = FileSystem::confined_rename(target, aside, false);
  if (r != 0) return r;
  if (aside.lstat(&st) == 0 && S_ISDIR(st.st_mode)) {
    FileSystem::confined_rename(aside, target, false);
    return -EISDIR;
  }
  // If this second rename fails, the old entry is moved back and placed stays false, so the staged
  // file is still rollBack's to remove.
  r = FileSystem::confined_rename(temp, target, false);
  if (r != 0) {
    FileSystem::confined_rename(aside, target, false);
    return r;
  }
  s.backup = name;
  s.placed = true;
  return 0;
}

void UnzipTree::_undoOne(const UnzipPlan& plan, Staged& s) {
  const UnzipFile& f = plan.files[s.file];
  int fd = _directory(plan, f.directory);
  FileSystem::ConfinedPath target, backup;
  if (fd < 0 || target.openAt(fd, f.name) != 0) return;
  int holder = _holder(plan, s);
  // Without a backup the target name was free before, so removing the file restores that state;
  // otherwise the old entry is renamed over the new one.
  if (s.backup.empty()) {
    target.removeEntry(false);
  } else if (holder >= 0 && backup.openAt(holder, s.backup) == 0) {
    FileSystem::confined_rename(backup, target, true);
  }
  s.placed = false;
  s.backup.clear();
}

int UnzipTree::commit(const UnzipPlan& plan) {
  _plan = &plan;
  for (size_t i = 0; i < _staged.size(); ++i) {
    int r = _commitOne(plan, _staged[i]);
    if (r == 0) continue;
    // The failing entry is left unplaced by _commitOne, so only earlier ones are undone, newest
    // first: a failure at index 2 undoes 1, then 0.
    for (size_t j = i; j-- > 0;) _undoOne(plan, _staged[j]);
    return r;
  }
  return 0;
}

// To be called after a successful commit, as it deletes the backups an undo would need. The result
// counts only regular files actually removed.
uint64_t UnzipTree::finish() {
  uint64_t freed = 0;
  for (const Staged& s : _staged) {
    if (!s.placed || s.backup.empty()) continue;
    int fd = _holder(*_plan, s);
    FileSystem::ConfinedPath backup;
    struct stat st;
    if (fd < 0 || backup.openAt(fd, s.backup) != 0 || backup.lstat(&st) != 0) continue;
    if (backup.removeEntry(false) == 0 && S_ISREG(st.st_mode)) freed += static_cast<uint64_t>(st.st_size);
  }
  // Forgetting the lists makes the result final: a later rollBack finds nothing to remove.
  _staged.clear();
  _made.clear();
  _madeTarget = false;
  return freed;
}

void UnzipTree::rollBack() {
  if (_plan != nullptr) {
    for (size_t i = _staged.size(); i-- > 0;) {
      const Staged& s = _staged[i];
      // The temporary name of a placed file may now hold the old entry, its only copy, so it must
      // not be removed.
      if (s.placed) continue;
      int fd = _holder(*_plan, s);
      FileSystem::ConfinedPath temp;
      if (fd >= 0 && temp.openAt(fd, s.temp) == 0) temp.removeEntry(false);
    }
    for (size_t i = _made.size(); i-- > 0;) {
      const UnzipDirectory& d = _plan->directories[_made[i]];
      int fd = _directory(*_plan, d.parent);
      // Removes only an empty directory, so one that has received someone else's files stays.
      if (fd >= 0) unlinkat(fd, d.name.c_str(), AT_REMOVEDIR);
    }
  }
  _staged.clear();
  _made.clear();
  _dropCache();
  if (_madeTarget) {
    // The target goes last, after everything made inside it, and its descriptor is closed before
    // the removal.
    closeFd(&_target);
    unlinkat(_parent, _name.c_str(), AT_REMOVEDIR);
    _madeTarget = false;
  }
}

}  // namespace filesystem
}  // namespace vantri
