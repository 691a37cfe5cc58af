#include "runtime/file/DirectoryIterator.h"

#include <cstring>
#include <string>

namespace FileSystem {

DirectoryIterator::DirectoryIterator(uv_loop_s* loop, const Path& directory) : _loop(loop), _directory(directory) {
  if (directory.empty()) return;
  uv_fs_t req;
  if (uv_fs_opendir(loop, &req, directory.c_str(), nullptr) >= 0) _dir = static_cast<uv_dir_t*>(req.ptr);
  uv_fs_req_cleanup(&req);
  advance();
}

DirectoryIterator::~DirectoryIterator() {
  if (_dir == nullptr) return;
  uv_fs_t req;
  uv_fs_closedir(_loop, &req, _dir, nullptr);
  uv_fs_req_cleanup(&req);
}

void DirectoryIterator::advance() {
  _name = Path();
  if (_dir == nullptr) return;
  for (;;) {
    uv_dirent_t entry;
    _dir->dirents = &entry;
    _dir->nentries = 1;
    uv_fs_t req;
    int n = uv_fs_readdir(_loop, &req, _dir, nullptr);
    if (n <= 0) {
      uv_fs_req_cleanup(&req);
      return;
    }
    bool skip = std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0;
    // Parsed after "./" so that a name such as "ab:" stays a name instead of a root name
    // (which a join would drop, folding the entry back into its directory).
    if (!skip) _name = Path(std::string("./") + entry.name);
    uv_fs_req_cleanup(&req);  // frees entry.name
    if (!skip && !_name.empty()) return;
  }
}

}  // namespace FileSystem
