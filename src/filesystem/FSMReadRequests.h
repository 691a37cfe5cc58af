// The requests of the reading operations (internal to src/filesystem): access, file
// information, read, read directory and stat. Each carries its result callback and payload;
// the payload lives in the request and is handed to the callback by pointer.
#ifndef VANTRI_FILESYSTEM_FSM_READ_REQUESTS_H
#define VANTRI_FILESYSTEM_FSM_READ_REQUESTS_H

#include <string>
#include <type_traits>
#include <vector>

#include "filesystem/FSMResultRequest.h"
#include "filesystem/FileSystemManager.h"

static_assert(std::is_same<FileSystemManager::AccessCallback, FileSystemManager::CodeCallback>::value,
              "an access answers with its code alone");
using _FSMAccessRequest = _FSMCodeRequest<FSMRequest::TYPE_ACCESS>;

class _FSMGetFileInfoRequest
    : public FSMResultRequest<FileSystemManager::FileInfoCallback, FSMRequest::TYPE_GET_FILE_INFO> {
 public:
  using FSMResultRequest::FSMResultRequest;

 protected:
  void _notify() override { _deliver(_size); }

 private:
  friend class FileSystemManager;
  uint64_t _size = 0;
};

class _FSMReadFileRequest : public FSMRequest {
 public:
  _FSMReadFileRequest(FileSystemManager* owner, void* userData, FileSystemManager::BytesCallback cb,
                      CancelCallback onCancel)
      : FSMRequest(owner, TYPE_READ_FILE, userData, onCancel), _bytesCallback(cb), _encoding("binary") {}
  _FSMReadFileRequest(FileSystemManager* owner, void* userData, FileSystemManager::TextCallback cb,
                      CancelCallback onCancel)
      : FSMRequest(owner, TYPE_READ_FILE, userData, onCancel), _textCallback(cb), _encoding("utf8") {}
  // While reading, the bundle's read is cancelled; its completion then ends the request.
  void cancel() override;

 protected:
  void _notify() override;

 private:
  friend class FileSystemManager;
  static void _onRead(void* self, int64_t status, int64_t count);
  bool _binary() const { return _encoding == "binary"; }

  AssetsBundleAsync* _async = nullptr;  // the bundle's read while it runs
  FileSystemManager::BytesCallback _bytesCallback = nullptr;
  FileSystemManager::TextCallback _textCallback = nullptr;
  uint64_t _position = 0;
  uint64_t _length = 0;  // the clipped count of bytes to deliver
  Path _path;
  std::string _encoding;
  std::string _text;
  std::vector<uint8_t> _bytes;
  // Archives read from the start of the entry only: a range that starts later is read from 0
  // and its first _skip bytes dropped.
  uint64_t _skip = 0;
};

class _FSMReadDirectoryRequest
    : public FSMResultRequest<FileSystemManager::NamesCallback, FSMRequest::TYPE_READ_DIRECTORY> {
 public:
  using FSMResultRequest::FSMResultRequest;

 protected:
  void _notify() override { _deliver(&_names); }

 private:
  friend class FileSystemManager;
  std::vector<std::string> _names;
};

class _FSMStatRequest : public FSMResultRequest<FileSystemManager::StatCallback, FSMRequest::TYPE_STAT> {
 public:
  _FSMStatRequest(FileSystemManager* owner, void* userData, FileSystemManager::StatCallback cb, CancelCallback onCancel)
      : FSMResultRequest(owner, userData, cb, onCancel) {
    _stats.max_load_factor(1.0f);
  }

 protected:
  void _notify() override { _deliver(_recursiveResult, &_stats); }

 private:
  friend class FileSystemManager;
  bool _recursiveResult = false;
  FileSystemManager::StatMap _stats;
};

#endif  // VANTRI_FILESYSTEM_FSM_READ_REQUESTS_H
