// FileSystemManager: renaming and saving, with the copy-and-remove fall-back across file systems.
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "filesystem/FSMMoveRequests.h"
#include "filesystem/fsm_virtual_path.h"
#include "filesystem/fsm_write_support.h"
#include "runtime/file/ConfinedTree.h"
#include "runtime/file/FileDescriptorIO.h"
#include "runtime/file/FileReplacement.h"
#include "runtime/file/FileStat.h"
#include "scripting/utils/rt_log.h"

using vantri::filesystem::regularSize;
using vantri::filesystem::signedBytes;

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;
constexpr const char* kTag = "rt_fsm";

// True when b lies strictly below a (same root, a's names leading b's).
bool below(const FileSystemManager::WriteLocation& a, const FileSystemManager::WriteLocation& b) {
  // Whole names are compared, so x/y lies below x but xy does not. Equal paths are not below each
  // other, and the size test also keeps the loop inside b's names.
  if (a.root != b.root || b.names.size() <= a.names.size()) return false;
  for (size_t i = 0; i < a.names.size(); ++i) {
    if (a.names[i] != b.names[i]) return false;
  }
  return true;
}

// What the copy of a file costs the quota once it is in place: its bytes where the target
// counts, minus the bytes it replaced there.
int64_t copyDelta(bool underUser, uint64_t copied, uint64_t replaced) {
  // 300 bytes over 100 cost 200, and 100 over 300 cost -200. Outside the user's area the result is
  // 0.
  return underUser ? signedBytes(copied) - signedBytes(replaced) : 0;
}

}  // namespace

// What rename and save share: the start of the move on the pool, its cancel, and the
// copy-and-remove fall-back (a nested copy, then a nested removal of the source, each with the
// outer request as its user data).
template <typename Request>
struct _FSMMove {
  // Opens both entries link-safely and moves on the pool; what cannot begin is delivered early.
  template <typename Work>
  static void begin(FileSystemManager* fsm, Request* r, const Path& from, const Path& to, Work work) {
    // Both locations are kept in the request because the work on the pool uses them after this
    // function has returned.
    FileSystemManager::FSM_ERROR_CODE code = fsm->_openWritePath(from, false, &r->_from, nullptr);
    if (code == FileSystemManager::FSM_OK) code = fsm->_openWritePath(to, false, &r->_to, nullptr);
    if (code == FileSystemManager::FSM_OK) {
      r->_rename = FileSystem::workAsync(fsm->loop(), work, r, Request::_onRenamed);
      // From here on _onRenamed ends the request, so nothing below may touch it.
      if (r->_rename != nullptr) return;
      code = FileSystemManager::FSM_ERROR_UNKNOWN;
    }
    r->_error = code;
    fsm->_handBack(r);
    fsm->_deliverLater(r);
  }

  // The nested request of the fall-back (through the manager, which holds it; its cancel
  // callback ends this request), else the move on the pool, else the delivery timer.
  static void cancel(Request* r) {
    // The two are never set together: onCopied clears the copy before it starts the removal.
    FSMRequest* nested = r->_nestedCopy != nullptr ? r->_nestedCopy : r->_nestedRemoval;
    if (nested != nullptr) {
      // onNestedCancel marks and deletes r, so r must not be used after this call.
      if (r->_owner != nullptr) r->_owner->cancel(nested);
    } else if (r->_rename == nullptr) {
      // The qualified call is needed: a plain r->cancel() would come back to this function without
      // end.
      r->FSMRequest::cancel();
    } else {
      r->_markCancelled();
      FileSystem::cancel(r->_rename);
    }
  }

  static void start(FileSystemManager* fsm, Request* r) {
    // The nested copy makes its own reservation, so the outer one is handed back first; holding
    // both would count the same bytes twice.
    fsm->_handBack(r);
    fsm->_leaveInFlight(r);
    rt_log(RT_LOG_INFO, kTag, "%s -> %s: another file system, copied and removed", r->_fallbackSource().c_str(),
           r->_target.c_str());
    r->_nestedCopy = fsm->copyFileAsync(r->_fallbackSource(), r->_target, r, onCopied, onNestedCancel);
    // A null request means that no callback will ever come, so the outer request has to be ended
    // here.
    if (r->_nestedCopy == nullptr) end(r, FileSystemManager::FSM_ERROR_UNKNOWN);
  }

