// FileSystemManager: access, file information and reading.
#include <cstring>

#include "filesystem/FSMReadRequests.h"

namespace {

using Code = FileSystemManager::FSM_ERROR_CODE;

// The count of bytes a read of [position, position + length) delivers from a file of size bytes:
// nothing from the end on, and never past the end (the sum is never formed, so it cannot wrap).
uint64_t clippedLength(uint64_t size, uint64_t position, uint64_t length) {
  if (position >= size) return 0;
  // Cannot go below zero, as position < size here. For size 100, position 90 and length 50, left
  // is 10 and so is the result.
  uint64_t left = size - position;
  return length < left ? length : left;
}

// The two overloads let the templated _readFile pick the text or the binary read by the type of
// its buffer.
int64_t readInto(AssetsBundleList* list, const AssetsBundleList::Entry& e, uint64_t offset, uint64_t length,
                 std::string* out) {
  return list->readString(e, offset, length, out);
}
int64_t readInto(AssetsBundleList* list, const AssetsBundleList::Entry& e, uint64_t offset, uint64_t length,
                 std::vector<uint8_t>* out) {
  return list->readBinary(e, offset, length, out);
}

// The count must not exceed the buffer's size; callers first check that the read delivered the
// skipped bytes and the wanted ones.
template <typename Buffer>
void dropFront(Buffer* buffer, uint64_t count) {
  buffer->erase(buffer->begin(), buffer->begin() + static_cast<ptrdiff_t>(count));
}

}  // namespace

// The callback gets a pointer to the request's own buffer, which dies with the request when
// _complete deletes it right after. A callback that wants the data longer has to copy or move it
// out.
void _FSMReadFileRequest::_notify() {
  if (_binary()) {
    if (_bytesCallback != nullptr) _bytesCallback(_userData, static_cast<Code>(_error), &_bytes);
  } else if (_textCallback != nullptr) {
    _textCallback(_userData, static_cast<Code>(_error), &_text);
  }
}

// Without a running read (still pending, or waiting for its timer) the base class handles the
// cancel. Otherwise the request is only marked and must stay alive, because the read still writes
// into its buffer and reports to _onRead.
void _FSMReadFileRequest::cancel() {
  if (_async == nullptr) {
    FSMRequest::cancel();
    return;
  }
  _markCancelled();
  AssetsBundle::cancelAsync(_async);  // its completion, cancelled or not, ends the request
}

// Ends the request after a read. Only the exact count is a success: a short read is reported as
// FSM_ERROR_UNKNOWN with both buffers emptied, so the callback never sees part of a range.
void _FSMReadFileRequest::_onRead(void* self, int64_t status, int64_t count) {
  auto* r = static_cast<_FSMReadFileRequest*>(self);
  // The read is over, so a later cancel() must not pass this handle on.
  r->_async = nullptr;
  if (status == UV_ECANCELED) {
    _finish(r, true);
    return;
  }
  uint64_t want = r->_skip + r->_length;
  if (status < 0 || count < 0 || static_cast<uint64_t>(count) != want) {
    r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
    r->_bytes.clear();
    r->_text.clear();
  } else if (r->_skip > 0) {
    // For position 40 and length 10 in an archive, 50 bytes were read; the first 40 go and the
    // wanted 10 stay.
    if (r->_binary()) {
      dropFront(&r->_bytes, r->_skip);
    } else {
      dropFront(&r->_text, r->_skip);
    }
  }
  _finish(r, false);
}

// The path is checked during the call, so the answer tells the state at that moment, though it is
// delivered later through the queue. Returns null, with no callback to follow, when there is no
// loop.
FSMRequest* FileSystemManager::accessAsync(const Path& path, void* userData, AccessCallback cb,
                                           CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMAccessRequest(this, userData, cb, onCancel);
  r->_error = notExists(path) ? FSM_ERROR_NOT_FOUND : FSM_OK;
  r->_deliverEarly = 1;
  return _submit(r);
}

