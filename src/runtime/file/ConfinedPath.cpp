/*
 * Gives access to an entry below a root by keeping the parent directory's descriptor and the last
 * name, so later calls resolve just that one name. The open functions fill this state: one walks
 * down from the root, the others duplicate or open a directory from an existing descriptor. Each
 * begins by closing what the object held, and the entry operations answer -EBADF until one has
 * succeeded. The free functions at the end rename or swap two such entries, or open a child
 * directory from a bare descriptor.
 */
#include "runtime/file/ConfinedPath.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "runtime/path/PathContainment.h"
#include "scripting/utils/temp_file.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace FileSystem {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// A name that stays in its directory: not empty, not "." or "..", no separator.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Opens name below dir as a directory, never through a link; makes it first when create is set
// and it is missing. Descriptor or -errno.
int openChild(int dir, const std::string& name, bool create) {
  for (;;) {
    int fd = openat(dir, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno != ENOENT || !create) return -errno;
    // EEXIST means another process made the entry first, which is as good; the next openat decides
    // whether it is a directory. With create now false, a second ENOENT is returned instead of
    // looping.
    if (mkdirat(dir, name.c_str(), 0777) != 0 && errno != EEXIST) return -errno;
    create = false;  // made (or made meanwhile by someone else): opened once more, no further try
  }
}

int renameNoReplace(const ConfinedPath& from, const ConfinedPath& to) {
#ifdef SYS_renameat2
  if (syscall(SYS_renameat2, from.dirfd(), from.name().c_str(), to.dirfd(), to.name().c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  // ENOSYS comes from a kernel without the call, EINVAL from a file system without the flag; these
  // two go on to the two-step way. Any other error, -EEXIST included, is the answer.
  if (errno != ENOSYS && errno != EINVAL) return -errno;
#endif
  // No exclusive rename here: the check and the rename are two steps.
  struct stat st;
  if (to.lstat(&st) == 0) return -EEXIST;
  return renameat(from.dirfd(), from.name().c_str(), to.dirfd(), to.name().c_str()) == 0 ? 0 : -errno;
}

}  // namespace

bool confined_names(const Path& root, const Path& path, std::vector<std::string>* names) {
  if (!path_lies_within(root, path)) return false;
  size_t skip = root.componentCount();
  if (root.last().empty()) --skip;  // root's trailing separator is no name of path
  // Cleared only after the containment test, so a false result leaves the caller's list as it was.
  names->clear();
  for (size_t i = skip; i < path.componentCount(); ++i) {
    std::string_view c = path.component(i);
    // Empty components, such as the one a trailing separator leaves, are dropped because an empty
    // name would later be refused.
    if (!c.empty()) names->emplace_back(c);
  }
  return true;
}

ConfinedPath::~ConfinedPath() {
  _close();
}

ConfinedPath::ConfinedPath(ConfinedPath&& other) noexcept
    : _dirfd(std::exchange(other._dirfd, -1)),
      _name(std::move(other._name)),
      _root(std::move(other._root)),
      _names(std::move(other._names)) {}

ConfinedPath& ConfinedPath::operator=(ConfinedPath&& other) noexcept {
  if (this != &other) {
    _close();
    _dirfd = std::exchange(other._dirfd, -1);
    _name = std::move(other._name);
    _root = std::move(other._root);
    _names = std::move(other._names);
  }
  return *this;
}

void ConfinedPath::_close() {
  if (_dirfd >= 0) ::close(_dirfd);
  _dirfd = -1;
}

int ConfinedPath::open(const Path& root, const std::vector<std::string>& names, bool createParents) {
  _close();
  // Root and names are stored before the checks and stay set when opening fails; isOpen tells
  // whether the object is usable.
  _root = root;
  _names = names;
  _name.clear();
  if (names.empty()) return -EPERM;
  for (const std::string& n : names) {
    if (!plainName(n)) return -EINVAL;
  }
  int fd = ::open(root.c_str(), kDirectoryFlags);
  if (fd < 0) return -errno;
  // Stops before the last name: {"save", "slot1.json"} opens "save" and keeps "slot1.json" as the
  // entry. With a single name the loop does not run and the root's own descriptor is kept. At each
  // step the parent is closed once the child has been tried, so one descriptor remains.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    int child = openChild(fd, names[i], createParents);
    ::close(fd);
    if (child < 0) return child;
    fd = child;
  }
  _dirfd = fd;
  _name = names.back();
  return 0;
}

