// FileSystemManager: unlinking files and removing directories.
#include <cerrno>

#include "filesystem/FSMMoveRequests.h"
#include "filesystem/fsm_write_support.h"
#include "runtime/file/ConfinedTree.h"
#include "runtime/file/FileDescriptorIO.h"
#include "runtime/file/FileStat.h"

using vantri::filesystem::signedBytes;

namespace {

// Removes a file or a link (never what it points to): its regular bytes, or -errno.
int64_t removeFile(const FileSystem::ConfinedPath& at) {
  struct stat st;
  // The size has to be taken before the removal, as there is nothing left to ask afterwards. Since
  // this is lstat, a link is seen as a link and counts 0 bytes.
  int r = at.lstat(&st);
  if (r != 0) return r;
  if (S_ISDIR(st.st_mode)) return -EISDIR;
  r = at.removeEntry(false);
  if (r != 0) return r;
  return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
}

// The names of an entry below a directory's own names ("a/b/" below {"d"}: {"d", "a", "b"}).
std::vector<std::string> namesOf(const std::vector<std::string>& directory, const std::string& relative) {
  std::vector<std::string> names = directory;
  size_t start = 0;
  while (start < relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    // Empty pieces are left out. In "a/b/" the pieces end at 1 and 3, start then becomes 4, the
    // length, and the loop ends without a name for the trailing separator.
    if (end > start) names.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

// Once the removal has been handed to the pool, the request is only marked; _onRemoved still
// comes, deletes it through _finish and accounts for a file that went all the same.
void _FSMUnlinkRequest::cancel() {
  if (_removal == nullptr) {
    FSMRequest::cancel();
    return;
  }
  _markCancelled();
  FileSystem::cancel(_removal);
}

void _FSMRmDirRequest::cancel() {
  if (_removal == nullptr) {
    FSMRequest::cancel();
    return;
  }
  _markCancelled();
  // The pool looks at this flag before each entry, so a removal under way stops between two
  // entries. Relaxed order is enough, as no other data is passed along with the flag.
  _stop.store(true, std::memory_order_relaxed);
  FileSystem::cancel(_removal);
}

// unlink

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_checkUnlink(const Path& path, FileSystem::ConfinedPath* at,
                                                                  bool* underUser) {
  // Used twice by the asynchronous way: in the call for an early error, and again just before the
  // work. On success at is open on the entry to remove.
  AssetsBundleList::Entry* e = find(path);
  if (vantri::filesystem::entryMissing(e)) {
    // A link that leads out of the directories is no entry of them, but it is removed as a link.
    struct stat st;
    // The order matters: at can be asked only after it was opened, and st is filled only when
    // lstat succeeds.
    bool link = _openWritePath(path, false, at, underUser) == FSM_OK && at->lstat(&st) == 0 && S_ISLNK(st.st_mode);
    return link ? FSM_OK : FSM_ERROR_NOT_FOUND;
  }
  if (e->stat.kind == AssetsStat::KIND_DIRECTORY) return FSM_ERROR_NOT_FILE;
  if (_inArchive(*e)) return FSM_ERROR_ZIP;
  return _openWritePath(path, false, at, underUser);
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::unlink(const Path& path) {
  FileSystem::ConfinedPath at;
  bool underUser = false;
  FSM_ERROR_CODE code = _checkUnlink(path, &at, &underUser);
  if (code != FSM_OK) return code;
  int64_t removed = removeFile(at);
  if (removed < 0) return FSM_ERROR_UNKNOWN;
  // Storage and the bundles' entry change only after the file is really gone; a failed removal
  // leaves both as they were.
  if (underUser) _addStorageUsed(-removed);
  _bundles->invalidate(path);
  return FSM_OK;
}

// The opened path is dropped at the end of the call, because _sendUnlinkAsync checks and opens
// again; only the error and _underUser are kept.
FSMRequest* FileSystemManager::unlinkAsync(const Path& path, void* userData, CodeCallback cb, CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMUnlinkRequest(this, userData, cb, onCancel);
  r->_path = path;
  FileSystem::ConfinedPath at;
  r->_error = _checkUnlink(path, &at, &r->_underUser);
  r->_deliverEarly = r->_error != FSM_OK ? 1 : 0;
  return _submit(r);
}

void FileSystemManager::_sendUnlinkAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMUnlinkRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  // The file may have gone since the call.
  FSM_ERROR_CODE code = _checkUnlink(r->_path, &r->_at, &r->_underUser);
  if (code == FSM_OK) {
    // The pool works on r->_at, so the request must outlive the work. It does: even cancelAll()
    // leaves the deletion to _onRemoved.
    r->_removal = FileSystem::workAsync(
        _loop, [r] { return removeFile(r->_at); }, r, _FSMUnlinkRequest::_onRemoved);
    if (r->_removal != nullptr) return;
    // The work did not start and _onRemoved will not come, so the error takes the timer's way
    // below.
    code = FSM_ERROR_UNKNOWN;
  }
  r->_error = code;
  _deliverLater(r);
}

// After cancelAll() the owner is null and the accounting is left out. Otherwise a removed file of
// 500 bytes below the user root lowers the used storage by 500, and a removed link by 0.
void _FSMUnlinkRequest::_onRemoved(void* self, int64_t result) {
  auto* r = static_cast<_FSMUnlinkRequest*>(self);
  r->_removal = nullptr;
  FileSystemManager* fsm = r->_owner;
  bool cancelled = result == UV_ECANCELED || r->_isCancelled();
  if (fsm != nullptr && result >= 0) {
    // Removed, cancelled or not.
    r->_size = static_cast<uint64_t>(result);
    if (r->_underUser) fsm->_addStorageUsed(-result);
    fsm->bundleList()->invalidate(r->_path);
  } else if (!cancelled) {
    r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
  }
  _finish(r, cancelled);
}

// rmdir

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_checkRmDir(const Path& path, WriteLocation* where,
                                                                 FileSystem::ConfinedPath* at) {
  AssetsBundleList::Entry* e = find(path);
  if (vantri::filesystem::entryMissing(e)) return FSM_ERROR_NOT_FOUND;
  if (e->stat.kind == AssetsStat::KIND_FILE) return FSM_ERROR_NOT_DIRECTORY;
  if (_inArchive(*e)) return FSM_ERROR_ZIP;
  // where is filled for the callers too: they open each entry below the directory from its root
  // and names.
  FSM_ERROR_CODE code = _locateWrite(path, where);
  if (code == FSM_OK) code = _openWrite(*where, false, at);
  return code;
}

// Not all or nothing: on an error, what was removed before stays removed, and its bytes and
// entries are already accounted for.
FileSystemManager::FSM_ERROR_CODE FileSystemManager::rmDir(const Path& path, bool recursive) {
  WriteLocation where;
  FileSystem::ConfinedPath at;
  FSM_ERROR_CODE code = _checkRmDir(path, &where, &at);
  if (code != FSM_OK) return code;
  // Files and links go at once, in the walk's order; directories once they are empty, the
  // deepest first, the directory itself last.
  std::vector<std::vector<std::string>> directories{where.names};
  int walked = FileSystem::confined_walk(at, [&](const FileSystem::ConfinedEntry& e) {
    // The first entry met proves the directory is not empty, and nothing has been removed by then.
    // An empty directory gives no entry and goes on to the removal below.
    if (!recursive) {
      code = FSM_ERROR_DIRECTORY_NOT_EMPTY;
      return false;
    }
    std::vector<std::string> names = namesOf(where.names, e.relative);
    if (e.kind == FileStat::KIND_DIRECTORY) {
      directories.push_back(std::move(names));
      return true;
    }
    FileSystem::ConfinedPath entry;
    // Anything but a file or a link, and any entry that does not open, gives -1 and ends the walk.
    int64_t removed = e.kind == FileStat::KIND_FILE || e.kind == FileStat::KIND_LINK
                          ? (entry.open(where.root, names, false) == 0 ? removeFile(entry) : -1)
                          : -1;
    if (removed < 0) {
      code = FSM_ERROR_UNKNOWN;
      return false;
    }
    if (where.underUser) _addStorageUsed(-removed);
    _bundles->invalidate(path / Path(e.relative));
    return true;
  });
  // Looked at before walked, because code holds the precise reason when the callback stopped the
  // walk.
  if (code != FSM_OK) return code;
  if (walked != 0) return FSM_ERROR_UNKNOWN;
  // The walk names a directory before what lies in it, so the reverse order empties from below: d,
  // d/a, d/a/b are removed as d/a/b, d/a, d.
  for (auto it = directories.rbegin(); it != directories.rend(); ++it) {
    FileSystem::ConfinedPath dir;
    if (dir.open(where.root, *it, false) != 0 || dir.removeEntry(true) != 0) return FSM_ERROR_UNKNOWN;
  }
  _bundles->invalidate(path);
  return FSM_OK;
}

// The walk runs inside the call on the caller's thread; only the removal goes to the pool. The
// request carries all the pool needs, as where and at end with the call.
FSMRequest* FileSystemManager::rmDirAsync(const Path& path, bool recursive, void* userData, CodeCallback cb,
                                          CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMRmDirRequest(this, userData, cb, onCancel);
  r->_recursive = recursive;
  WriteLocation where;
  FileSystem::ConfinedPath at;
  r->_error = _checkRmDir(path, &where, &at);
  if (r->_error == FSM_OK) {
    r->_underUser = where.underUser;
    r->_root = where.root;
    // The list is made in the call; the pool removes it from the last entry to the first.
    r->_list.push_back({path, where.names, true});
    FSM_ERROR_CODE code = FSM_OK;
    int walked = FileSystem::confined_walk(at, [&](const FileSystem::ConfinedEntry& e) {
      if (!recursive) {
        code = FSM_ERROR_DIRECTORY_NOT_EMPTY;
      } else if (e.kind == FileStat::KIND_OTHER) {
        code = FSM_ERROR_UNKNOWN;
      } else {
        // Each item holds the path to invalidate, the names to open it by and whether it is a
        // directory.
        r->_list.push_back(
            {path / Path(e.relative), namesOf(where.names, e.relative), e.kind == FileStat::KIND_DIRECTORY});
      }
      return code == FSM_OK;
    });
    r->_error = code != FSM_OK ? code : walked != 0 ? FSM_ERROR_UNKNOWN : FSM_OK;
  }
  r->_deliverEarly = r->_error != FSM_OK ? 1 : 0;
  return _submit(r);
}

// Works from the list made in the call, without a new walk. The pool stops at the first failure
// and leaves the remaining entries alone.
void FileSystemManager::_sendRmDirAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMRmDirRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  r->_removal = FileSystem::workAsync(
      _loop,
      [r]() -> int64_t {
        for (auto it = r->_list.rbegin(); it != r->_list.rend(); ++it) {
          // Stopping here leaves _removed and _removedBytes matching exactly what is gone.
          if (r->_stop.load(std::memory_order_relaxed)) return UV_ECANCELED;
          FileSystem::ConfinedPath at;
          int64_t removed = at.open(r->_root, it->names, false);
          // One variable serves both steps: 0 from open means success, and then it takes the freed
          // bytes, which are 0 for a directory and the size for a regular file.
          if (removed == 0) removed = it->directory ? at.removeEntry(true) : removeFile(at);
          if (removed < 0) return removed;
          r->_removedBytes += static_cast<uint64_t>(removed);
          ++r->_removed;
        }
        return 0;
      },
      r, _FSMRmDirRequest::_onRemoved);
  if (r->_removal != nullptr) return;
  r->_error = FSM_ERROR_UNKNOWN;
  _deliverLater(r);
}

// Accounts for a partial removal as well as a full one, then ends the request. The used storage
// drops by the sum of the removed files, whether the work finished, failed or was cancelled.
void _FSMRmDirRequest::_onRemoved(void* self, int64_t result) {
  auto* r = static_cast<_FSMRmDirRequest*>(self);
  r->_removal = nullptr;
  FileSystemManager* fsm = r->_owner;
  bool cancelled = result == UV_ECANCELED || r->_isCancelled();
  if (fsm != nullptr) {
    // What was removed stays removed, whatever stopped the rest.
    if (r->_underUser) fsm->_addStorageUsed(-signedBytes(r->_removedBytes));
    // The pool went from the back, so the removed entries are the last ones: with 5 entries and 2
    // removed, indexes 4 and 3.
    for (size_t i = 0; i < r->_removed; ++i) fsm->bundleList()->invalidate(r->_list[r->_list.size() - 1 - i].path);
  }
  // A cancel is no error, so _error is left alone for it.
  if (!cancelled && result != 0) r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
  _finish(r, cancelled);
}
