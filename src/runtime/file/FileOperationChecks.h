// Shared checks of the file layer's copy and rename (internal to src/runtime/file).
#ifndef VANTRI_RUNTIME_FILE_FILE_OPERATION_CHECKS_H
#define VANTRI_RUNTIME_FILE_FILE_OPERATION_CHECKS_H

#include <uv.h>

#include "runtime/path/Path.h"

namespace FileSystem {

// Both non-empty, from exists, to does not, to's parent is a directory.
bool _movePreconditions(uv_loop_s* loop, const Path& from, const Path& to);
// The symlink flag for recreating a link that points at target (resolved beside the link).
int _symlinkFlags(uv_loop_s* loop, const Path& link);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_FILE_OPERATION_CHECKS_H
