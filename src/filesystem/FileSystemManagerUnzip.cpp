// FileSystemManager: unzip on the game thread (the check phase, the start, the steps after each
// stage on the work pool and cancellation). The stages are in FSMUnzipWork.cpp.
#include <unistd.h>

#include <cerrno>

#include "filesystem/FSMUnzipRequest.h"
#include "filesystem/fsm_write_support.h"
#include "runtime/bundle/AssetsBundleZip.h"
#include "scripting/utils/rt_log.h"

using Code = FileSystemManager::FSM_ERROR_CODE;
using vantri::filesystem::signedBytes;

_FSMUnzipRequest::~_FSMUnzipRequest() {
  if (_archiveFd >= 0) close(_archiveFd);
}

void _FSMUnzipRequest::_notify() {
  if (_error == FileSystemManager::FSM_OK) _reason.clear();
  if (_callback != nullptr) _callback(_userData, static_cast<Code>(_error));
  if (_reasonCallback != nullptr) _reasonCallback(_userData, static_cast<Code>(_error), &_reason);
}

int _FSMUnzipRequest::_refuse(int code, std::string reason) {
  rt_log(RT_LOG_ERROR, "rt_fsm", "unzip: %s: %s", _archiveReal.c_str(), reason.c_str());
  _reason = std::move(reason);
  return code;
}

