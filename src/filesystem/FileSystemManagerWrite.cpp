// FileSystemManager: appending and writing files.
#include <fcntl.h>
#include <unistd.h>

#include "filesystem/FSMWriteRequests.h"
#include "filesystem/fsm_write_support.h"
#include "runtime/file/FileDescriptorIO.h"
#include "scripting/utils/rt_log.h"

// Checked at build time, so a changed constant stops the build instead of opening files in another
// mode. Appending depends on O_APPEND: both append forms pass -1 as the offset and leave the
// position to the descriptor.
static_assert(FileSystemManager::kAppendFlags == (O_RDWR | O_CREAT | O_APPEND), "append flags");
static_assert(FileSystemManager::kWriteFlags == (O_RDWR | O_CREAT | O_TRUNC), "write flags");

using vantri::filesystem::regularSize;
using vantri::filesystem::signedBytes;

namespace {

constexpr const char* kTag = "rt_fsm";

void logShortWrite() {
  rt_log(RT_LOG_ERROR, kTag, "%s", FileSystemManager::GetErrorMessage(-1).c_str());
}

}  // namespace

// The descriptor is still open here only when an append was opened but its write never started;
// _onWritten closes it otherwise and sets -1, which prevents a second close.
_FSMWriteFileRequest::~_FSMWriteFileRequest() {
  if (_fd >= 0) close(_fd);
}

void _FSMWriteFileRequest::cancel() {
  // With no write running the base class can end the request at once. With one running, the write
  // still uses _data and the descriptor, so the request has to live until _onWritten.
  if (_write == nullptr) {
    FSMRequest::cancel();
    return;
  }
  _markCancelled();
  FileSystem::cancel(_write);  // its completion, cancelled or not, ends the request
}

// appendFile

FileSystemManager::FSM_ERROR_CODE FileSystemManager::appendFile(const Path& path, const void* data, uint64_t size) {
  AssetsBundleList::Entry* e = find(path);
  if (vantri::filesystem::entryMissing(e)) return FSM_ERROR_NOT_FOUND;
  if (e->stat.kind == AssetsStat::KIND_DIRECTORY) return FSM_ERROR_IS_DIRECTORY;
  bool underUser = _writesUnderUser(path);
  // An append replaces nothing, so the full size counts. Tested before the archive check: a caller
  // over the limit gets FSM_ERROR_STORAGE_LIMIT even for a file inside an archive.
  if (underUser && !_quotaAllows(signedBytes(size), 0)) return FSM_ERROR_STORAGE_LIMIT;
  if (_inArchive(*e)) return FSM_ERROR_ZIP;
  // An empty append succeeds without opening the file, but only after the checks above, so a
  // missing path or a directory is still reported.
  if (size == 0) return FSM_OK;
  FileSystem::ConfinedPath at;
  FSM_ERROR_CODE code = _openWritePath(path, false, &at, nullptr);
  if (code != FSM_OK) return code;
  int fd = at.openFile(kAppendFlags);
  if (fd < 0) return FSM_ERROR_UNKNOWN;
  int error = 0;
  uint64_t written = FileSystem::fd_write_all(fd, data, size, -1, &error);
  // close may be the first call to report a failed write, so its result counts, but it does not
  // overwrite an earlier error.
  if (close(fd) != 0 && error == 0) error = -1;
  // Counts what reached the file, even on failure: if 60 of 100 bytes went in, usage grows by 60
  // and the call still returns FSM_ERROR_UNKNOWN.
  if (underUser) _addStorageUsed(signedBytes(written));
  if (written != size || error != 0) return FSM_ERROR_UNKNOWN;
  return FSM_OK;
}

// writeFile

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_checkWriteFile(const Path& path, uint64_t size,
                                                                     uint64_t* replaced, bool* underUser) {
  if (path.empty()) return FSM_ERROR_NOT_FOUND;
  AssetsBundleList::Entry* parent = find(path.parentPath());
  if (vantri::filesystem::entryMissing(parent)) return FSM_ERROR_NOT_FOUND;
  // Both facts about the parent are read out before the next find, so its entry is not needed
  // afterwards.
  bool parentIsDirectory = parent->stat.kind == AssetsStat::KIND_DIRECTORY;
  bool parentInArchive = _inArchive(*parent);
  AssetsBundleList::Entry* e = find(path);
  if (!vantri::filesystem::entryMissing(e) && e->stat.kind == AssetsStat::KIND_DIRECTORY) return FSM_ERROR_IS_DIRECTORY;
  if (vantri::filesystem::entryMissing(e) && !parentIsDirectory) return FSM_ERROR_NOT_FOUND;
  // What the new file replaces is the entry itself, not what a link there points to.
  FileSystem::ConfinedPath at;
  // The result is held back, not returned at once, so that the storage limit and then the archive
  // error take precedence over it. When locating fails, *replaced is 0 and the quota is tested
  // with the full size.
  FSM_ERROR_CODE located = _openWritePath(path, false, &at, underUser);
  *replaced = located == FSM_OK ? regularSize(at) : 0;
  if (*underUser && !_quotaAllows(signedBytes(size), signedBytes(*replaced))) return FSM_ERROR_STORAGE_LIMIT;
  if (parentInArchive) return FSM_ERROR_ZIP;
  return located;
}

