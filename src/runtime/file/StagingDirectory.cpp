#include "runtime/file/StagingDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime/file/ConfinedPath.h"

namespace FileSystem {

namespace {

// Names the file-system manager's writes leave there (temp_file_create_at with no prefix).
constexpr const char kStagedPrefix[] = "tmpfile";

int openRoot(const Path& root) {
  int fd;
  do {
    fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd >= 0 ? fd : -errno;
}

}  // namespace

bool staging_is_reserved(std::string_view name) {
  return name == kStagingDirectory;
}

bool staging_in_names(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (staging_is_reserved(name)) return true;
  }
  return false;
}

bool staging_in_path(const Path& path) {
  // Cheap before the split: most paths hold no such name at all.
  if (path.str().find(kStagingDirectory) == std::string::npos) return false;
  for (size_t i = 0; i < path.componentCount(); ++i) {
    if (staging_is_reserved(path.component(i))) return true;
  }
  return false;
}

int staging_open(const Path& root) {
  if (root.empty()) return -EINVAL;
  int dir = openRoot(root);
  if (dir < 0) return dir;
  int fd = confined_open_directory(dir, kStagingDirectory);
  if (fd == -ENOENT) {
    if (mkdirat(dir, kStagingDirectory, 0700) != 0 && errno != EEXIST) {
      fd = -errno;
    } else {
      fd = confined_open_directory(dir, kStagingDirectory);
    }
  }
  close(dir);
  return fd;
}

bool staging_serves(int staging, int directory) {
  // A rename stays within one mount (a bind mount of the same file system included).
  struct statx a, b;
  unsigned mask = STATX_MNT_ID;
  if (staging < 0 || directory < 0 || statx(staging, "", AT_EMPTY_PATH, mask, &a) != 0 ||
      statx(directory, "", AT_EMPTY_PATH, mask, &b) != 0) {
    return false;
  }
  if (a.stx_dev_major != b.stx_dev_major || a.stx_dev_minor != b.stx_dev_minor) return false;
  return (a.stx_mask & b.stx_mask & STATX_MNT_ID) == 0 || a.stx_mnt_id == b.stx_mnt_id;
}

void staging_clear(const Path& root) {
  int dir = openRoot(root);
  if (dir < 0) return;
  int fd = confined_open_directory(dir, kStagingDirectory);
  close(dir);
  if (fd < 0) return;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return;
  }
  std::vector<std::string> leftovers;
  while (struct dirent* e = readdir(d)) {
    if (strncmp(e->d_name, kStagedPrefix, sizeof kStagedPrefix - 1) == 0) leftovers.emplace_back(e->d_name);
  }
  // Files and links only (never followed); anything else there is not the manager's.
  for (const std::string& name : leftovers) unlinkat(dirfd(d), name.c_str(), 0);
  closedir(d);
}

}  // namespace FileSystem
