// The requests of the reading operations (internal to src/filesystem): access, file
// information, read, read directory and stat. Each carries its result callback and payload;
// the payload lives in the request and is handed to the callback by pointer.
#ifndef VANTRI_FILESYSTEM_FSM_READ_REQUESTS_H
#define VANTRI_FILESYSTEM_FSM_READ_REQUESTS_H

#include <string>
#include <vector>

#include "filesystem/FileSystemManager.h"

class _FSMAccessRequest : public FSMRequest {
 public:
  _FSMAccessRequest(FileSystemManager* owner, void* userData, FileSystemManager::AccessCallback cb,
                    CancelCallback onCancel)
      : FSMRequest(owner, TYPE_ACCESS, userData, onCancel), _callback(cb) {}
  void cancel() override { FSMRequest::cancel(); }

 protected:
  void _notify() override;

 private:
  FileSystemManager::AccessCallback _callback;
};

class _FSMGetFileInfoRequest : public FSMRequest {
 public:
  _FSMGetFileInfoRequest(FileSystemManager* owner, void* userData, FileSystemManager::FileInfoCallback cb,
                         CancelCallback onCancel)
      : FSMRequest(owner, TYPE_GET_FILE_INFO, userData, onCancel), _callback(cb) {}
  void cancel() override { FSMRequest::cancel(); }

 protected:
  void _notify() override;

 private:
  friend class FileSystemManager;
  FileSystemManager::FileInfoCallback _callback;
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

class _FSMReadDirectoryRequest : public FSMRequest {
 public:
  _FSMReadDirectoryRequest(FileSystemManager* owner, void* userData, FileSystemManager::NamesCallback cb,
                           CancelCallback onCancel)
      : FSMRequest(owner, TYPE_READ_DIRECTORY, userData, onCancel), _callback(cb) {}

 protected:
  void _notify() override;

 private:
  friend class FileSystemManager;
  FileSystemManager::NamesCallback _callback;
  std::vector<std::string> _names;
};

class _FSMStatRequest : public FSMRequest {
 public:
  _FSMStatRequest(FileSystemManager* owner, void* userData, FileSystemManager::StatCallback cb, CancelCallback onCancel)
      : FSMRequest(owner, TYPE_STAT, userData, onCancel), _callback(cb) {
    _stats.max_load_factor(1.0f);
  }
  void cancel() override { FSMRequest::cancel(); }

 protected:
  void _notify() override;

 private:
  friend class FileSystemManager;
  bool _recursiveResult = false;
  FileSystemManager::StatCallback _callback;
  FileSystemManager::StatMap _stats;
};

#endif  // VANTRI_FILESYSTEM_FSM_READ_REQUESTS_H