  static void onCopied(void* self, Code code) {
    auto* r = static_cast<Request*>(self);
    r->_nestedCopy = nullptr;
    FileSystemManager* fsm = r->_owner;
    // The source has not been touched yet, so a failed copy ends the move with the copy's own
    // code.
    if (code != FileSystemManager::FSM_OK) return end(r, code);
    // The kind of the source decides how it is removed: a directory with all its content, anything
    // else by unlink.
    bool directory = FileStat(fsm->loop(), r->_fallbackSource(), true).kind == FileStat::KIND_DIRECTORY;
    r->_nestedRemoval = directory ? fsm->rmDirAsync(r->_fallbackSource(), true, r, onRemoved, onNestedCancel)
                                  : fsm->unlinkAsync(r->_fallbackSource(), r, onRemoved, onNestedCancel);
    // A removal that cannot start takes the same way as one that failed, so _afterRemoval still
    // deals with the copy already made.
    if (r->_nestedRemoval == nullptr) onRemoved(r, FileSystemManager::FSM_ERROR_UNKNOWN);
  }

  static void onRemoved(void* self, Code code) {
    auto* r = static_cast<Request*>(self);
    r->_nestedRemoval = nullptr;
    FileSystemManager* fsm = r->_owner;
    if (code == FileSystemManager::FSM_OK) fsm->bundleList()->invalidate(r->_fallbackSource());
    // The type of r selects the overload, so rename and save can each decide what a failed removal
    // means.
    end(r, _afterRemoval(fsm, r, code));
  }

  // A nested request was cancelled (cancel all, or the manager's end): so is this one.
  static void onNestedCancel(void* self) {
    auto* r = static_cast<Request*>(self);
    // Unlike end(), this neither calls _notify() nor clears _cancelCallback.
    r->_markCancelled();
    delete r;
  }

  // The error is set before _notify(), which reads it. r is gone afterwards, so callers return at
  // once.
  static void end(Request* r, int code) {
    r->_error = code;
    r->_cancelCallback = nullptr;
    r->_notify();
    delete r;
  }

  static int _afterRemoval(FileSystemManager* fsm, _FSMRenameRequest* r, Code code) {
    if (code == FileSystemManager::FSM_OK) return code;
    // Only copied is not moved: the copy goes again, the source stays where it was.
    fsm->unlink(r->_target);
    return FileSystemManager::FSM_ERROR_UNKNOWN;
  }
  static int _afterRemoval(FileSystemManager*, _FSMSaveFileRequest*, Code code) { return code; }
};

void _FSMSaveFileRequest::_notify() {
  // The callback gets a pointer into the request, which is deleted after the delivery; a receiver
  // that needs the path longer must copy it.
  if (_callback != nullptr) _callback(_userData, &_savedPath, static_cast<Code>(_error));
}

void _FSMRenameRequest::cancel() {
  _FSMMove<_FSMRenameRequest>::cancel(this);
}

void _FSMSaveFileRequest::cancel() {
  _FSMMove<_FSMSaveFileRequest>::cancel(this);
}

// Adds up the bytes of a file or a whole tree, or returns -1 when any part cannot be read. deepest
// receives the length of the longest path below the given one and stays 0 for a single file.
int64_t FileSystemManager::_treeBytes(const Path& path, size_t* deepest) {
  *deepest = 0;
  FileSystem::ConfinedPath at;
  if (_openWritePath(path, false, &at, nullptr) != FSM_OK) return -1;
  struct stat st;
  if (at.lstat(&st) != 0) return -1;
  // lstat does not follow links, so a link counts as 0 bytes, not as the size of what it points
  // to.
  if (!S_ISDIR(st.st_mode)) return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
  int64_t total = 0;
  int r = FileSystem::confined_walk(at, [&total, deepest](const FileSystem::ConfinedEntry& e) {
    total += signedBytes(e.size);
    if (e.relative.size() > *deepest) *deepest = e.relative.size();
    return true;
  });
  // A walk that broke off has only a partial sum, which must not reach the quota calculation.
  return r == 0 ? total : -1;
}

