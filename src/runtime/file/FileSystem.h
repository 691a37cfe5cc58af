// The file layer: the system's only access to the device's file system, over libuv.
//   FileSystem::mkdirs(loop, Path("/data/u/save/"));
//   FileSystem::copy(loop, Path("/data/u/a"), Path("/data/u/b"));            // recursive, blocking
//   FileSystem::copyAsync(loop, from, to, self, [](void* self, ssize_t r, bool ok) {...});
// Every function takes the calling thread's loop. Synchronous ones block and may run on any
// thread; asynchronous ones start on the loop's thread and call back there. Results: bool for the
// synchronous operations, a request or null (nothing started, no callback) for the asynchronous
// ones. Removal and copy classify every path with lstat: links are removed or copied as links,
// never entered.
#ifndef VANTRI_RUNTIME_FILE_FILE_SYSTEM_H
#define VANTRI_RUNTIME_FILE_FILE_SYSTEM_H

#include <uv.h>

#include "runtime/file/DirectoryIterator.h"
#include "runtime/file/File.h"
#include "runtime/file/FileAsyncIO.h"
#include "runtime/file/FileRequest.h"
#include "runtime/file/FileStat.h"
#include "runtime/path/Path.h"

namespace FileSystem {

bool mkdir(uv_loop_s* loop, const Path& path);   // one level, mode 0777
bool mkdirs(uv_loop_s* loop, const Path& path);  // missing ancestors first; true when it exists
bool symlink(uv_loop_s* loop, const Path& target, const Path& link);

bool remove(uv_loop_s* loop, const Path& path);  // a file, a link or an empty directory
Request* removeAsync(uv_loop_s* loop, const Path& path, void* userData, ResultCallback cb);
bool removeAll(uv_loop_s* loop, const Path& path);

// from must exist, to must not, and to's parent must be a directory.
bool copy(uv_loop_s* loop, const Path& from, const Path& to);
Request* copyAsync(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb);
bool rename(uv_loop_s* loop, const Path& from, const Path& to);
Request* renameAsync(uv_loop_s* loop, const Path& from, const Path& to, void* userData, ResultCallback cb);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_SYSTEM_H
