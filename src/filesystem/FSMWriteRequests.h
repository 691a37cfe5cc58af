// The requests of the writing operations (internal to src/filesystem): append and write, copy
// and make directory. A write or copy holds, while it runs, the file it writes (an appended
// file's descriptor, or the new file beside its target) and the file layer's request; the
// descriptors are closed and a new file not yet renamed over its target is removed when the
// request is deleted, whether or not its manager is still there.
#ifndef VANTRI_FILESYSTEM_FSM_WRITE_REQUESTS_H
#define VANTRI_FILESYSTEM_FSM_WRITE_REQUESTS_H

#include <string>
#include <vector>

#include "filesystem/FSMResultRequest.h"
#include "filesystem/FileSystemManager.h"
#include "runtime/file/FileReplacement.h"
#include "runtime/file/FileRequest.h"

class _FSMWriteFileRequest : public _FSMCodeRequest<FSMRequest::TYPE_WRITE_FILE> {
 public:
  // type: TYPE_APPEND_FILE or TYPE_WRITE_FILE.
  _FSMWriteFileRequest(FileSystemManager* owner, uint8_t type, void* userData, FileSystemManager::CodeCallback cb,
                       CancelCallback onCancel)
      : _FSMCodeRequest(owner, type, userData, cb, onCancel) {}
  ~_FSMWriteFileRequest() override;
  // While writing: the write (its completion then ends the request); else the timer.
  void cancel() override;

 private:
  friend class FileSystemManager;
  static void _onWritten(void* self, uint64_t bytes, int status);

  const void* _data = nullptr;            // the caller's bytes, or _text's
  FileSystem::Request* _write = nullptr;  // the file layer's write while it runs
  Path _path;
  uint64_t _size = 0;
  std::string _text;       // the text overloads' data
  uint64_t _replaced = 0;  // writeFile: the size of the file replaced, at the call
  bool _underUser = false;
  int _fd = -1;                              // appendFile: the file appended to
  FileSystem::FileReplacement _replacement;  // writeFile: the new file
};

class _FSMCopyFileRequest : public _FSMCodeRequest<FSMRequest::TYPE_COPY_FILE> {
 public:
  using _FSMCodeRequest::_FSMCodeRequest;
  ~_FSMCopyFileRequest() override;
  // While copying: the active step (the bundle's read, the write, or the file copy); else the
  // timer.
  void cancel() override;

 private:
  friend class FileSystemManager;
  static void _onRead(void* self, int64_t status, int64_t count);
  static void _onCopied(void* self, uint64_t bytes, int status);

  std::vector<uint8_t> _buffer;        // an archive entry's bytes
  AssetsBundleAsync* _read = nullptr;  // at most one of these three runs
  FileSystem::Request* _write = nullptr;
  FileSystem::Request* _copy = nullptr;
  Path _source;
  Path _target;
  uint64_t _size = 0;      // the bytes to copy
  uint64_t _replaced = 0;  // the size of the target replaced, at the call
  bool _underUser = false;
  int _in = -1;  // the source, when it is a file of a directory
  FileSystem::FileReplacement _replacement;
};

using _FSMMkdirRequest = _FSMCodeRequest<FSMRequest::TYPE_MKDIR>;

#endif  // VANTRI_FILESYSTEM_FSM_WRITE_REQUESTS_H
