// FileSystemManager: copying a file and making directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "filesystem/FSMWriteRequests.h"
#include "filesystem/fsm_write_support.h"
#include "runtime/file/FileDescriptorIO.h"
#include "scripting/utils/rt_log.h"

using vantri::filesystem::regularSize;
using vantri::filesystem::signedBytes;

namespace {

// The size of an open regular file, or -1.
int64_t sizeOf(int fd) {
  // Asking the open descriptor, not the name, gives the size of the very file that will be read,
  // even if the name is replaced meanwhile. A failed fstat gives -1, which both callers treat as a
  // failed copy.
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace

// _onCopied closes the source itself and sets _in to -1, so this closes it only for a request that
// ends before that, for example when the descriptor was opened but the copy could not be started.
_FSMCopyFileRequest::~_FSMCopyFileRequest() {
  if (_in >= 0) close(_in);
}

// At most one of the three steps is pending at a time. With none, the base class cancels;
// otherwise the request must live until the step's completion has run, because that step still
// uses its descriptors or its buffer.
void _FSMCopyFileRequest::cancel() {
  if (_copy == nullptr && _write == nullptr && _read == nullptr) {
    FSMRequest::cancel();
    return;
  }
  // The mark is needed besides the step's own cancel: a step that had already succeeded reports a
  // normal status, and only _isCancelled() then keeps _onCopied from committing the replacement.
  _markCancelled();
  // The active step's completion, cancelled or not, ends the request.
  if (_copy != nullptr) {
    FileSystem::cancel(_copy);
  } else if (_write != nullptr) {
    FileSystem::cancel(_write);
  } else {
    AssetsBundle::cancelAsync(_read);
  }
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_checkCopyFile(const Path& source, const Path& target,
                                                                    uint64_t* sourceSize, uint64_t* replaced,
                                                                    bool* underUser, bool* same) {
  *same = false;
  // What is needed from an entry is copied into locals before the next look-up, and the source is
  // looked up afresh further down, so no entry has to stay valid across another find().
  AssetsBundleList::Entry* s = find(source);
  if (vantri::filesystem::entryMissing(s)) return FSM_ERROR_NOT_FOUND;
  const bool sourceIsDirectory = s->stat.kind == AssetsStat::KIND_DIRECTORY;
  *sourceSize = s->stat.size;
  AssetsBundleList::Entry* t = find(target);
  const bool targetExists = !vantri::filesystem::entryMissing(t);
  const bool targetIsDirectory = targetExists && t->stat.kind == AssetsStat::KIND_DIRECTORY;
  const bool targetInArchive = targetExists && _inArchive(*t);
  bool parentIsDirectory = false;
  bool parentInArchive = false;
  // The parent matters only for a new target. This look-up comes before the directory test on the
  // source, so a directory copied to a place whose parent is missing answers FSM_ERROR_NOT_FOUND,
  // not FSM_ERROR_IS_DIRECTORY.
  if (!targetExists) {
    AssetsBundleList::Entry* parent = find(target.parentPath());
    if (vantri::filesystem::entryMissing(parent)) return FSM_ERROR_NOT_FOUND;
    parentIsDirectory = parent->stat.kind == AssetsStat::KIND_DIRECTORY;
    parentInArchive = _inArchive(*parent);
  }
  if (sourceIsDirectory) return FSM_ERROR_IS_DIRECTORY;
  if (targetExists) {
    if (targetIsDirectory) return FSM_ERROR_IS_DIRECTORY;
    if (targetInArchive) return FSM_ERROR_ZIP;
  } else {
    if (parentInArchive) return FSM_ERROR_ZIP;
    if (!parentIsDirectory) return FSM_ERROR_NOT_FOUND;
  }
  FileSystem::ConfinedPath at;
  FSM_ERROR_CODE code = _openWritePath(target, false, &at, underUser);
  if (code != FSM_OK) return code;
  // The same file under two names: copying it onto itself would replace it by nothing.
  struct stat ts;
  // Equal device and inode numbers identify one file whatever its names are, which also covers
  // hard links. The source is opened just for this comparison; one inside an archive has no file
  // of its own to compare.
  s = find(source);
  if (targetExists && !vantri::filesystem::entryMissing(s) && at.lstat(&ts) == 0 && S_ISREG(ts.st_mode) &&
      !_inArchive(*s)) {
    int in = _openSource(*s);
    struct stat ss;
    if (in >= 0 && fstat(in, &ss) == 0 && ss.st_dev == ts.st_dev && ss.st_ino == ts.st_ino) *same = true;
    if (in >= 0) close(in);
    // This returns before the quota test, so copying a file onto itself succeeds even when the
    // storage is full.
    if (*same) return FSM_OK;
  }
  *replaced = regularSize(at);
  if (*underUser && !_quotaAllows(signedBytes(*sourceSize), signedBytes(*replaced))) return FSM_ERROR_STORAGE_LIMIT;
  return FSM_OK;
}

// Checks first, then writes into a replacement that takes the target's place only at commit().
// Every failure before that point returns with nothing charged to the quota.
FileSystemManager::FSM_ERROR_CODE FileSystemManager::copyFile(const Path& source, const Path& target) {
  uint64_t size = 0, replaced = 0;
  bool underUser = false, same = false;
  FSM_ERROR_CODE code = _checkCopyFile(source, target, &size, &replaced, &underUser, &same);
  // With same set the code is FSM_OK, and the call succeeds without writing.
  if (code != FSM_OK || same) return code;
  AssetsBundleList::Entry* s = find(source);
  FileSystem::ConfinedPath at;
  if (vantri::filesystem::entryMissing(s) || _openWritePath(target, false, &at, nullptr) != FSM_OK)
    return FSM_ERROR_UNKNOWN;
  FileSystem::FileReplacement next;
  if (next.begin(std::move(at)) != 0) return FSM_ERROR_UNKNOWN;
  int error = 0;
  if (!_inArchive(*s)) {
    int in = _openSource(*s);
    int64_t n = in >= 0 ? sizeOf(in) : -1;
    // The size of the opened file overrides the one from the check, so the copy and the charge
    // agree. If the check saw 100 bytes and the file now has 120, the copy must deliver 120 and
    // 120 are charged.
    if (n >= 0) size = static_cast<uint64_t>(n);
    bool copied = n >= 0 && FileSystem::fd_copy_all(next.fd(), in, size, &error) == size && error == 0;
    if (in >= 0) close(in);
    if (!copied) return FSM_ERROR_UNKNOWN;
  } else {
    std::vector<uint8_t> bytes;
    int64_t count = _bundles->readBinary(*s, 0, size, &bytes);
    // A short read counts as a failure, since committing it would replace the target by a
    // truncated file.
    if (count < 0 || static_cast<uint64_t>(count) != size) return FSM_ERROR_UNKNOWN;
    if (FileSystem::fd_write_all(next.fd(), bytes.data(), size, 0, &error) != size || error != 0) {
      rt_log(RT_LOG_ERROR, "rt_fsm", "%s", GetErrorMessage(FSM_ERROR_UNKNOWN).c_str());
      return FSM_ERROR_UNKNOWN;
    }
  }
  uint64_t old = 0;
  if (next.commit(&old) != 0) return FSM_ERROR_UNKNOWN;
  // commit() reports the size it replaced, so the charge is the real difference and may be
  // negative: 300 bytes over 100 add 200, 300 over 500 give back 200. Hence the signed conversion
  // before subtracting.
  if (underUser) _addStorageUsed(signedBytes(size) - signedBytes(old));
  _bundles->invalidate(target);
  return FSM_OK;
}

// The checks run during the call, but their error goes through the callback like any other result;
// null is returned only when there is no loop.
FSMRequest* FileSystemManager::copyFileAsync(const Path& source, const Path& target, void* userData, CodeCallback cb,
                                             CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMCopyFileRequest(this, userData, cb, onCancel);
  r->_source = source;
  r->_target = target;
  bool same = false;
  r->_error = _checkCopyFile(source, target, &r->_size, &r->_replaced, &r->_underUser, &same);
  // The old target stays until the copy is complete: only the difference is reserved.
  if (r->_error == FSM_OK && !same && r->_underUser &&
      !_reserve(r, signedBytes(r->_size) - signedBytes(r->_replaced))) {
    r->_error = FSM_ERROR_STORAGE_LIMIT;
  }
  // The condition groups as (error or same) ? 1 : 0. A copy onto itself is thus delivered early as
  // a success.
  r->_deliverEarly = r->_error != FSM_OK || same ? 1 : 0;
  return _submit(r);
}

void FileSystemManager::_sendCopyFileAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMCopyFileRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  // The source may have gone since the call.
  AssetsBundleList::Entry* s = find(r->_source);
  FileSystem::ConfinedPath at;
  FSM_ERROR_CODE code =
      vantri::filesystem::entryMissing(s) ? FSM_ERROR_NOT_FOUND : _openWritePath(r->_target, false, &at, nullptr);
  if (code == FSM_OK && r->_replacement.begin(std::move(at)) != 0) code = FSM_ERROR_UNKNOWN;
  // A plain file is copied from descriptor to descriptor in one step. An archive entry takes two:
  // a read into _buffer, then a write started by _onRead.
  if (code == FSM_OK && !_inArchive(*s)) {
    r->_in = _openSource(*s);
    int64_t n = r->_in >= 0 ? sizeOf(r->_in) : -1;
    if (n >= 0) {
      // _size must be set before the copy starts, because _onCopied compares the copied bytes with
      // it.
      r->_size = static_cast<uint64_t>(n);
      r->_copy =
          FileSystem::fdCopyAsync(_loop, r->_replacement.fd(), r->_in, r->_size, r, _FSMCopyFileRequest::_onCopied);
    }
    // _copy is still null after a failed open, a failed fstat or a failed start, so this one test
    // covers all three.
    if (r->_copy == nullptr) code = FSM_ERROR_UNKNOWN;
  } else if (code == FSM_OK) {
    r->_size = s->stat.size;
    r->_read = _bundles->readBinaryAsync(*s, &r->_buffer, 0, r->_size, r, _FSMCopyFileRequest::_onRead);
    if (r->_read == nullptr) code = FSM_ERROR_UNKNOWN;
  }
  // From here the pending step's completion ends the request; what follows is only for a copy that
  // did not start, which drops the replacement and its reservation before the error is delivered.
  if (code == FSM_OK) return;
  r->_replacement.abandon();
  r->_error = code;
  _handBack(r);
  _deliverLater(r);
}

void _FSMCopyFileRequest::_onRead(void* self, int64_t status, int64_t count) {
  auto* r = static_cast<_FSMCopyFileRequest*>(self);
  // Cleared first, so that a later cancel() does not address a read that is already over.
  r->_read = nullptr;
  bool cancelled = status == UV_ECANCELED || r->_isCancelled();
  // The write starts only if the manager still exists and the whole entry was read. After a
  // successful start the request belongs to _onCopied.
  if (!cancelled && r->_owner != nullptr && status >= 0 && count >= 0 && static_cast<uint64_t>(count) == r->_size) {
    r->_write =
        FileSystem::fdWriteAsync(r->_owner->loop(), r->_replacement.fd(), r->_buffer.data(), r->_size, 0, r, _onCopied);
    if (r->_write != nullptr) return;
  }
  r->_replacement.abandon();
  if (r->_owner != nullptr) r->_owner->_handBack(r);
  if (!cancelled) r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
  _finish(r, cancelled);
}

// Completion of both the direct copy and the write of an archive entry, so it resets the state of
// either.
void _FSMCopyFileRequest::_onCopied(void* self, uint64_t bytes, int status) {
  auto* r = static_cast<_FSMCopyFileRequest*>(self);
  r->_copy = nullptr;
  r->_write = nullptr;
  // Assigning a new vector frees the memory at once; clear() would keep the capacity.
  r->_buffer = std::vector<uint8_t>();
  if (r->_in >= 0) close(r->_in);
  r->_in = -1;
  FileSystemManager* fsm = r->_owner;
  bool cancelled = status == UV_ECANCELED || r->_isCancelled();
  uint64_t old = 0;
  // commit() stands last in the chain, so the target is replaced only after every other condition
  // held. The charge then uses the size commit() reports, not the one measured at the call.
  if (fsm != nullptr && !cancelled && status == 0 && bytes == r->_size && r->_replacement.commit(&old) == 0) {
    fsm->_settle(r, r->_underUser ? signedBytes(r->_size) - signedBytes(old) : 0);
    fsm->bundleList()->invalidate(r->_target);
  } else {
    // The old target is left as it was.
    r->_replacement.abandon();
    if (fsm != nullptr) fsm->_handBack(r);
    if (!cancelled) r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
  }
  _finish(r, cancelled);
}

// mkdir

namespace {

// mkdir also uses kLink for a path that _locate() refuses, which sends it to the look-ups.
enum class Chain { kDirectories, kFile, kMissing, kLink };

// What the names of a write location hold on the way down from its root to its last name
// (left out): all directories, or at *at the first missing one, regular file or link (looked
// at without following it). One look per level, from the directory above.
Chain chainBelowRoot(const FileSystemManager::WriteLocation& where, size_t* at) {
  int fd = ::open(where.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Chain found = fd < 0 ? Chain::kMissing : Chain::kDirectories;
  *at = 0;
  // For the names a, b, c only a and b are examined, and *at ends at 2 if both are directories.
  // Writing the bound as *at + 1 keeps an empty list from wrapping below zero.
  for (; found == Chain::kDirectories && *at + 1 < where.names.size(); ++*at) {
    const char* name = where.names[*at].c_str();
    struct stat st;
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      found = Chain::kMissing;
    } else if (S_ISLNK(st.st_mode)) {
      found = Chain::kLink;
    } else if (S_ISREG(st.st_mode)) {
      found = Chain::kFile;
    } else if (!S_ISDIR(st.st_mode)) {
      found = Chain::kMissing;  // a special file is no entry of a bundle
    } else {
      // O_NOFOLLOW makes the open fail if a link has taken the directory's place since the look
      // above.
      int next = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      close(fd);
      fd = next;
      // continue advances *at to the next name, while the break below leaves it on the name that
      // stopped the walk.
      if (fd >= 0) continue;
      found = Chain::kMissing;
    }
    break;
  }
  if (fd >= 0) close(fd);
  return found;
}

}  // namespace

FileSystemManager::FSM_ERROR_CODE FileSystemManager::mkdir(const Path& path, bool recursive) {
  // "save/" names the directory "save": its parent is the one above.
  Path p = path.last().empty() && path.componentCount() > 3 ? path.parentPath() : path;
  if (!notExists(p)) return FSM_ERROR_ALREADY_EXISTS;
  if (p.empty()) return FSM_ERROR_PERMISSION_DENIED;
  // Below a writable root the parents are looked at from the root down, which answers as the
  // look-ups from P up would (the nearest existing parent decides) in one step per level,
  // however deep the chain; a link on the way is left to the look-ups.
  WriteLocation where;
  size_t at = 0;
  Chain chain = _locate(p, &where) == FSM_OK ? chainBelowRoot(where, &at) : Chain::kLink;
  // False for a broken chain only if the root could not be opened and at most one name follows it;
  // _makeDirectory then gives the answer.
  const bool parentMissing = chain != Chain::kDirectories && at + 2 <= where.names.size();
  // For a/b/c, a file at b (at is 1) always answers that it exists. A file at a (at is 0) does so
  // only with recursive; without it the next test answers FSM_ERROR_NOT_FOUND.
  if (chain == Chain::kFile && (at + 2 == where.names.size() || recursive)) return FSM_ERROR_ALREADY_EXISTS;
  if (chain != Chain::kLink) {
    if (parentMissing && !recursive) return FSM_ERROR_NOT_FOUND;
    return _makeDirectory(p, recursive);
  }
  AssetsBundleList::Entry* found = nullptr;
  Path current = p;
  for (bool first = true;; first = false) {
    Path parent = current.parentPath();
    // An empty parent, or one equal to its child, is the top of the path and ends the climb with
    // found still null.
    if (parent.empty() || parent == current) break;
    AssetsBundleList::Entry* e = find(parent);
    if (!vantri::filesystem::entryMissing(e) && e->stat.kind == AssetsStat::KIND_DIRECTORY) {
      found = e;
      break;
    }
    if (!vantri::filesystem::entryMissing(e)) return FSM_ERROR_ALREADY_EXISTS;  // a file in the chain
    // Without recursive the direct parent must exist, so only the first round can fail here.
    if (first && !recursive) return FSM_ERROR_NOT_FOUND;
    current = parent;
  }
  if (found != nullptr && _inArchive(*found)) return FSM_ERROR_ZIP;
  return _makeDirectory(p, recursive);
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_makeDirectory(const Path& p, bool parents) {
  FileSystem::ConfinedPath at;
  FSM_ERROR_CODE code = _openWritePath(p, parents, &at, nullptr);
  if (code != FSM_OK) return code;
  int r = at.makeDirectory();
  // The caller has already tested for existence, so this catches a directory or file that appeared
  // in between.
  if (r == -EEXIST) return FSM_ERROR_ALREADY_EXISTS;
  return r == 0 ? FSM_OK : FSM_ERROR_UNKNOWN;
}

FSMRequest* FileSystemManager::mkdirAsync(const Path& path, bool recursive, void* userData, CodeCallback cb,
                                          CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMMkdirRequest(this, userData, cb, onCancel);
  // The directory is made during the call; only the delivery of the result waits for the loop.
  r->_error = mkdir(path, recursive);
  r->_deliverEarly = 1;
  return _submit(r);
}

void FileSystemManager::_sendMkdirAsync(FSMRequest* request) {
  _deliverLater(request);
}