void _FSMUnzipRequest::cancel() {
  _cancelFlag.store(true, std::memory_order_relaxed);
  if (!_working) {
    FSMRequest::cancel();
    return;
  }
  _markCancelled();
  // A stage still queued never runs; a running one stops at its next entry or chunk. Either
  // way its step on the game thread ends the request.
  uv_cancel(reinterpret_cast<uv_req_t*>(&_work));
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_checkUnzip(_FSMUnzipRequest* r) {
  AssetsBundleList::Entry* archive = find(r->_archive);
  if (vantri::filesystem::entryMissing(archive)) return FSM_ERROR_NOT_FOUND;
  if (archive->stat.kind == AssetsStat::KIND_DIRECTORY) return FSM_ERROR_NOT_FILE;
  AssetsBundleList::Entry* target = find(r->_target);
  if (vantri::filesystem::entryMissing(target)) {
    r->_targetMissing = true;
  } else if (target->stat.kind == AssetsStat::KIND_FILE) {
    return FSM_ERROR_PERMISSION_DENIED;
  }
  // Inside the user-data or temporary directory (either root itself included).
  WriteLocation where;
  FSM_ERROR_CODE code = _locateWrite(r->_target, &where, true);
  if (code != FSM_OK) return code;
  r->_root = where.root;
  r->_names = where.names;
  r->_underUser = where.underUser;
  return FSM_OK;
}

FSMRequest* FileSystemManager::unzipAsync(const Path& archive, const Path& target, void* userData, CodeCallback cb,
                                          CancelCallback onCancel) {
  return _unzipAsync(new _FSMUnzipRequest(this, userData, cb, nullptr, onCancel), archive, target);
}

FSMRequest* FileSystemManager::unzipAsync(const Path& archive, const Path& target, void* userData, ReasonCallback cb,
                                          CancelCallback onCancel) {
  return _unzipAsync(new _FSMUnzipRequest(this, userData, nullptr, cb, onCancel), archive, target);
}

FSMRequest* FileSystemManager::_unzipAsync(_FSMUnzipRequest* r, const Path& archive, const Path& target) {
  if (_loop == nullptr) {
    delete r;
    return nullptr;
  }
  r->_archive = archive;
  r->_target = target;
  r->_error = _checkUnzip(r);
  r->_deliverEarly = r->_error != FSM_OK ? 1 : 0;
  return _submit(r);
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::_openUnzipArchive(_FSMUnzipRequest* r) {
  // The archive may have gone since the call.
  AssetsBundleList::Entry* e = find(r->_archive);
  if (vantri::filesystem::entryMissing(e)) return FSM_ERROR_NOT_FOUND;
  if (e->stat.kind == AssetsStat::KIND_DIRECTORY) return FSM_ERROR_NOT_FILE;
  r->_archiveReal = e->bundle->rootWithSubRoot() / e->pathInBundle;
  if (_inArchive(*e)) {
    // Stored in the package's or the assets' zip: the checking stage copies it out first.
    auto* zip = dynamic_cast<AssetsBundleZip*>(e->bundle);
    if (zip == nullptr || _realTempRoot.empty() || !zip->entryPosition(e->pathInBundle, &r->_outerPosition)) {
      return FSM_ERROR_UNKNOWN;
    }
    r->_outerArchive = zip->root();
    r->_outerSize = e->stat.size;
    r->_tempRoot = _realTempRoot;
    return FSM_OK;
  }
  int fd = _openSource(*e);
  if (fd < 0) return fd == -ENOENT ? FSM_ERROR_NOT_FOUND : FSM_ERROR_UNKNOWN;
  r->_archiveFd = fd;
  return FSM_OK;
}

void FileSystemManager::_sendUnzipAsync(FSMRequest* request) {
  auto* r = static_cast<_FSMUnzipRequest*>(request);
  if (r->_deliverEarly != 0) return _deliverLater(r);
  r->_error = FSM_OK;
  FSM_ERROR_CODE code = _openUnzipArchive(r);
  if (code == FSM_OK) {
    if (uv_queue_work(_loop, &r->_work, _FSMUnzipRequest::_check, _FSMUnzipRequest::_afterCheck) == 0) {
      r->_working = true;
      return;
    }
    code = FSM_ERROR_UNKNOWN;
  }
  r->_error = code;
  _deliverLater(r);
}

_FSMUnzipRequest* _FSMUnzipRequest::_afterStage(uv_work_t* work) {
  auto* r = static_cast<_FSMUnzipRequest*>(work->data);
  r->_working = false;
  if (r->_owner != nullptr) return r;
  delete r;  // let go by its manager: nothing to report to
  return nullptr;
}

void _FSMUnzipRequest::_afterCheck(uv_work_t* work, int status) {
  _FSMUnzipRequest* r = _afterStage(work);
  if (r == nullptr) return;
  FileSystemManager* fsm = r->_owner;
  bool cancelled = status == UV_ECANCELED || r->_stopped();
  if (!cancelled && r->_error == FileSystemManager::FSM_OK) {
    // Nothing is on disk yet: the files to come, less those they replace, are reserved.
    int64_t net = signedBytes(r->_newBytes) - signedBytes(r->_oldBytes);
    if (r->_underUser && !fsm->_reserve(r, net)) {
      r->_error = FileSystemManager::FSM_ERROR_STORAGE_LIMIT;
    } else if (r->_newBytes > r->_freeBytes) {
      fsm->_handBack(r);
      r->_error = r->_refuse(FileSystemManager::FSM_ERROR_UNKNOWN,
                             "no room on the disk for the " + std::to_string(r->_newBytes) + " bytes it holds");
    } else if (uv_queue_work(fsm->loop(), &r->_work, _extract, _afterExtract) == 0) {
      r->_working = true;
      return;
    } else {
      fsm->_handBack(r);
      r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
    }
  }
  _finish(r, cancelled);
}

void _FSMUnzipRequest::_afterExtract(uv_work_t* work, int status) {
  _FSMUnzipRequest* r = _afterStage(work);
  if (r == nullptr) return;
  FileSystemManager* fsm = r->_owner;
  if (r->_committed) {
    // What is on disk now: the new files less the regular files they replaced. Kept even when
    // a cancel came after the files were in place.
    fsm->_settle(r, r->_underUser ? signedBytes(r->_written) - signedBytes(r->_freed) : 0);
    AssetsBundleList* bundles = fsm->bundleList();
    bundles->invalidate(r->_target);
    for (const vantri::filesystem::UnzipFile& f : r->_plan.files) {
      Path p = r->_target;
      for (const std::string& name : r->_plan.namesOf(f.directory)) p /= Path(name);
      bundles->invalidate(p / Path(f.name));
    }
  } else {
    fsm->_handBack(r);
  }
  _finish(r, status == UV_ECANCELED || r->_stopped());
}
