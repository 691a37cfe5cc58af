/*
 * Walks, copies and removes trees by recursion, with a ConfinedPath for the entry at each level. A
 * level first reads all names of its directory, then opens each child relative to its parent,
 * looks at it with lstat and acts on its kind. The copy and the removal share one result through
 * the recursion: bytes add up in it, and a nonzero error makes every level return at once. Each
 * level keeps descriptors open until its children are done, so depth costs descriptors as well as
 * stack.
 */
#include "runtime/file/ConfinedTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "runtime/file/FileDescriptorIO.h"
#include "runtime/file/FileStat.h"

namespace FileSystem {

namespace {

uint8_t kindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return FileStat::KIND_FILE;
  if (S_ISDIR(st.st_mode)) return FileStat::KIND_DIRECTORY;
  if (S_ISLNK(st.st_mode)) return FileStat::KIND_LINK;
  return FileStat::KIND_OTHER;
}

// The names in the directory open as fd (which this takes), "." and ".." left out. 0 or -errno.
int namesIn(int fd, std::vector<std::string>* names) {
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    int error = -errno;
    // fdopendir takes the descriptor over only when it succeeds; here it must still be closed,
    // after errno has been saved.
    close(fd);
    return error;
  }
  int error = 0;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // is zeroed before each call.
    errno = 0;
    struct dirent* e = readdir(d);
    if (e == nullptr) {
      error = errno != 0 ? -errno : 0;
      break;
    }
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names->emplace_back(e->d_name);
  }
  // Also closes fd, which the stream owns by now.
  closedir(d);
  return error;
}

// The names of the directory that dir names.
int namesBelow(const ConfinedPath& dir, std::vector<std::string>* names) {
  int fd = dir.openDirectory();
  return fd < 0 ? fd : namesIn(fd, names);
}

// 0 to go on, 1 when the visitor stopped, or -errno.
int walkBelow(const ConfinedPath& dir, const std::string& prefix,
              const std::function<bool(const ConfinedEntry&)>& visit) {
  // The complete list is read before any child is visited, so the stream is closed before
  // descending and a visitor that changes the directory does not disturb the reading.
  std::vector<std::string> names;
  int r = namesBelow(dir, &names);
  if (r < 0) return r;
  for (const std::string& name : names) {
    ConfinedPath child;
    r = child.openBelow(dir, name);
    if (r < 0) return r;
    struct stat st;
    r = child.lstat(&st);
    if (r == -ENOENT) continue;  // gone meanwhile
    if (r < 0) return r;
    uint8_t kind = kindOf(st);
    ConfinedEntry entry{prefix + name, kind, kind == FileStat::KIND_FILE ? static_cast<uint64_t>(st.st_size) : 0};
    // The slash makes the path serve as the prefix one level down: directory "a" holding "b.txt"
    // is reported as "a/", then "a/b.txt".
    if (kind == FileStat::KIND_DIRECTORY) entry.relative.push_back('/');
    if (!visit(entry)) return 1;
    if (kind == FileStat::KIND_DIRECTORY) {
      r = walkBelow(child, entry.relative, visit);
      // Passes on a stop (1) as well as an error; confined_walk turns the 1 into 0, so its caller
      // cannot tell a stopped walk from a finished one.
      if (r != 0) return r;
    }
  }
  return 0;
}

int copyLink(const ConfinedPath& from, const ConfinedPath& to) {
  std::vector<char> target(PATH_MAX + 1);
  ssize_t n = readlinkat(from.dirfd(), from.name().c_str(), target.data(), target.size());
  if (n < 0) return -errno;
  // readlinkat cuts a long target silently and adds no terminator. A completely filled buffer may
  // therefore be a cut one and is refused; any shorter result leaves room for the zero byte.
  if (static_cast<size_t>(n) >= target.size()) return -ENAMETOOLONG;
  target[static_cast<size_t>(n)] = '\0';
  return symlinkat(target.data(), to.dirfd(), to.name().c_str()) == 0 ? 0 : -errno;
}

