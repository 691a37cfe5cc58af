// Reads a directory's entries one by one ("." and ".." skipped), in readdir order.
//   for (FileSystem::DirectoryIterator it(loop, dir); !it.atEnd(); it.advance()) use(it.name());
// The iterator owns the opendir handle and closes it on destruction. Synchronous calls only.
#ifndef VANTRI_RUNTIME_FILE_DIRECTORY_ITERATOR_H
#define VANTRI_RUNTIME_FILE_DIRECTORY_ITERATOR_H

#include <uv.h>

#include "runtime/path/Path.h"

namespace FileSystem {

class DirectoryIterator {
 public:
  // Positioned on the first entry; at the end at once when the directory cannot be opened.
  DirectoryIterator(uv_loop_s* loop, const Path& directory);
  ~DirectoryIterator();
  DirectoryIterator(const DirectoryIterator&) = delete;
  DirectoryIterator& operator=(const DirectoryIterator&) = delete;

  bool opened() const { return _dir != nullptr; }
  bool atEnd() const { return _name.empty(); }
  // The current entry's name; the empty path at the end.
  const Path& name() const { return _name; }
  const Path& directory() const { return _directory; }
  void advance();

 private:
  uv_loop_s* _loop;
  Path _directory;
  uv_dir_t* _dir = nullptr;
  Path _name;
};

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_DIRECTORY_ITERATOR_H
