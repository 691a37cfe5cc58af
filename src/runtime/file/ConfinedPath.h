// Link-safe access to a path below a trusted directory, for everything that writes, renames or
// removes under the user-data and temporary directories.
//   FileSystem::ConfinedPath target;
//   if (target.open(Path("/data/user"), {"save", "slot1.json"}, false) == 0) {
//     int fd = target.openFile(O_WRONLY | O_CREAT | O_TRUNC);      // never through a link
//     ...
//   }
// The root is opened as it stands (the configuration's own links above it are trusted); every
// name between it and the last one is then opened from the one before with O_NOFOLLOW and
// O_DIRECTORY, so a link anywhere below the root, planted beforehand or swapped in meanwhile,
// is never traversed. The last name is handled only by calls that never follow it (fstatat with
// AT_SYMLINK_NOFOLLOW, openat with O_NOFOLLOW, mkdirat, unlinkat, renameat2): a link there is
// seen, renamed and removed as a link and never written through. Results are 0 (or a
// descriptor) or a negative errno. A ConfinedPath owns its parent's descriptor; it may be moved
// to and used on another thread, one thread at a time.
#ifndef VANTRI_RUNTIME_FILE_CONFINED_PATH_H
#define VANTRI_RUNTIME_FILE_CONFINED_PATH_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "runtime/path/Path.h"

namespace FileSystem {

// The names of path below root (both absolute, normalised), a trailing separator dropped: empty
// for root itself; false when path does not lie within root by components.
bool confined_names(const Path& root, const Path& path, std::vector<std::string>* names);

class ConfinedPath {
 public:
  ConfinedPath() = default;
  ~ConfinedPath();
  ConfinedPath(ConfinedPath&& other) noexcept;
  ConfinedPath& operator=(ConfinedPath&& other) noexcept;
  ConfinedPath(const ConfinedPath&) = delete;
  ConfinedPath& operator=(const ConfinedPath&) = delete;

  // Opens the parent of root/names... link-safely. createParents makes the missing directories
  // on the way (mode 0777). -EPERM for no names (the root itself is not an entry below it),
  // -ENOTDIR for a link or a file in the way, -ENOENT for a missing directory.
  int open(const Path& root, const std::vector<std::string>& names, bool createParents);
  // The same directory with another last name (an entry beside this one).
  int openSibling(const ConfinedPath& beside, const std::string& name);
  // The entry name inside the directory that directory names (one level down).
  int openBelow(const ConfinedPath& directory, const std::string& name);
  // The entry name inside the directory open as dirfd, which stays the caller's (a duplicate is
  // kept); root() and names() are then empty.
  int openAt(int dirfd, const std::string& name);

  bool isOpen() const { return _dirfd >= 0; }
  int dirfd() const { return _dirfd; }
  const std::string& name() const { return _name; }
  const Path& root() const { return _root; }
  const std::vector<std::string>& names() const { return _names; }

  // The last name, never followed.
  int lstat(struct stat* out) const;
  // openat with O_NOFOLLOW and O_CLOEXEC added; only a regular file is opened (-EINVAL for
  // anything else, without opening a special file). Descriptor or -errno.
  int openFile(int flags, mode_t mode = 0600) const;
  int makeDirectory(mode_t mode = 0777) const;
  // unlinkat: a file or a link (directory false), or an empty directory.
  int removeEntry(bool directory) const;
  // A new empty regular file beside this entry with an unpredictable name (O_CREAT|O_EXCL|
  // O_NOFOLLOW, mode 0600), open read-write. Descriptor or -errno; the name goes to *name.
  int createSibling(const std::string& prefix, std::string* name) const;
  // The directory this entry names, opened link-safely (a descriptor or -errno).
  int openDirectory() const;

 private:
  void _close();

  int _dirfd = -1;
  std::string _name;
  Path _root;
  std::vector<std::string> _names;
};

// renameat2 of from's entry onto to's; replace false refuses an existing target (-EEXIST), also
// where the kernel lacks RENAME_NOREPLACE. -EXDEV across file systems.
int confined_rename(const ConfinedPath& from, const ConfinedPath& to, bool replace);
// Swaps the two entries in one step (renameat2 with RENAME_EXCHANGE): 0, or -EINVAL / -ENOSYS
// where the file system or the kernel cannot, or another -errno.
int confined_exchange(const ConfinedPath& a, const ConfinedPath& b);
// The directory name inside the directory open as dirfd, opened without following a link
// there (O_NOFOLLOW | O_DIRECTORY): a descriptor or -errno.
int confined_open_directory(int dirfd, const std::string& name);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_CONFINED_PATH_H
