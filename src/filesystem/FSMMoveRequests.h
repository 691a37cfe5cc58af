// The requests of the moving and removing operations (internal to src/filesystem): rename,
// save, unlink and remove directory. Their file-system calls run on libuv's work pool over
// entries opened link-safely on the game thread (see runtime/file/ConfinedPath.h); a rename or
// save that meets another file system goes on as a nested copy and a nested removal, each a
// request of its own in the queue, and is in neither the pending queue nor the in-flight set
// meanwhile: it ends through its nested requests only.
#ifndef VANTRI_FILESYSTEM_FSM_MOVE_REQUESTS_H
#define VANTRI_FILESYSTEM_FSM_MOVE_REQUESTS_H

#include <atomic>
#include <string>
#include <vector>

#include "filesystem/FSMResultRequest.h"
#include "filesystem/FileSystemManager.h"
#include "runtime/file/ConfinedPath.h"
#include "runtime/file/FileRequest.h"

template <typename Request>
struct _FSMMove;

// What a rename and a save hold while they move (_FSMMove, FileSystemManagerMove.cpp): the move
// on the pool, or the nested copy and then the nested removal of its fall-back, and the two
// entries, opened at the start and used by the pool. Base: the request of the callback.
template <typename Base>
class _FSMMoving : public Base {
 public:
  using Base::Base;

 protected:
  FileSystem::Request* _rename = nullptr;
  FSMRequest* _nestedCopy = nullptr;
  FSMRequest* _nestedRemoval = nullptr;
  Path _target;
  FileSystem::ConfinedPath _from;
  FileSystem::ConfinedPath _to;
};

class _FSMRenameRequest : public _FSMMoving<_FSMCodeRequest<FSMRequest::TYPE_RENAME>> {
 public:
  using _FSMMoving::_FSMMoving;
  // While moving: the nested request of the fall-back, else the rename; else the timer.
  void cancel() override;

 private:
  friend class FileSystemManager;
  friend struct _FSMMove<_FSMRenameRequest>;
  static void _onRenamed(void* self, int64_t result);
  const Path& _fallbackSource() const { return _source; }

  Path _source;
};

class _FSMSaveFileRequest
    : public _FSMMoving<FSMResultRequest<FileSystemManager::SavedPathCallback, FSMRequest::TYPE_SAVE_FILE>> {
 public:
  using _FSMMoving::_FSMMoving;
  void cancel() override;

 protected:
  void _notify() override;

 private:
  friend class FileSystemManager;
  friend struct _FSMMove<_FSMSaveFileRequest>;
  static void _onRenamed(void* self, int64_t result);
  const Path& _fallbackSource() const { return _tempFile; }

  Path _tempFile;
  std::string _savedPath;  // what the result callback gets
  uint64_t _size = 0;      // the temporary file's bytes
  uint64_t _replaced = 0;  // the bytes of the target it replaced (measured by the pool)
  bool _underUser = false;
};

class _FSMUnlinkRequest : public _FSMCodeRequest<FSMRequest::TYPE_UNLINK> {
 public:
  using _FSMCodeRequest::_FSMCodeRequest;
  // While removing: the removal (before it runs); else the timer.
  void cancel() override;

 private:
  friend class FileSystemManager;
  static void _onRemoved(void* self, int64_t result);

  FileSystem::Request* _removal = nullptr;
  Path _path;
  uint64_t _size = 0;  // of the file removed (a link counts nothing)
  bool _underUser = false;
  FileSystem::ConfinedPath _at;
};

class _FSMRmDirRequest : public _FSMCodeRequest<FSMRequest::TYPE_RM_DIR> {
 public:
  using _FSMCodeRequest::_FSMCodeRequest;
  // While removing: stops before the next entry; else the timer.
  void cancel() override;

 private:
  friend class FileSystemManager;
  static void _onRemoved(void* self, int64_t result);

  // One entry to remove; removed from the last to the first.
  struct Removal {
    Path path;
    std::vector<std::string> names;  // below the root
    bool directory;
  };

  bool _underUser = false;
  bool _recursive = false;
  FileSystem::Request* _removal = nullptr;
  std::vector<Removal> _list;
  Path _root;
  std::atomic<bool> _stop{false};
  // Written by the pool while it removes, read on the game thread after.
  size_t _removed = 0;
  uint64_t _removedBytes = 0;
};

#endif  // VANTRI_FILESYSTEM_FSM_MOVE_REQUESTS_H