void copyFileTo(const ConfinedPath& from, const ConfinedPath& to, ConfinedTreeResult* result) {
  int in = from.openFile(O_RDONLY);
  if (in < 0) {
    result->error = in;
    return;
  }
  struct stat st;
  // O_EXCL makes an existing target an error instead of overwriting it. The new file gets
  // openFile's default mode 0600, not the source's mode.
  int out = fstat(in, &st) == 0 ? to.openFile(O_WRONLY | O_CREAT | O_EXCL) : -errno;
  if (out < 0) {
    result->error = out;
    close(in);
    return;
  }
  int error = 0;
  result->bytes += fd_copy_all(out, in, static_cast<uint64_t>(st.st_size), &error);
  // Some file systems report a failed write only at close, so its result counts unless an earlier
  // error is already held.
  if (close(out) != 0 && error == 0) error = -errno;
  close(in);
  result->error = error;
}

void copyTree(const ConfinedPath& from, const ConfinedPath& to, ConfinedTreeResult* result) {
  struct stat st;
  int r = from.lstat(&st);
  if (r < 0) {
    result->error = r;
    return;
  }
  switch (kindOf(st)) {
    case FileStat::KIND_FILE:
      copyFileTo(from, to, result);
      return;
    case FileStat::KIND_LINK:
      result->error = copyLink(from, to);
      return;
    case FileStat::KIND_DIRECTORY:
      break;
    default:
      // Sockets, FIFOs and devices are not copied; meeting one ends the whole copy, and what was
      // made so far stays.
      result->error = -EINVAL;
      return;
  }
  // Made before its contents, which need it as their parent; an existing target ends here with
  // -EEXIST.
  r = to.makeDirectory();
  std::vector<std::string> names;
  if (r == 0) r = namesBelow(from, &names);
  if (r < 0) {
    result->error = r;
    return;
  }
  for (const std::string& name : names) {
    ConfinedPath a, b;
    r = a.openBelow(from, name);
    if (r == 0) r = b.openBelow(to, name);
    if (r < 0) {
      result->error = r;
      return;
    }
    copyTree(a, b, result);
    if (result->error != 0) return;
  }
}

void removeTree(const ConfinedPath& path, ConfinedTreeResult* result) {
  struct stat st;
  int r = path.lstat(&st);
  if (r < 0) {
    result->error = r;
    return;
  }
  if (!S_ISDIR(st.st_mode)) {
    result->error = path.removeEntry(false);
    // The size comes from the lstat made before the removal and is counted only once the entry is
    // gone.
    if (result->error == 0 && S_ISREG(st.st_mode)) result->bytes += static_cast<uint64_t>(st.st_size);
    return;
  }
  std::vector<std::string> names;
  r = namesBelow(path, &names);
  if (r < 0) {
    result->error = r;
    return;
  }
  for (const std::string& name : names) {
    ConfinedPath child;
    r = child.openBelow(path, name);
    if (r < 0) {
      result->error = r;
      return;
    }
    removeTree(child, result);
    if (result->error != 0) return;
  }
  // Comes last, as only an empty directory can be removed; an entry added meanwhile makes it fail.
  result->error = path.removeEntry(true);
}

}  // namespace

int confined_walk(const ConfinedPath& dir, const std::function<bool(const ConfinedEntry&)>& visit) {
  int r = walkBelow(dir, std::string(), visit);
  return r < 0 ? r : 0;
}

ConfinedTreeResult confined_copy_tree(const ConfinedPath& from, const ConfinedPath& to) {
  ConfinedTreeResult result;
  copyTree(from, to, &result);
  return result;
}

ConfinedTreeResult confined_remove_tree(const ConfinedPath& path) {
  ConfinedTreeResult result;
  removeTree(path, &result);
  return result;
}

}  // namespace FileSystem
