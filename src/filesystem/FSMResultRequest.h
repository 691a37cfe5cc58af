// What the result callback makes of a file-system request (internal to src/filesystem): the
// callback of its operation, kept from the call, and its delivery with the request's error and
// the payload the request holds for it.
//   class _FSMStatRequest : public FSMResultRequest<FileSystemManager::StatCallback, FSMRequest::TYPE_STAT> {
//     using FSMResultRequest::FSMResultRequest;               // (owner, userData, cb, onCancel)
//     void _notify() override { _deliver(_recursiveResult, &_stats); }  // cb(userData, code, ...)
//   };
//   using _FSMMkdirRequest = _FSMCodeRequest<FSMRequest::TYPE_MKDIR>;  // cb(userData, code)
// A request whose callback gets the error alone is a _FSMCodeRequest and delivers itself.
#ifndef VANTRI_FILESYSTEM_FSM_RESULT_REQUEST_H
#define VANTRI_FILESYSTEM_FSM_RESULT_REQUEST_H

#include <cstdint>

#include "filesystem/FileSystemManager.h"

template <typename Callback, uint8_t kType>
class FSMResultRequest : public FSMRequest {
 public:
  FSMResultRequest(FileSystemManager* owner, void* userData, Callback cb, CancelCallback onCancel)
      : FSMResultRequest(owner, kType, userData, cb, onCancel) {}

 protected:
  // For an operation of more than one type (append and write).
  FSMResultRequest(FileSystemManager* owner, uint8_t type, void* userData, Callback cb, CancelCallback onCancel)
      : FSMRequest(owner, type, userData, onCancel), _callback(cb) {}

  // The callback, when there is one, with the error and then `payload`.
  template <typename... Payload>
  void _deliver(Payload... payload) {
    if (_callback != nullptr) _callback(_userData, static_cast<FileSystemManager::FSM_ERROR_CODE>(_error), payload...);
  }

  Callback _callback;
};

template <uint8_t kType>
class _FSMCodeRequest : public FSMResultRequest<FileSystemManager::CodeCallback, kType> {
 public:
  using FSMResultRequest<FileSystemManager::CodeCallback, kType>::FSMResultRequest;

 protected:
  void _notify() override { this->_deliver(); }
};

#endif  // VANTRI_FILESYSTEM_FSM_RESULT_REQUEST_H
