// Link-safe walks, copies and removals of trees below a trusted directory (see ConfinedPath.h):
//   FileSystem::ConfinedPath dir;
//   dir.open(userRoot, {"save"}, false);
//   FileSystem::confined_walk(dir, [](const FileSystem::ConfinedEntry& e) { ...; return true; });
//   FileSystem::ConfinedTreeResult r = FileSystem::confined_remove_tree(dir);
// Nothing is ever followed: a link is reported, copied and removed as a link. Synchronous; any
// thread, one call per ConfinedPath at a time.
#ifndef VANTRI_RUNTIME_FILE_CONFINED_TREE_H
#define VANTRI_RUNTIME_FILE_CONFINED_TREE_H

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/file/ConfinedPath.h"

namespace FileSystem {

// One entry of a link-safe walk: its path relative to the walked directory ('/' after a
// directory), its kind (FileStat's numbering: 1 file, 2 directory, 3 link, 4 other) and, for a
// regular file, its size (0 for the others).
struct ConfinedEntry {
  std::string relative;
  uint8_t kind;
  uint64_t size;
};
// Visits the tree below the directory that dir names, in readdir order, each directory before
// its contents, without following any link (a link is reported, never entered). The visitor
// returns false to stop. 0, or -errno when a directory cannot be opened or read.
int confined_walk(const ConfinedPath& dir, const std::function<bool(const ConfinedEntry&)>& visit);

// Bytes of what a tree operation moved, and how it ended (0 or -errno).
struct ConfinedTreeResult {
  int error = 0;
  uint64_t bytes = 0;  // regular files' bytes copied or removed
};
// Copies the tree (or file, or link) that from names to to, which must not exist: directories
// made, files copied into files made exclusively, links copied as links; nothing followed.
ConfinedTreeResult confined_copy_tree(const ConfinedPath& from, const ConfinedPath& to);
// Removes what path names: a file or a link at once, a directory with everything below it,
// deepest first. Stops at the first failure (what is removed stays removed).
ConfinedTreeResult confined_remove_tree(const ConfinedPath& path);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_CONFINED_TREE_H