// rename

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_checkRename(const Path& source, const Path& target,
                                                                  bool existsFirst, int64_t* newUsed) {
  AssetsBundleList::Entry* s = find(source);
  if (vantri::filesystem::entryMissing(s)) return FSM_ERROR_NOT_FOUND;
  const bool sourceInArchive = _inArchive(*s);
  // existsFirst only settles which error wins. For a target that exists inside an archive, the
  // asynchronous form answers FSM_ERROR_ALREADY_EXISTS here, while the synchronous one reaches
  // FSM_ERROR_ZIP first.
  if (existsFirst && !notExists(target)) return FSM_ERROR_ALREADY_EXISTS;
  if (target.empty()) return FSM_ERROR_NOT_FOUND;
  AssetsBundleList::Entry* parent = find(target.parentPath());
  if (vantri::filesystem::entryMissing(parent)) return FSM_ERROR_NOT_FOUND;
  if (sourceInArchive || _inArchive(*parent)) return FSM_ERROR_ZIP;
  if (!existsFirst && !notExists(target)) return FSM_ERROR_ALREADY_EXISTS;
  WriteLocation from, to;
  FSM_ERROR_CODE code = _locateWrite(source, &from);
  if (code == FSM_OK) code = _locateWrite(target, &to);
  if (code != FSM_OK) return code;
  // A directory cannot go inside itself (a copy of it there would never end).
  if (below(from, to)) return FSM_ERROR_UNKNOWN;
  size_t deepest = 0;
  int64_t bytes = _treeBytes(source, &deepest);
  if (bytes < 0) return FSM_ERROR_UNKNOWN;
  // Moved where the system could no longer name all of it.
  if (deepest > 0 && realLength(to.root, to.names) + 1 + deepest >= PATH_MAX) return FSM_ERROR_UNKNOWN;
  int64_t used = _storageUsed;
  // Only a move across the border of the user's area changes the use. With 1000 bytes used, moving
  // 200 out gives 800 and moving 200 in gives 1200.
  if (from.underUser && !to.underUser) used -= bytes;
  if (to.underUser && !from.underUser) used += bytes;
  *newUsed = used;
  // Reaching the limit exactly is still allowed.
  return used > _storageLimit ? FSM_ERROR_STORAGE_LIMIT : FSM_OK;
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::rename(const Path& source, const Path& target) {
  int64_t newUsed = 0;
  FSM_ERROR_CODE code = _checkRename(source, target, false, &newUsed);
  if (code != FSM_OK) return code;
  FileSystem::ConfinedPath from, to;
  bool fromUser = false, toUser = false;
  // The locations are opened again for the move itself. Their user flags are kept because the
  // fall-back charges each side separately.
  code = _openWritePath(source, false, &from, &fromUser);
  if (code == FSM_OK) code = _openWritePath(target, false, &to, &toUser);
  if (code != FSM_OK) return code;
  int r = FileSystem::confined_rename(from, to, false);
  // With false as its last argument the rename does not replace, so a target that appeared after
  // the check is reported and not overwritten.
  if (r == -EEXIST) return FSM_ERROR_ALREADY_EXISTS;
  // -EXDEV is the one error that goes on: the system cannot rename across file systems, so the
  // tree is copied and then removed.
  if (r != 0 && r != -EXDEV) return FSM_ERROR_UNKNOWN;
  _bundles->invalidate(source);
  _bundles->invalidate(target);
  if (r == 0) {
    // newUsed is a total, while _addStorageUsed takes a change, hence the subtraction.
    _addStorageUsed(newUsed - _storageUsed);
    return FSM_OK;
  }
  rt_log(RT_LOG_INFO, kTag, "%s -> %s: another file system, copied and removed", source.c_str(), target.c_str());
  FileSystem::ConfinedTreeResult copied = FileSystem::confined_copy_tree(from, to);
  if (copied.error != 0) {
    FileSystem::confined_remove_tree(to);  // the part copied is ours
    return FSM_ERROR_UNKNOWN;
  }
  struct stat st;
  // The kind has to be read before the removal, after which the source may be gone.
  bool directory = from.lstat(&st) == 0 && S_ISDIR(st.st_mode);
  FileSystem::ConfinedTreeResult removed = FileSystem::confined_remove_tree(from);
  if (removed.error != 0 && !directory) {
    // The source is whole: only copied is not moved, and the copy goes again.
    FileSystem::confined_remove_tree(to);
    return FSM_ERROR_UNKNOWN;
  }
  // A directory partly removed keeps its copy, whole, so that nothing is lost.
  _addStorageUsed((toUser ? signedBytes(copied.bytes) : 0) - (fromUser ? signedBytes(removed.bytes) : 0));
  return removed.error == 0 ? FSM_OK : FSM_ERROR_UNKNOWN;
}

FSMRequest* FileSystemManager::renameAsync(const Path& source, const Path& target, void* userData, CodeCallback cb,
                                           CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMRenameRequest(this, userData, cb, onCancel);
  r->_source = source;
  r->_target = target;
  int64_t newUsed = 0;
  r->_error = _checkRename(source, target, true, &newUsed);
  // The reservation is the change in use: a move within the user's area reserves 0, and one out of
  // it a negative amount.
  if (r->_error == FSM_OK && !_reserve(r, newUsed - _storageUsed)) r->_error = FSM_ERROR_STORAGE_LIMIT;
  r->_deliverEarly = r->_error != FSM_OK ? 1 : 0;
  return _submit(r);
}

void FileSystemManager::_sendRenameAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMRenameRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  // The work only uses the two locations held by the request; the result, 0 or a negative errno
  // value, comes back through _onRenamed.
  _FSMMove<_FSMRenameRequest>::begin(this, r, r->_source, r->_target, [r] {
    return static_cast<int64_t>(FileSystem::confined_rename(r->_from, r->_to, false));
  });
}

