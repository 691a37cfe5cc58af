// FileSystemManager: the pending queue, the in-flight set, delivery and cancellation.
#include <algorithm>

#include "filesystem/FileSystemManager.h"
#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_fsm";
}

FSMRequest* FileSystemManager::_submit(FSMRequest* request) {
  _pending.push_back(request);
  sendAsync();
  return request;
}

// Starts at most one request of a known type per call, so whatever frees a slot (_complete,
// _leaveInFlight) must call it again or the queue stalls. With one slot left and three requests
// waiting, the first starts and two stay.
void FileSystemManager::sendAsync() {
  if (_pending.empty() || _inFlight.size() >= kMaxInFlight) return;
  FSMRequest* r = _pending.front();
  _pending.pop_front();
  _inFlight.insert(r);
  switch (r->_type) {
    case FSMRequest::TYPE_ACCESS:
      _sendAccessAsync(r);
      return;
    case FSMRequest::TYPE_GET_FILE_INFO:
      _sendGetFileInfoAsync(r);
      return;
    case FSMRequest::TYPE_READ_DIRECTORY:
      _sendReadDirectoryAsync(r);
      return;
    case FSMRequest::TYPE_READ_FILE:
      _sendReadFileAsync(r);
      return;
    case FSMRequest::TYPE_STAT:
      _sendStatAsync(r);
      return;
    case FSMRequest::TYPE_APPEND_FILE:
      _sendAppendFileAsync(r);
      return;
    case FSMRequest::TYPE_WRITE_FILE:
      _sendWriteFileAsync(r);
      return;
    case FSMRequest::TYPE_COPY_FILE:
      _sendCopyFileAsync(r);
      return;
    case FSMRequest::TYPE_MKDIR:
      _sendMkdirAsync(r);
      return;
    case FSMRequest::TYPE_RENAME:
      _sendRenameAsync(r);
      return;
    case FSMRequest::TYPE_SAVE_FILE:
      _sendSaveFileAsync(r);
      return;
    case FSMRequest::TYPE_UNLINK:
      _sendUnlinkAsync(r);
      return;
    case FSMRequest::TYPE_RM_DIR:
      _sendRmDirAsync(r);
      return;
    case FSMRequest::TYPE_UNZIP:
      _sendUnzipAsync(r);
      return;
    default:
      break;
  }
  rt_log(RT_LOG_ERROR, kTag, "sendAsync unknown type!");
  // No send method will complete this request, so it is ended here and the next one gets the slot.
  // The recursion ends because each round takes one entry off _pending.
  _inFlight.erase(r);
  r->cancel();
  _handBack(r);
  delete r;
  sendAsync();
}

// Frees the slot while the request lives on: it is neither notified nor deleted here, and cancel()
// and cancelAll() no longer find it.
void FileSystemManager::_leaveInFlight(FSMRequest* request) {
  _inFlight.erase(request);
  sendAsync();
}

void FileSystemManager::_deliverLater(FSMRequest* request) {
  request->_armTimer(_loop);
}

// A null owner means cancelAll() let the request go, so it is only deleted and no manager is
// touched.
void FileSystemManager::_complete(FSMRequest* request, bool cancelled) {
  FileSystemManager* owner = request->_owner;
  if (owner == nullptr) {
    delete request;
    return;
  }
  // Out of the set before any callback: a cancel or cancel-all from inside the callback no
  // longer reaches this request.
  owner->_inFlight.erase(request);
  if (cancelled || request->_cancelled) {
    request->_markCancelled();
    owner->_handBack(request);
  } else {
    request->_cancelCallback = nullptr;
    request->_notify();
  }
  owner->sendAsync();
  delete request;
}

// A request in flight is only told to stop, since its completion deletes it; a pending one has no
// completion to come and is deleted here. A pointer found in neither place is compared but not
// dereferenced.
void FileSystemManager::cancel(FSMRequest* request) {
  if (request == nullptr) return;
  if (_inFlight.count(request) != 0) {
    request->cancel();
    return;
  }
  auto it = std::find(_pending.begin(), _pending.end(), request);
  if (it == _pending.end()) return;
  _pending.erase(it);
  request->cancel();
  _handBack(request);
  delete request;
}

void FileSystemManager::cancelAll() {
  // Swapped out first, so that nothing cancel() sets off can change the container being walked.
  std::deque<FSMRequest*> pending;
  pending.swap(_pending);
  for (FSMRequest* r : pending) {
    r->cancel();
    _handBack(r);
    delete r;
  }
  std::unordered_set<FSMRequest*> inFlight;
  inFlight.swap(_inFlight);
  for (FSMRequest* r : inFlight) {
    r->cancel();
    r->_owner = nullptr;  // its timer or its input or output deletes it
  }
}
