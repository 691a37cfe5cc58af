#include "runtime/file/FileReplacement.h"

#include <unistd.h>

#include <cerrno>

#include "runtime/file/StagingDirectory.h"
#include "scripting/utils/temp_file.h"

namespace FileSystem {

namespace {
// Beside the target, hidden, where the root's staging directory cannot serve it.
constexpr const char* kSiblingPrefix = ".";
}  // namespace

int FileReplacement::begin(ConfinedPath&& target) {
  abandon();
  _target = std::move(target);
  std::string name;
  int staging = _target.root().empty() ? -EINVAL : staging_open(_target.root());
  int dir = -1;
  int fd = -1;
  if (staging_serves(staging, _target.dirfd())) {
    fd = temp_file_create_at(staging, std::string(), &name);
    if (fd >= 0) dir = staging;
  }
  if (fd < 0) {
    fd = _target.createSibling(kSiblingPrefix, &name);
    dir = _target.dirfd();
  }
  int r = fd >= 0 ? _temp.openAt(dir, name) : fd;
  if (fd >= 0 && r < 0) {
    close(fd);
    unlinkat(dir, name.c_str(), 0);
  }
  if (staging >= 0) close(staging);
  if (r < 0) return r;
  _fd = fd;
  return 0;
}

int FileReplacement::commit(uint64_t* replaced, bool replace) {
  *replaced = 0;
  if (_fd < 0 || !_temp.isOpen()) return -EBADF;
  int r = close(_fd) == 0 ? 0 : -errno;
  _fd = -1;
  struct stat st;
  int seen = r == 0 ? _target.lstat(&st) : r;
  if (seen == 0 && S_ISDIR(st.st_mode)) r = -EISDIR;
  if (seen == 0 && !replace) r = -EEXIST;
  if (seen != 0 && seen != -ENOENT) r = seen;
  if (r == 0) r = confined_rename(_temp, _target, replace);
  if (r != 0) {
    abandon();
    return r;
  }
  if (seen == 0 && S_ISREG(st.st_mode)) *replaced = static_cast<uint64_t>(st.st_size);
  _temp = ConfinedPath();
  return 0;
}

void FileReplacement::abandon() {
  if (_fd >= 0) close(_fd);
  _fd = -1;
  if (_temp.isOpen()) _temp.removeEntry(false);
  _temp = ConfinedPath();
}

}  // namespace FileSystem
