// A file written under a temporary name beside its target and renamed over the target at the
// end, so that a write that fails or is given up leaves the old file as it was:
//   FileSystem::FileReplacement next;
//   if (next.begin(std::move(target)) == 0 &&
//       FileSystem::fd_write_all(next.fd(), data, size, 0, &error) == size && error == 0) {
//     uint64_t replaced = 0;
//     next.commit(&replaced);   // the old file, if any, is gone only now
//   }                           // otherwise the destructor removes the new file
// The new file is made with O_CREAT|O_EXCL|O_NOFOLLOW and an unpredictable name (mode 0600) in
// the staging directory of the target's root (StagingDirectory.h), where no game path reaches
// it; only where that cannot serve the target (no root, another file system below it) is it
// made hidden beside the target. The rename replaces whatever entry the target is, a link
// included, never what a link points to. Owns the target and the new file's descriptor.
#ifndef VANTRI_RUNTIME_FILE_FILE_REPLACEMENT_H
#define VANTRI_RUNTIME_FILE_FILE_REPLACEMENT_H

#include <cstdint>
#include <string>

#include "runtime/file/ConfinedPath.h"

namespace FileSystem {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Takes the target and makes the new file beside it. 0 or -errno.
  int begin(ConfinedPath&& target);
  // The new file, open read-write; -1 before begin and after commit or abandon.
  int fd() const { return _fd; }
  const ConfinedPath& target() const { return _target; }

  // Closes the new file and renames it over the target: *replaced gets the bytes of the regular
  // file it replaced (0 when there was none, or a link). replace false refuses an existing
  // target (-EEXIST); a directory there is never replaced (-EISDIR). On failure the new file is
  // removed. 0 or -errno.
  int commit(uint64_t* replaced, bool replace = true);
  // Closes and removes the new file; nothing when there is none.
  void abandon();

 private:
  ConfinedPath _target;
  ConfinedPath _temp;  // the new file's entry
  int _fd = -1;
};

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_REPLACEMENT_H
