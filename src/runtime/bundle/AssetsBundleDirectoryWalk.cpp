// Walks over a directory bundle's tree from directory descriptors: each entry is looked at from
// the directory that holds it (fstatat, openat), so a walk costs the same per entry however deep
// the tree is, and at most kOpenDirectories directories are open at a time (one let go is opened
// again from its child's "..", checked to be the same directory). Only a link is looked at by
// its path, to keep to the bundle what it points to inside the root.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/file/FileStat.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/path/PathContainment.h"

namespace {

constexpr size_t kOpenDirectories = 32;

struct Frame {
  int fd = -1;  // -1 while a deeper frame runs and this one was let go
  dev_t dev = 0;
  ino_t ino = 0;
  std::vector<std::string> names;
  size_t next = 0;
  std::string relative;      // below the walked directory: "" or "a/b/"
  bool throughLink = false;  // entered through a link: its ".." is not the frame above
};

// The names of the directory open as fd, "." and ".." and the staging directory left out.
bool readNames(int fd, std::vector<std::string>* names) {
  int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* d = own >= 0 ? fdopendir(own) : nullptr;
  if (d == nullptr) {
    if (own >= 0) close(own);
    return false;
  }
  while (struct dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (FileSystem::staging_is_reserved(e->d_name)) continue;
    names->emplace_back(e->d_name);
  }
  closedir(d);
  return true;
}

AssetsStat assetsStatOf(const struct stat& st) {
  AssetsStat a;
  if (S_ISDIR(st.st_mode)) {
    a.kind = AssetsStat::KIND_DIRECTORY;
  } else if (S_ISREG(st.st_mode)) {
    a.kind = AssetsStat::KIND_FILE;
  }
  a.size = static_cast<uint64_t>(st.st_size);
  a.mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
  return a;
}

bool onDescent(const std::vector<Frame>& frames, const struct stat& st) {
  for (const Frame& f : frames) {
    if (f.dev == st.st_dev && f.ino == st.st_ino) return true;
  }
  return false;
}

}  // namespace

bool AssetsBundleDirectory::walk(const Path& dir, const Visitor& visit) {
  return _walk(dir, false, [&visit](const std::string& relative, const AssetsStat&) { return visit(Path(relative)); });
}

bool AssetsBundleDirectory::walkRecursive(const Path& dir, const Visitor& visit) {
  return _walk(dir, true, [&visit](const std::string& relative, const AssetsStat&) { return visit(Path(relative)); });
}

bool AssetsBundleDirectory::walkRecursiveStats(const Path& dir, const StatVisitor& visit) {
  return _walk(dir, true, visit);
}

bool AssetsBundleDirectory::_walk(const Path& dir, bool recursive, const StatVisitor& visit) {
  Path directory = dir.empty() ? _root : _confined(dir);
  if (directory.empty() || FileStat(_loop, directory).kind != FileStat::KIND_DIRECTORY) return false;
  std::vector<Frame> frames(1);
  struct stat st;
  frames[0].fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (frames[0].fd < 0 || fstat(frames[0].fd, &st) != 0 || !readNames(frames[0].fd, &frames[0].names)) {
    if (frames[0].fd >= 0) close(frames[0].fd);
    return false;
  }
  frames[0].dev = st.st_dev;
  frames[0].ino = st.st_ino;
  bool ok = true;
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.next == f.names.size()) {
      // Done: back to the frame above, opened again from here when it was let go.
      Frame done = std::move(f);
      frames.pop_back();
      if (!frames.empty() && frames.back().fd < 0) {
        Frame& up = frames.back();
        up.fd = openat(done.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (up.fd < 0 || fstat(up.fd, &st) != 0 || st.st_dev != up.dev || st.st_ino != up.ino) ok = false;
      }
      close(done.fd);
      if (!ok) break;
      continue;
    }
    const std::string& name = f.names[f.next++];
    if (fstatat(f.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    const bool link = S_ISLNK(st.st_mode);
    if (link) {
      // Links that point out of the root are not part of the bundle; the others are what they
      // point to.
      Path entry = directory / Path(f.relative + name);
      if (!path_lies_within(_realRoot, path_resolve_real(path_absolute(entry)))) continue;
      if (fstatat(f.fd, name.c_str(), &st, 0) != 0) continue;
    }
    const bool isDirectory = S_ISDIR(st.st_mode);
    std::string relative = f.relative + name;
    if (isDirectory) relative.push_back('/');
    uint8_t answer = visit(relative, assetsStatOf(st));
    if (answer == WALK_STOP) break;
    if (!isDirectory || !recursive || answer != WALK_CONTINUE || onDescent(frames, st)) continue;
    int child = openat(f.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
    struct stat opened;
    if (child < 0) continue;
    Frame next;
    next.fd = child;
    next.dev = st.st_dev;
    next.ino = st.st_ino;
    next.relative = std::move(relative);
    next.throughLink = link;
    // Replaced meanwhile, or unreadable: not walked.
    if (fstat(child, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino ||
        !readNames(child, &next.names)) {
      close(child);
      continue;
    }
    if (frames.size() >= kOpenDirectories && !link) {
      close(f.fd);
      f.fd = -1;
    }
    frames.push_back(std::move(next));
  }
  for (Frame& f : frames) {
    if (f.fd >= 0) close(f.fd);
  }
  return ok;
}