int ConfinedPath::openSibling(const ConfinedPath& beside, const std::string& name) {
  // Closing comes first, so beside must be a different object; passing this one would find it
  // closed and give -EINVAL.
  _close();
  if (!beside.isOpen() || !plainName(name)) return -EINVAL;
  // A duplicate lets each object close its own descriptor, in whatever order they are destroyed.
  int fd = fcntl(beside._dirfd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -errno;
  _dirfd = fd;
  _name = name;
  _root = beside._root;
  _names = beside._names;
  _names.back() = name;
  return 0;
}

int ConfinedPath::openBelow(const ConfinedPath& directory, const std::string& name) {
  _close();
  if (!plainName(name)) return -EINVAL;
  int fd = directory.openDirectory();
  if (fd < 0) return fd;
  _dirfd = fd;
  _name = name;
  _root = directory._root;
  _names = directory._names;
  _names.push_back(name);
  return 0;
}

int ConfinedPath::openAt(int dirfd, const std::string& name) {
  _close();
  _root = Path();
  _names.clear();
  if (dirfd < 0 || !plainName(name)) return -EINVAL;
  int fd = fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return -errno;
  _dirfd = fd;
  _name = name;
  return 0;
}

int ConfinedPath::lstat(struct stat* out) const {
  if (!isOpen()) return -EBADF;
  return fstatat(_dirfd, _name.c_str(), out, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int ConfinedPath::openFile(int flags, mode_t mode) const {
  if (!isOpen()) return -EBADF;
  struct stat st;
  int seen = lstat(&st);
  // Checked before opening because opening a FIFO or a device can itself block or have effects. A
  // missing entry passes, since flags may contain O_CREAT.
  if (seen == 0 && !S_ISREG(st.st_mode)) return S_ISLNK(st.st_mode) ? -ELOOP : -EINVAL;
  if (seen != 0 && seen != -ENOENT) return seen;
  int fd;
  do {
    // O_NONBLOCK: should something else be swapped in meanwhile, opening it does not wait.
    fd = openat(_dirfd, _name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  // The entry may have changed since the lstat; fstat looks at what was really opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -EINVAL;
  }
  // O_NONBLOCK was wanted for the opening alone; the caller gets a descriptor in blocking mode.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int ConfinedPath::makeDirectory(mode_t mode) const {
  if (!isOpen()) return -EBADF;
  return mkdirat(_dirfd, _name.c_str(), mode) == 0 ? 0 : -errno;
}

int ConfinedPath::removeEntry(bool directory) const {
  if (!isOpen()) return -EBADF;
  // AT_REMOVEDIR makes unlinkat act as rmdir, which refuses a directory that still has entries.
  return unlinkat(_dirfd, _name.c_str(), directory ? AT_REMOVEDIR : 0) == 0 ? 0 : -errno;
}

int ConfinedPath::createSibling(const std::string& prefix, std::string* name) const {
  if (!isOpen()) return -EBADF;
  return temp_file_create_at(_dirfd, prefix, name);
}

int ConfinedPath::openDirectory() const {
  if (!isOpen()) return -EBADF;
  return openChild(_dirfd, _name, false);
}

int confined_rename(const ConfinedPath& from, const ConfinedPath& to, bool replace) {
  if (!from.isOpen() || !to.isOpen()) return -EBADF;
  if (!replace) return renameNoReplace(from, to);
  return renameat(from.dirfd(), from.name().c_str(), to.dirfd(), to.name().c_str()) == 0 ? 0 : -errno;
}

int confined_exchange(const ConfinedPath& a, const ConfinedPath& b) {
  if (!a.isOpen() || !b.isOpen()) return -EBADF;
#ifdef SYS_renameat2
  return syscall(SYS_renameat2, a.dirfd(), a.name().c_str(), b.dirfd(), b.name().c_str(), RENAME_EXCHANGE) == 0
             ? 0
             : -errno;
#else
  return -ENOSYS;
#endif
}

int confined_open_directory(int dirfd, const std::string& name) {
  if (!plainName(name)) return -EINVAL;
  // The descriptor returned is the caller's to close; dirfd stays open.
  return openChild(dirfd, name, false);
}

}  // namespace FileSystem