// Nothing is left to look up: accessAsync already put the answer in _error.
void FileSystemManager::_sendAccessAsync(FSMRequest* request) {
  _deliverLater(request);
}

// Size and error are settled during the call, as in accessAsync; a directory gives
// FSM_ERROR_NOT_FILE rather than a size.
FSMRequest* FileSystemManager::getFileInfoAsync(const Path& path, void* userData, FileInfoCallback cb,
                                                CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMGetFileInfoRequest(this, userData, cb, onCancel);
  AssetsBundleList::Entry* e = find(path);
  if (e == nullptr || e->stat.kind == AssetsStat::KIND_NONE) {
    r->_error = FSM_ERROR_NOT_FOUND;
  } else if (e->stat.kind == AssetsStat::KIND_DIRECTORY) {
    r->_error = FSM_ERROR_NOT_FILE;
  } else {
    r->_size = e->stat.size;
  }
  r->_deliverEarly = 1;
  return _submit(r);
}

void FileSystemManager::_sendGetFileInfoAsync(FSMRequest* request) {
  _deliverLater(request);
}

template <typename Buffer>
FileSystemManager::FSM_ERROR_CODE FileSystemManager::_readFile(const Path& path, uint64_t position, uint64_t length,
                                                               Buffer* out) {
  AssetsBundleList::Entry* e = find(path);
  if (e == nullptr || e->stat.kind == AssetsStat::KIND_NONE) return FSM_ERROR_NOT_FOUND;
  if (e->stat.kind == AssetsStat::KIND_DIRECTORY) return FSM_ERROR_IS_DIRECTORY;
  uint64_t n = clippedLength(e->stat.size, position, length);
  // Tested before out, so an empty range succeeds even with a null buffer.
  if (n == 0) return FSM_OK;
  if (out == nullptr) return FSM_ERROR_UNKNOWN;
  // An entry in an archive cannot be entered in the middle. For position 1000 and n 24, 1024 bytes
  // are read from the start and the first 1000 dropped, so the cost grows with the position.
  if (position > 0 && _inArchive(*e)) {
    // position + n is at most the file's size.
    int64_t count = readInto(_bundles, *e, 0, position + n, out);
    if (count < 0 || static_cast<uint64_t>(count) != position + n) return FSM_ERROR_UNKNOWN;
    dropFront(out, position);
    return FSM_OK;
  }
  int64_t count = readInto(_bundles, *e, position, n, out);
  return count >= 0 && static_cast<uint64_t>(count) == n ? FSM_OK : FSM_ERROR_UNKNOWN;
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::readFile(const Path& path, std::string* out, uint64_t position,
                                                              uint64_t length) {
  return _readFile(path, position, length, out);
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::readFile(const Path& path, uint64_t position, uint64_t length,
                                                              std::vector<uint8_t>* out) {
  return _readFile(path, position, length, out);
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::readFile(const Path& path, uint64_t position, uint64_t length,
                                                              AssetsReadSink* out) {
  AssetsBundleList::Entry* e = find(path);
  if (e == nullptr || e->stat.kind == AssetsStat::KIND_NONE) return FSM_ERROR_NOT_FOUND;
  if (e->stat.kind == AssetsStat::KIND_DIRECTORY) return FSM_ERROR_IS_DIRECTORY;
  uint64_t n = clippedLength(e->stat.size, position, length);
  if (n == 0) return FSM_OK;
  if (out == nullptr) return FSM_ERROR_UNKNOWN;
  if (position > 0 && _inArchive(*e)) {
    // An archive's entry is read from its start: the range is copied out of it.
    std::vector<uint8_t> whole;
    // n is already clipped, and clipping it again gives n, so whole holds exactly n bytes on
    // success.
    FSM_ERROR_CODE code = _readFile(path, position, n, &whole);
    if (code != FSM_OK) return code;
    // The sink is asked for memory only once the data is there; a failed read leaves it unasked.
    void* memory = out->reserve(n);
    if (memory == nullptr) return FSM_ERROR_UNKNOWN;
    std::memcpy(memory, whole.data(), static_cast<size_t>(n));
    return FSM_OK;
  }
  int64_t count = _bundles->readInto(*e, position, n, out);
  return count >= 0 && static_cast<uint64_t>(count) == n ? FSM_OK : FSM_ERROR_UNKNOWN;
}

// Clips just as the reads do, so it tells how many bytes a read of the same range delivers. A
// result of 0 can mean a missing file, a directory or an empty range.
uint64_t FileSystemManager::readLength(const Path& path, uint64_t position, uint64_t length) {
  AssetsBundleList::Entry* e = find(path);
  if (e == nullptr || e->stat.kind != AssetsStat::KIND_FILE) return 0;
  return clippedLength(e->stat.size, position, length);
}

// Shared by both readFileAsync overloads: the callback's type picks the request's constructor, and
// _binary() later picks the buffer. The path is kept rather than the entry, since
// _sendReadFileAsync looks it up again when the request's turn comes.
template <typename Callback>
FSMRequest* FileSystemManager::_readFileAsync(const Path& path, uint64_t position, uint64_t length, void* userData,
                                              Callback cb, CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMReadFileRequest(this, userData, cb, onCancel);
  r->_path = path;
  AssetsBundleList::Entry* e = find(path);
  if (e == nullptr || e->stat.kind == AssetsStat::KIND_NONE) {
    r->_error = FSM_ERROR_NOT_FOUND;
  } else if (e->stat.kind == AssetsStat::KIND_DIRECTORY) {
    r->_error = FSM_ERROR_IS_DIRECTORY;
  } else {
    r->_position = position;
    r->_length = clippedLength(e->stat.size, position, length);
  }
  // An error or an empty range needs no read, so the send step goes straight to the timer.
  r->_deliverEarly = r->_error != FSM_OK || r->_length == 0 ? 1 : 0;
  return _submit(r);
}

FSMRequest* FileSystemManager::readFileAsync(const Path& path, uint64_t position, uint64_t length, void* userData,
                                             TextCallback cb, CancelCallback onCancel) {
  return _readFileAsync(path, position, length, userData, cb, onCancel);
}

FSMRequest* FileSystemManager::readFileAsync(const Path& path, uint64_t position, uint64_t length, void* userData,
                                             BytesCallback cb, CancelCallback onCancel) {
  return _readFileAsync(path, position, length, userData, cb, onCancel);
}

void FileSystemManager::_sendReadFileAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMReadFileRequest*>(request);
  if (r->_deliverEarly != 0) {
    _deliverLater(r);
    return;
  }
  // The file may have gone since the call.
  AssetsBundleList::Entry* e = find(r->_path);
  if (e == nullptr || e->stat.kind == AssetsStat::KIND_NONE) {
    r->_error = FSM_ERROR_NOT_FOUND;
    _deliverLater(r);
    return;
  }
  // The range was clipped in the call and is not clipped again; should the file have shrunk since,
  // the count check in _onRead turns the short read into an error.
  uint64_t offset = r->_position;
  uint64_t want = r->_length;
  if (offset > 0 && _inArchive(*e)) {
    // Tells _onRead how many leading bytes to drop, since the read now starts at 0.
    r->_skip = offset;
    want += offset;
    offset = 0;
  }
  r->_async = r->_binary() ? _bundles->readBinaryAsync(*e, &r->_bytes, offset, want, r, _FSMReadFileRequest::_onRead)
                           : _bundles->readStringAsync(*e, &r->_text, offset, want, r, _FSMReadFileRequest::_onRead);
  // No handle means no read and no call of _onRead, so the timer has to deliver the error.
  if (r->_async == nullptr) {
    r->_error = FSM_ERROR_UNKNOWN;
    r->_bytes.clear();
    r->_text.clear();
    _deliverLater(r);
  }
}
