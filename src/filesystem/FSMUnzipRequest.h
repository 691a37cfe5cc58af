// The unzip request (internal to src/filesystem): an archive extracted into a directory in two
// stages on libuv's work pool, each with a private loop of its own, and a step on the game
// thread after each.
//   checking stage    opens the archive, reads its whole central directory, judges every
//                     name (UnzipPlan) and looks at what the target already holds; it writes
//                     nothing at all
//   game thread       reserves the new bytes less the replaced ones against the quota, and
//                     holds the new bytes against the free space (the old files stay until
//                     the new ones are in place)
//   extracting stage  writes every file under a hidden name beside its target, then swaps them
//                     all in (UnzipTree); any failure or a cancel removes only what it made
//   game thread       settles the reservation on what is now on disk and reports
// The work functions touch only the request's own fields; `cancel` sets the atomic cancelled
// flag, which they read between entries and between chunks. Owns the archive's descriptor,
// the archive and the plan.
#ifndef VANTRI_FILESYSTEM_FSM_UNZIP_REQUEST_H
#define VANTRI_FILESYSTEM_FSM_UNZIP_REQUEST_H

#include <minizip/unzip.h>
#include <uv.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "filesystem/UnzipPlan.h"
#include "filesystem/UnzipTree.h"
#include "runtime/bundle/ZipArchive.h"

class _FSMUnzipRequest : public FSMRequest {
 public:
  _FSMUnzipRequest(FileSystemManager* owner, void* userData, FileSystemManager::CodeCallback cb,
                   FileSystemManager::ReasonCallback reasonCb, CancelCallback onCancel)
      : FSMRequest(owner, TYPE_UNZIP, userData, onCancel), _callback(cb), _reasonCallback(reasonCb) {
    _work.data = this;
  }
  ~_FSMUnzipRequest() override;
  // Sets the cancelled flag; while a stage is queued or runs, uv_cancel of its work (a running
  // one stops at its next entry or chunk); else the timer.
  void cancel() override;

 protected:
  void _notify() override;

 private:
  friend class FileSystemManager;

  // The two stages (work pool) and the steps after them (game thread).
  static void _check(uv_work_t* work);
  static void _afterCheck(uv_work_t* work, int status);
  static void _extract(uv_work_t* work);
  static void _afterExtract(uv_work_t* work, int status);
  // The request a stage ended for, or null when its manager has let it go (it is deleted then).
  static _FSMUnzipRequest* _afterStage(uv_work_t* work);
  // Each stage's body on its private loop: the code it ends with.
  int _checkOn(uv_loop_t* loop);
  int _extractOn(uv_loop_t* loop);
  // The archive's descriptor: the file itself, or a copy of an archive stored in the package's
  // zip, streamed into an unnamed file of the temporary directory.
  int _archiveDescriptor(uv_loop_t* loop);
  bool _stopped() const { return _cancelFlag.load(std::memory_order_relaxed); }
  // Ends a stage with a code and why (for the log and the caller).
  int _refuse(int code, std::string reason);

  std::atomic<bool> _cancelFlag{false};
  FileSystemManager::CodeCallback _callback;          // one of the two is set
  FileSystemManager::ReasonCallback _reasonCallback;
  std::string _reason;  // why the archive was refused or not extracted; empty when the code says it
  Path _archive;      // as given
  Path _archiveReal;  // the real path of its entry, for the log
  Path _target;
  // Where the target lies: a writable root and the names below it (none: the root itself).
  Path _root;
  std::vector<std::string> _names;
  bool _underUser = false;
  bool _targetMissing = false;  // at the call: the extracting stage makes it
  // The archive: a file of a directory bundle, open at the start...
  int _archiveFd = -1;
  // ... or an entry of a zip bundle, copied out by the checking stage.
  Path _outerArchive;
  unz64_file_pos _outerPosition{0, 0};
  uint64_t _outerSize = 0;
  Path _tempRoot;
  uint64_t _oldBytes = 0;   // regular files the entries replace, as the checking stage found them
  uint64_t _newBytes = 0;   // the files' declared sizes
  uint64_t _freeBytes = 0;  // room on the target's file system, as the checking stage found it
  // Written by the extracting stage.
  bool _committed = false;
  uint64_t _written = 0;
  uint64_t _freed = 0;
  uv_work_t _work;
  bool _working = false;             // a stage is queued or runs
  std::unique_ptr<ZipArchive> _zip;  // opened by the checking stage, deleted by the extracting one
  vantri::filesystem::UnzipPlan _plan;
  // The target as the checking stage opened it; the extracting stage works on the same one.
  std::unique_ptr<vantri::filesystem::UnzipTree> _tree;
};

namespace vantri {
namespace filesystem {

// Called on the pool thread before the extracting stage writes each file entry (its index in
// the plan), with the request's cancelled flag; tests hold the stage there until a cancel has
// come. None unless a test sets one.
using UnzipStepObserver = void (*)(size_t file, const std::atomic<bool>& cancelled);
void unzip_set_step_observer(UnzipStepObserver observer);

}  // namespace filesystem
}  // namespace vantri

#endif  // VANTRI_FILESYSTEM_FSM_UNZIP_REQUEST_H