// Writes the data to a replacement file and puts it in place with commit, so a failed or short
// write returns before the old file is touched.
FileSystemManager::FSM_ERROR_CODE FileSystemManager::writeFile(const Path& path, const void* data, uint64_t size) {
  uint64_t replaced = 0;
  bool underUser = false;
  FSM_ERROR_CODE code = _checkWriteFile(path, size, &replaced, &underUser);
  if (code != FSM_OK) return code;
  FileSystem::ConfinedPath at;
  // Located again because _checkWriteFile keeps its own ConfinedPath; this one is moved into the
  // replacement.
  code = _openWritePath(path, false, &at, nullptr);
  if (code != FSM_OK) return code;
  FileSystem::FileReplacement next;
  if (next.begin(std::move(at)) != 0) return FSM_ERROR_UNKNOWN;
  int error = 0;
  if (FileSystem::fd_write_all(next.fd(), data, size, 0, &error) != size || error != 0) {
    logShortWrite();
    return FSM_ERROR_UNKNOWN;
  }
  // Usage is adjusted by the size commit reports, not by the one _checkWriteFile saw, since the
  // file may have changed in between. Writing 1000 bytes over 400 adds 600.
  uint64_t old = 0;
  if (next.commit(&old) != 0) return FSM_ERROR_UNKNOWN;
  if (underUser) _addStorageUsed(signedBytes(size) - signedBytes(old));
  _bundles->invalidate(path);
  return FSM_OK;
}

// The asynchronous forms.

FSMRequest* FileSystemManager::appendFileAsync(const Path& path, const void* data, uint64_t size, void* userData,
                                               CodeCallback cb, CancelCallback onCancel) {
  return _writeFileAsync(FSMRequest::TYPE_APPEND_FILE, path, data, size, nullptr, userData, cb, onCancel);
}

FSMRequest* FileSystemManager::appendFileAsync(const Path& path, std::string&& text, void* userData, CodeCallback cb,
                                               CancelCallback onCancel) {
  return _writeFileAsync(FSMRequest::TYPE_APPEND_FILE, path, nullptr, 0, &text, userData, cb, onCancel);
}

FSMRequest* FileSystemManager::writeFileAsync(const Path& path, const void* data, uint64_t size, void* userData,
                                              CodeCallback cb, CancelCallback onCancel) {
  return _writeFileAsync(FSMRequest::TYPE_WRITE_FILE, path, data, size, nullptr, userData, cb, onCancel);
}

FSMRequest* FileSystemManager::writeFileAsync(const Path& path, std::string&& text, void* userData, CodeCallback cb,
                                              CancelCallback onCancel) {
  return _writeFileAsync(FSMRequest::TYPE_WRITE_FILE, path, nullptr, 0, &text, userData, cb, onCancel);
}

// Common body of the four asynchronous forms. The checks run during the call, but their error is
// stored and delivered through the callback; null is returned only when there is no loop. Without
// text the request keeps just the caller's pointer, so that buffer must stay valid until the write
// is over.
FSMRequest* FileSystemManager::_writeFileAsync(uint8_t type, const Path& path, const void* data, uint64_t size,
                                               std::string* text, void* userData, CodeCallback cb,
                                               CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMWriteFileRequest(this, type, userData, cb, onCancel);
  r->_path = path;
  if (text != nullptr) {
    r->_text = std::move(*text);
    // Taken from the request's own string after the move: a short string lives inside the object,
    // so a pointer from before would refer to the caller's.
    r->_data = r->_text.data();
    r->_size = r->_text.size();
  } else {
    r->_data = data;
    r->_size = size;
  }
  // Signed because a replacement can shrink usage: 1000 bytes over 4000 reserve -3000.
  const int64_t n = signedBytes(r->_size);
  if (type == FSMRequest::TYPE_APPEND_FILE) {
    AssetsBundleList::Entry* e = find(path);
    if (vantri::filesystem::entryMissing(e)) {
      r->_error = FSM_ERROR_NOT_FOUND;
    } else if (e->stat.kind == AssetsStat::KIND_DIRECTORY) {
      r->_error = FSM_ERROR_IS_DIRECTORY;
    } else if (_inArchive(*e)) {
      r->_error = FSM_ERROR_ZIP;
    } else {
      r->_underUser = _writesUnderUser(path);
      // The whole size is reserved; _onWritten later settles it to the bytes that went in, or
      // _sendAppendFileAsync hands it back if no write starts.
      if (r->_underUser && !_reserve(r, n)) r->_error = FSM_ERROR_STORAGE_LIMIT;
    }
  } else {
    r->_error = _checkWriteFile(path, r->_size, &r->_replaced, &r->_underUser);
    // The old file stays until the new one is complete: only the difference is reserved.
    if (r->_error == FSM_OK && r->_underUser && !_reserve(r, n - signedBytes(r->_replaced))) {
      r->_error = FSM_ERROR_STORAGE_LIMIT;
    }
  }
  r->_deliverEarly = r->_error != FSM_OK ? 1 : 0;
  return _submit(r);
}

