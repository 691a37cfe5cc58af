// Where a writable root's files are written before they are renamed into place: the directory
// kStagingDirectory at the top of the root (the user-data or the temporary directory), on the
// same file system as everything below the root, so that the rename stays one atomic step and
// nothing half-written ever stands beside its target.
//   int staging = FileSystem::staging_open(root);          // made when missing (mode 0700)
//   if (staging >= 0 && FileSystem::staging_serves(staging, targetDirFd)) {
//     int fd = temp_file_create_at(staging, "", &name);     // write, then renameat2 over the target
//   }
//   FileSystem::staging_clear(root);                       // what a crash left, at the next start
// The name is the runtime's own: directory bundles never show, stat, read or walk an entry of
// that name, and the file-system manager refuses every path through one, so no game path
// reaches what is written there. Results are descriptors (close-on-exec) or -errno.
#ifndef VANTRI_RUNTIME_FILE_STAGING_DIRECTORY_H
#define VANTRI_RUNTIME_FILE_STAGING_DIRECTORY_H

#include <string>
#include <string_view>
#include <vector>

#include "runtime/path/Path.h"

namespace FileSystem {

constexpr const char kStagingDirectory[] = ".vantri-staging";

// True when name (one path component) is the staging directory's.
bool staging_is_reserved(std::string_view name);
// True when one of the components of path is.
bool staging_in_path(const Path& path);
bool staging_in_names(const std::vector<std::string>& names);

// The staging directory of root, opened without following a link there, made when missing.
int staging_open(const Path& root);
// True when files of the staging directory open as staging can be renamed into the directory
// open as directory: the same file system.
bool staging_serves(int staging, int directory);
// Removes the files that writes in flight left in root's staging directory (a crash, a kill);
// nothing when there is none.
void staging_clear(const Path& root);

}  // namespace FileSystem

#endif  // VANTRI_RUNTIME_FILE_STAGING_DIRECTORY_H