void _FSMRenameRequest::_onRenamed(void* self, int64_t result) {
  auto* r = static_cast<_FSMRenameRequest*>(self);
  r->_rename = nullptr;
  FileSystemManager* fsm = r->_owner;
  bool cancelled = result == UV_ECANCELED || r->_isCancelled();
  // A rename that succeeded cannot be taken back by a late cancel, so the quota and the look-ups
  // must follow it even then.
  if (fsm != nullptr && result == 0) {
    fsm->_settle(r, r->reservation());  // moved, cancelled or not
    fsm->bundleList()->invalidate(r->_source);
    fsm->bundleList()->invalidate(r->_target);
  } else if (fsm != nullptr) {
    fsm->_handBack(r);
    // Returns without _finish, because the request lives on as the user data of the nested copy. A
    // cancelled request never starts the fall-back.
    if (!cancelled && result == -EXDEV) return _FSMMove<_FSMRenameRequest>::start(fsm, r);
    if (!cancelled) {
      r->_error =
          result == -EEXIST ? FileSystemManager::FSM_ERROR_ALREADY_EXISTS : FileSystemManager::FSM_ERROR_UNKNOWN;
    }
  }
  _finish(r, cancelled);
}

// saveFile

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_checkSaveFile(const Path& tempFile, const Path& target,
                                                                    bool async, uint64_t* size, uint64_t* replaced,
                                                                    bool* underUser) {
  WriteLocation temp;
  // The source must be in a writable place outside the user's area, so a file that already counts
  // against the quota cannot be saved again.
  if (_locateWrite(tempFile, &temp) != FSM_OK || temp.underUser) return FSM_ERROR_PERMISSION_DENIED;
  AssetsBundleList::Entry* f = find(tempFile);
  FileSystem::ConfinedPath from;
  struct stat fs;
  // A link is not saved (it is no file of the temporary directory's own).
  if (vantri::filesystem::entryMissing(f) || _openWrite(temp, false, &from) != FSM_OK || from.lstat(&fs) != 0 ||
      S_ISLNK(fs.st_mode)) {
    return FSM_ERROR_TEMP_FILE_MISSING;
  }
  const bool tempIsDirectory = f->stat.kind == AssetsStat::KIND_DIRECTORY;
  *size = S_ISREG(fs.st_mode) ? static_cast<uint64_t>(fs.st_size) : 0;
  AssetsBundleList::Entry* t = find(target);
  const bool targetExists = !vantri::filesystem::entryMissing(t);
  const bool targetIsDirectory = targetExists && t->stat.kind == AssetsStat::KIND_DIRECTORY;
  const bool targetInArchive = targetExists && _inArchive(*t);
  // These defaults stand when the parent was missing and the asynchronous form has just made it.
  bool parentIsDirectory = true;
  bool parentInArchive = false;
  if (!targetExists) {
    AssetsBundleList::Entry* parent = find(target.parentPath());
    if (!vantri::filesystem::entryMissing(parent)) {
      parentIsDirectory = parent->stat.kind == AssetsStat::KIND_DIRECTORY;
      parentInArchive = _inArchive(*parent);
      if (async && parentInArchive) return FSM_ERROR_ZIP;
    } else if (!async) {
      return FSM_ERROR_NOT_FOUND;
    } else {
      // The asynchronous form makes the target's missing directories.
      FSM_ERROR_CODE made = mkdir(target.parentPath(), true);
      if (made != FSM_OK) return made;
    }
  }
  if (tempIsDirectory) return FSM_ERROR_IS_DIRECTORY;
  if (targetExists) {
    if (targetIsDirectory) return FSM_ERROR_IS_DIRECTORY;
    if (targetInArchive) return FSM_ERROR_ZIP;
  } else if (!async) {
    if (parentInArchive) return FSM_ERROR_ZIP;
    if (!parentIsDirectory) return FSM_ERROR_NOT_FOUND;
  }
  FileSystem::ConfinedPath to;
  FSM_ERROR_CODE code = _openWritePath(target, false, &to, underUser);
  if (code != FSM_OK) return code;
  *replaced = regularSize(to);
  // The asynchronous form skips this test because saveFileAsync reserves the difference, which
  // settles the quota there.
  if (!async && *underUser && !_quotaAllows(signedBytes(*size), signedBytes(*replaced))) {
    return FSM_ERROR_STORAGE_LIMIT;
  }
  return FSM_OK;
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::saveFile(const Path& tempFile, const Path& target) {
  uint64_t size = 0, replaced = 0;
  bool underUser = false;
  FSM_ERROR_CODE code = _checkSaveFile(tempFile, target, false, &size, &replaced, &underUser);
  if (code != FSM_OK) return code;
  FileSystem::ConfinedPath from, to;
  code = _openWritePath(tempFile, false, &from, nullptr);
  if (code == FSM_OK) code = _openWritePath(target, false, &to, nullptr);
  if (code != FSM_OK) return code;
  // The target is replaced in one step, never removed first.
  uint64_t old = regularSize(to);
  int r = FileSystem::confined_rename(from, to, true);
  if (r == -EXDEV) {
    int in = from.openFile(O_RDONLY);
    // openFile returns a negative error code on failure, which is carried along so that the later
    // steps are skipped.
    int error = in < 0 ? in : 0;
    FileSystem::FileReplacement next;
    if (error == 0) error = next.begin(std::move(to));
    if (error == 0 && FileSystem::fd_copy_all(next.fd(), in, size, &error) == size && error == 0) {
      // The size reported by commit() takes the place of the earlier measurement, so the charge
      // fits the file that was really replaced.
      error = next.commit(&old);
    }
    if (in >= 0) close(in);
    if (error != 0) return FSM_ERROR_UNKNOWN;
    from.removeEntry(false);  // the copy is saved; a temporary file left behind is no failure
  } else if (r != 0) {
    return FSM_ERROR_UNKNOWN;
  }
  _addStorageUsed(copyDelta(underUser, size, old));
  _bundles->invalidate(tempFile);
  _bundles->invalidate(target);
  return FSM_OK;
}

FSMRequest* FileSystemManager::saveFileAsync(const Path& tempFile, const Path& target, void* userData,
                                             SavedPathCallback cb, CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMSaveFileRequest(this, userData, cb, onCancel);
  r->_tempFile = tempFile;
  r->_target = target;
  r->_savedPath = target.str();
  uint64_t replaced = 0;
  r->_error = _checkSaveFile(tempFile, target, true, &r->_size, &replaced, &r->_underUser);
  // The target stays until the temporary file replaces it: only the difference is reserved.
  if (r->_error == FSM_OK && r->_underUser && !_reserve(r, signedBytes(r->_size) - signedBytes(replaced))) {
    r->_error = FSM_ERROR_STORAGE_LIMIT;
  }
  r->_replaced = replaced;
  r->_deliverEarly = r->_error != FSM_OK ? 1 : 0;
  return _submit(r);
}

void FileSystemManager::_sendSaveFileAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMSaveFileRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  _FSMMove<_FSMSaveFileRequest>::begin(this, r, r->_tempFile, r->_target, [r] {
    // Measured again on the pool right before the rename, because the target may have changed
    // since the call. _onRenamed settles the quota with this value.
    r->_replaced = regularSize(r->_to);
    return static_cast<int64_t>(FileSystem::confined_rename(r->_from, r->_to, true));
  });
}

void _FSMSaveFileRequest::_onRenamed(void* self, int64_t result) {
  auto* r = static_cast<_FSMSaveFileRequest*>(self);
  r->_rename = nullptr;
  FileSystemManager* fsm = r->_owner;
  bool cancelled = result == UV_ECANCELED || r->_isCancelled();
  if (fsm != nullptr && result == 0) {
    // Settles with the difference measured at the rename, which can differ from the amount
    // reserved at the call.
    fsm->_settle(r, copyDelta(r->_underUser, r->_size, r->_replaced));
    fsm->bundleList()->invalidate(r->_tempFile);
    fsm->bundleList()->invalidate(r->_target);
    r->_savedPath = _to_virtual_path(r->_target.str(), *fsm).str();
  } else if (fsm != nullptr) {
    fsm->_handBack(r);
    // As with a rename, the request passes to the nested copy here and must not be finished yet.
    if (!cancelled && result == -EXDEV) return _FSMMove<_FSMSaveFileRequest>::start(fsm, r);
    if (!cancelled) r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
  }
  _finish(r, cancelled);
}