void FileSystemManager::_sendAppendFileAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMWriteFileRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  // The file may have gone since the call.
  AssetsBundleList::Entry* e = find(r->_path);
  FileSystem::ConfinedPath at;
  FSM_ERROR_CODE code =
      vantri::filesystem::entryMissing(e) ? FSM_ERROR_NOT_FOUND : _openWritePath(r->_path, false, &at, nullptr);
  // A size of 0 starts no write and falls through with FSM_OK, so the request is delivered below
  // as a success.
  if (code == FSM_OK && r->_size > 0) {
    r->_fd = at.openFile(kAppendFlags);
    if (r->_fd >= 0) {
      r->_write = FileSystem::fdWriteAsync(_loop, r->_fd, r->_data, r->_size, -1, r, _FSMWriteFileRequest::_onWritten);
    }
    if (r->_write == nullptr) code = FSM_ERROR_UNKNOWN;
  }
  // Once a write has started, _onWritten alone finishes the request. In the other cases the
  // reservation is returned and the result delivered here.
  if (r->_write != nullptr) return;
  r->_error = code;
  _handBack(r);
  _deliverLater(r);
}

void FileSystemManager::_sendWriteFileAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMWriteFileRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  FileSystem::ConfinedPath at;
  FSM_ERROR_CODE code = _openWritePath(r->_path, false, &at, nullptr);
  if (code == FSM_OK) {
    if (r->_replacement.begin(std::move(at)) == 0) {
      r->_write = FileSystem::fdWriteAsync(_loop, r->_replacement.fd(), r->_data, r->_size, 0, r,
                                           _FSMWriteFileRequest::_onWritten);
    }
    if (r->_write == nullptr) code = FSM_ERROR_UNKNOWN;
  }
  if (r->_write != nullptr) return;
  r->_error = code;
  _handBack(r);
  _deliverLater(r);
}

// Completion of both kinds of write: releases the descriptor or replacement, brings the storage
// account in line with the disk, then finishes the request.
void _FSMWriteFileRequest::_onWritten(void* self, uint64_t bytes, int status) {
  auto* r = static_cast<_FSMWriteFileRequest*>(self);
  // Cleared first, because cancel takes a non-null _write to mean that a write is still running.
  r->_write = nullptr;
  bool append = r->_type == TYPE_APPEND_FILE;
  if (append) {
    close(r->_fd);
    r->_fd = -1;
  }
  FileSystemManager* fsm = r->_owner;
  // A cancel may come too late to stop the write, so the mark on the request counts as well as the
  // status.
  bool cancelled = status == UV_ECANCELED || r->_isCancelled();
  // The manager has let the request go: there is no account to settle, and the new file is
  // dropped.
  if (fsm == nullptr) {
    r->_replacement.abandon();
  } else if (append) {
    // Appended bytes stay appended, cancelled or not; the rest is handed back.
    fsm->_settle(r, r->_underUser ? signedBytes(bytes) : 0);
    if (!cancelled && (status != 0 || bytes != r->_size)) {
      if (status == 0) logShortWrite();
      r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
    }
  } else if (cancelled || status != 0 || bytes != r->_size) {
    // The old file is left as it was.
    r->_replacement.abandon();
    fsm->_handBack(r);
    if (!cancelled) {
      logShortWrite();
      r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
    }
  } else {
    // The reservation used the size seen at the call; the settlement uses the size really
    // replaced. With 1000 bytes over a file that grew from 400 to 500, 600 were reserved and 500
    // are settled.
    uint64_t old = 0;
    if (r->_replacement.commit(&old) != 0) {
      fsm->_handBack(r);
      r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
    } else {
      fsm->_settle(r, r->_underUser ? signedBytes(r->_size) - signedBytes(old) : 0);
      fsm->bundleList()->invalidate(r->_path);
    }
  }
  _finish(r, cancelled);
}
