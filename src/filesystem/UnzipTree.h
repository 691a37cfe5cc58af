// The target directory of an unzip on disk, below its writable root, for the two stages on the
// work pool (internal to src/filesystem). Nothing is ever followed: every directory is opened
// from the one above it with O_NOFOLLOW, every entry handled by its last name.
//   UnzipTree tree;
//   tree.open(root, names);                         // the checking stage: nothing is written
//   tree.probe(&plan, &replaced, stop);             // what is there already; 9 when in the way
//   ...                                             // the extracting stage:
//   if (tree.makeDirectories(plan) == 0 && tree.stage(loop, plan, i, zip, stop) == 0 ... && tree.commit(plan) == 0)
//     freed = tree.finish();                        // the replaced files go only now
//   else tree.rollBack();                           // only what this tree made goes
// Files are written under unpredictable names (made with O_CREAT|O_EXCL|O_NOFOLLOW) in the
// root's staging directory, where no game path reaches them (StagingDirectory.h; hidden beside
// their targets only where it cannot serve them); commit swaps them in, each existing file kept
// there under the staged name until finish, so that a commit that fails half-way puts every old
// file back. Owns its descriptors; one thread at a time.
#ifndef VANTRI_FILESYSTEM_UNZIP_TREE_H
#define VANTRI_FILESYSTEM_UNZIP_TREE_H

#include <uv.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "filesystem/UnzipPlan.h"
#include "runtime/bundle/ZipArchive.h"
#include "runtime/path/Path.h"

namespace vantri {
namespace filesystem {

class UnzipTree {
 public:
  UnzipTree() = default;
  ~UnzipTree();
  UnzipTree(const UnzipTree&) = delete;
  UnzipTree& operator=(const UnzipTree&) = delete;

  // The target root/names... (no names: the root itself). 0, or -errno: -ENOENT for a missing
  // parent, -ENOTDIR or -ELOOP for a file or a link in the way (the target itself included).
  int open(const Path& root, const std::vector<std::string>& names);
  bool targetExists() const { return _target >= 0; }

  // The checking stage. Marks the plan's directories that exist and adds to *replaced the bytes
  // of the regular files that file entries will replace. 0; 9 when a directory entry meets
  // anything but a directory (a link included) or a file entry a directory or a special file;
  // -1 when stop is set or the tree cannot be read.
  int probe(UnzipPlan* plan, uint64_t* replaced, const std::atomic<bool>& stop);
  // Bytes an unprivileged writer may still put on the target's file system.
  uint64_t freeBytes() const;

  // The extracting stage. Makes the target when it is missing and the directories the probe
  // did not find. 0 or -errno.
  int makeDirectories(const UnzipPlan& plan);
  // Writes file entry `file` under its hidden name. 0, -1 on failure, 1 when stop was set.
  // Its bytes are written with the file layer's synchronous calls on loop.
  int stage(uv_loop_t* loop, const UnzipPlan& plan, size_t file, ZipArchive& zip, const std::atomic<bool>& stop);
  // Puts every staged file in place (never onto a directory); on failure every step is undone
  // and -errno returned.
  int commit(const UnzipPlan& plan);
  // After a commit: removes the replaced files; the bytes of the regular ones.
  uint64_t finish();
  // Removes the staged files and the directories made, newest first (one that is no longer
  // empty stays).
  void rollBack();
  // The bytes of the staged files.
  uint64_t written() const { return _written; }

 private:
  struct Staged {
    size_t file;
    std::string temp;    // the staged file's name
    std::string backup;  // after commit: the old file's name there, empty when none was there
    bool placed = false;
    bool inStaging = false;  // in the staging directory, else hidden beside the target
  };

  // A new descriptor of the plan's directory (0: the target). -errno when it cannot be opened.
  int _openDirectory(const UnzipPlan& plan, size_t directory);
  // The same, kept for later calls on that directory (a few at a time); the tree closes it.
  int _directory(const UnzipPlan& plan, size_t directory);
  void _dropCache();
  // The directory that holds a staged file (and the old file it replaced).
  int _holder(const UnzipPlan& plan, const Staged& s);
  int _commitOne(const UnzipPlan& plan, Staged& s);
  void _undoOne(const UnzipPlan& plan, Staged& s);

  int _parent = -1;   // the target's parent; -1 when the target is the root
  std::string _name;  // the target's name in it
  int _target = -1;   // the target, once it exists
  bool _madeTarget = false;
  std::vector<size_t> _made;  // directories made, in order
  std::vector<Staged> _staged;
  uint64_t _written = 0;
  std::unordered_map<size_t, int> _cached;  // directory index -> descriptor
  int _staging = -1;                        // the root's staging directory, when it opens
  std::unordered_map<size_t, bool> _servedDirectories;  // by the staging directory
  const UnzipPlan* _plan = nullptr;         // for rollBack and finish
};

}  // namespace filesystem
}  // namespace vantri

#endif  // VANTRI_FILESYSTEM_UNZIP_TREE_H
