// Small helpers of the writing, moving and removing operations (internal to src/filesystem).
//   if (vantri::filesystem::entryMissing(fsm.find(path))) return FSM_ERROR_NOT_FOUND;
//   int64_t freed = vantri::filesystem::signedBytes(vantri::filesystem::regularSize(at));
#ifndef VANTRI_FILESYSTEM_FSM_WRITE_SUPPORT_H
#define VANTRI_FILESYSTEM_FSM_WRITE_SUPPORT_H

#include <sys/stat.h>

#include <cstdint>

#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/file/ConfinedPath.h"

namespace vantri {
namespace filesystem {

// No entry, or one of kind 0.
inline bool entryMissing(const AssetsBundleList::Entry* e) {
  return e == nullptr || e->stat.kind == AssetsStat::KIND_NONE;
}

// The bytes of the regular file an entry names, not following it: a link, a directory or
// nothing count 0. What the quota frees when the entry is replaced or removed.
inline uint64_t regularSize(const FileSystem::ConfinedPath& at) {
  struct stat st;
  return at.lstat(&st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

inline int64_t signedBytes(uint64_t n) {
  return n > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(n);
}

}  // namespace filesystem
}  // namespace vantri

#endif  // VANTRI_FILESYSTEM_FSM_WRITE_SUPPORT_H
