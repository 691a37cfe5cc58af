/*
 * Creates scratch directories, writes files into them and deletes whole trees. Deletion is a
 * mutual recursion: one function handles a single name, the other empties an open directory, and
 * every level below the top is reached through its parent's descriptor rather than a rebuilt path.
 * A TempDir's only state is its path, and an empty path means it owns nothing; moves, repeated
 * removal and the destructor rely on that.
 */
#include "support/common/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vantri_test {

namespace {

bool removeAt(int parent, const char* name);

// Removes every entry of the directory open as `fd`, and closes it.
bool removeEntries(int fd) {
  // On success the stream takes over `fd` and closedir closes it; on failure it is still ours to
  // close.
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return false;
  }
  // Names are gathered before anything is deleted, because what readdir returns for entries
  // removed during a scan is unspecified.
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  }
  bool ok = true;
  // removeAt stands left of the &&, so one failure does not stop the remaining entries from being
  // tried.
  for (const std::string& n : names) ok = removeAt(dirfd(d), n.c_str()) && ok;
  closedir(d);
  return ok;
}

// Removes `name` in the directory `parent` (AT_FDCWD for a path): a link or file by unlinking
// it, a directory by opening it without following links and emptying it first.
bool removeAt(int parent, const char* name) {
  struct stat st;
  if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(parent, name, 0) == 0 || errno == ENOENT;
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // Listing a directory and unlinking its entries need owner rwx: mode 0555 becomes 0755 here.
  if ((st.st_mode & S_IRWXU) != S_IRWXU) fchmodat(parent, name, (st.st_mode & 07777) | S_IRWXU, 0);
  int fd = openat(parent, name, flags);
  if (fd < 0) return false;
  bool emptied = removeEntries(fd);
  return unlinkat(parent, name, AT_REMOVEDIR) == 0 && emptied;
}

}  // namespace

std::string systemTempDir() {
  const char* env = std::getenv("TMPDIR");
  return env != nullptr && env[0] != '\0' ? env : "/tmp";
}

bool makeDirs(const std::string& path) {
  // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
    std::string part = path.substr(0, at);
    if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (at == std::string::npos) break;
  }
  // EEXIST is also what mkdir gives for a plain file, so the final type is checked.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeTree(const std::string& path) {
  return path.empty() || removeAt(AT_FDCWD, path.c_str());
}

std::string otherFileSystemDir() {
  const char* candidate = "/dev/shm";
  struct stat a, b;
  if (stat(candidate, &a) != 0 || !S_ISDIR(a.st_mode) || access(candidate, W_OK) != 0) return std::string();
  if (stat(systemTempDir().c_str(), &b) != 0 || a.st_dev == b.st_dev) return std::string();
  return candidate;
}

TempDir::TempDir(const std::string& tag) : TempDir(tag, systemTempDir()) {}

TempDir::TempDir(const std::string& tag, const std::string& base) {
  std::string name = base + "/vantri-" + tag + "-XXXXXX";
  // mkdtemp replaces the X's in place, so `name` holds the real directory from here on.
  if (mkdtemp(&name[0]) == nullptr) throw std::runtime_error("mkdtemp " + name + ": " + std::strerror(errno));
  char real[PATH_MAX];
  if (realpath(name.c_str(), real) == nullptr) {
    // rmdir may overwrite errno. The directory is removed here since no destructor runs after this
    // throw.
    int err = errno;
    rmdir(name.c_str());
    throw std::runtime_error("realpath " + name + ": " + std::strerror(err));
  }
  path_ = real;
}

TempDir::~TempDir() {
  // remove() clears path_ even when it fails, so the message needs a copy.
  std::string was = path_;
  if (!remove()) std::fprintf(stderr, "could not remove the temporary directory %s\n", was.c_str());
}

TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, std::string())) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::exchange(other.path_, std::string());
  }
  return *this;
}

bool TempDir::write(const std::string& rel, const std::string& content) const {
  std::string path = file(rel);
  if (!makeDirs(path.substr(0, path.rfind('/')))) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return bool(out.flush());
}

bool TempDir::remove() {
  if (path_.empty()) return true;
  bool ok = removeTree(path_);
  path_.clear();
  return ok;
}

}  // namespace vantri_test
