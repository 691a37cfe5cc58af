// The two stages of unzip on libuv's work pool, each on a private loop of its own. They touch
// the request's own fields only (see FSMUnzipRequest.h).
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "filesystem/FSMUnzipRequest.h"
#include "filesystem/UnzipEntryCopy.h"
#include "runtime/file/StagingDirectory.h"
#include "scripting/utils/rt_log.h"
#include "scripting/utils/temp_file.h"

namespace {
// Atomic because a pool thread loads it while another thread may store it; null means that no
// observer is called.
std::atomic<vantri::filesystem::UnzipStepObserver> g_stepObserver{nullptr};
}

void vantri::filesystem::unzip_set_step_observer(UnzipStepObserver observer) {
  g_stepObserver.store(observer);
}

namespace {

constexpr const char* kTag = "rt_fsm";
using Code = FileSystemManager::FSM_ERROR_CODE;

// A private loop for one stage: false (logged) when it cannot start.
bool loopOpen(uv_loop_t* loop) {
  int r = uv_loop_init(loop);
  if (r == 0) return true;
  rt_log(RT_LOG_ERROR, kTag, "errorCode: %d, errorMsg: %s", r, uv_strerror(r));
  return false;
}

// The single non-blocking turn lets the callbacks of handles already closing run first, since
// uv_loop_close refuses with UV_EBUSY while a handle or request is left. That refusal is only
// logged and does not change the stage's result.
void loopClose(uv_loop_t* loop) {
  uv_run(loop, UV_RUN_NOWAIT);
  if (uv_loop_close(loop) != 0) rt_log(RT_LOG_ERROR, kTag, "An unzip stage's loop closed with handles still open");
}

// A file of the directory open as dir that has no name, so that nothing is ever left of it;
// where the file system has no unnamed files, one named in the root's staging directory for
// the moment it takes to unlink it.
int unnamedFile(int dir, const Path& root) {
  int fd = openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only the errors that mean O_TMPFILE is not supported here lead to the named fall-back; any
  // other, such as EACCES, returns -1 at once.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  int staging = FileSystem::staging_open(root);
  if (staging < 0) return staging;
  std::string name;
  fd = temp_file_create_at(staging, std::string(), &name);
  // The open descriptor keeps the data alive after the name is gone, and closing it frees the
  // space.
  if (fd >= 0) unlinkat(staging, name.c_str(), 0);
  close(staging);
  return fd;
}

// A failed query counts as no room at all, and a product that would overflow is capped at
// UINT64_MAX. With 1000 available blocks of 4096 bytes the result is 4096000.
uint64_t freeBytesOf(int fd) {
  struct statvfs st;
  if (fstatvfs(fd, &st) != 0) return 0;
  uint64_t blocks = static_cast<uint64_t>(st.f_bavail);
  uint64_t size = static_cast<uint64_t>(st.f_frsize);
  return size != 0 && blocks > UINT64_MAX / size ? UINT64_MAX : blocks * size;
}

}  // namespace

void _FSMUnzipRequest::_check(uv_work_t* work) {
  auto* r = static_cast<_FSMUnzipRequest*>(work->data);
  uv_loop_t loop;
  if (!loopOpen(&loop)) {
    r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
    return;
  }
  r->_error = r->_checkOn(&loop);
  // On success the archive and the tree stay in the request, because the extracting stage goes on
  // with the same two objects.
  if (r->_error != FileSystemManager::FSM_OK) {
    r->_zip.reset();
    r->_tree.reset();
  }
  loopClose(&loop);
}

int _FSMUnzipRequest::_archiveDescriptor(uv_loop_t* loop) {
  if (_archiveFd >= 0 || _outerArchive.empty()) return _archiveFd;
  std::unique_ptr<ZipArchive> outer(ZipArchive::open(_outerArchive));
  if (outer == nullptr) return _refuse(-1, "the package's zip that holds it cannot be read");
  int dir = ::open(_tempRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return _refuse(-1, "the temporary directory cannot be opened");
  int fd = -1;
  if (freeBytesOf(dir) < _outerSize) {
    _refuse(-1, "no room for a copy of the archive in the temporary directory");
  } else {
    fd = unnamedFile(dir, _tempRoot);
    if (fd < 0) _refuse(-1, "no file for a copy of the archive in the temporary directory");
  }
  close(dir);
  if (fd < 0) return -1;
  uint64_t written = 0;
  if (vantri::filesystem::copyZipEntry(loop, outer->handle(), _outerPosition, _outerSize, fd, _cancelFlag, &written) !=
      vantri::filesystem::COPY_ZIP_ENTRY_OK) {
    close(fd);
    // A cancelled copy leaves no reason behind; _checkOn tells it from a damaged archive by asking
    // _stopped() again.
    if (!_stopped()) _refuse(-1, "the archive could not be copied out of the package");
    return -1;
  }
  // Kept in the field so that _checkOn closes both kinds of descriptor in one place.
  _archiveFd = fd;
  return fd;
}

int _FSMUnzipRequest::_checkOn(uv_loop_t* loop) {
  if (_stopped()) return FileSystemManager::FSM_ERROR_UNKNOWN;
  int fd = _archiveDescriptor(loop);
  if (fd >= 0) _zip.reset(ZipArchive::open(fd));
  // The archive reads through a descriptor of its own from here on.
  if (_archiveFd >= 0) close(_archiveFd);
  _archiveFd = -1;
  if (_zip == nullptr) {
    // A reason already set by _archiveDescriptor is more exact than the general one below, so it
    // is kept.
    if (!_reason.empty() || _stopped()) return FileSystemManager::FSM_ERROR_UNKNOWN;
    return _refuse(FileSystemManager::FSM_ERROR_UNKNOWN, "not a zip archive, or a damaged one");
  }
  std::vector<ZipRecord> records;
  if (_zip->records(&records) != UNZ_OK) {
    return _refuse(FileSystemManager::FSM_ERROR_UNKNOWN, "its central directory cannot be read");
  }
  std::string why;
  if (_plan.build(records, &why) != 0) return _refuse(FileSystemManager::FSM_ERROR_UNKNOWN, "refused: " + why);
  // The 1 is the separating slash, and PATH_MAX counts the terminating null, hence >=. With
  // PATH_MAX 4096 and a real length of 100, a longest name of 3994 gives 4095 and passes, while
  // 3995 gives 4096 and is refused.
  if (_plan.longest > 0 && FileSystemManager::realLength(_root, _names) + 1 + _plan.longest >= PATH_MAX) {
    return _refuse(FileSystemManager::FSM_ERROR_UNKNOWN, "refused: a path longer than the system names");
  }
  _tree = std::make_unique<vantri::filesystem::UnzipTree>();
  int opened = _tree->open(_root, _names);
  if (opened != 0) {
    return _refuse(FileSystemManager::FSM_ERROR_UNKNOWN, opened == -ENOENT ? std::string("the target's folder is missing")
                                                                            : std::string("the target cannot be opened: ") +
                                                                                  strerror(-opened));
  }
  uint64_t replaced = 0;
  int code = _tree->probe(&_plan, &replaced, _cancelFlag);
  // Other codes from the probe, and a cancel, pass through below without a reason text.
  if (code == FileSystemManager::FSM_ERROR_UNKNOWN && !_stopped()) {
    return _refuse(code, "the target cannot be read");
  }
  if (code != 0) return code;
  // The three figures are stored only once every check has passed.
  _oldBytes = replaced;
  _newBytes = _plan.bytes;
  _freeBytes = _tree->freeBytes();
  return FileSystemManager::FSM_OK;
}

void _FSMUnzipRequest::_extract(uv_work_t* work) {
  auto* r = static_cast<_FSMUnzipRequest*>(work->data);
  uv_loop_t loop;
  if (!loopOpen(&loop)) {
    r->_error = FileSystemManager::FSM_ERROR_UNKNOWN;
  } else {
    r->_error = r->_extractOn(&loop);
    loopClose(&loop);
  }
  // Both are released on every path, also when the loop could not start and nothing was extracted.
  r->_zip.reset();
  r->_tree.reset();
}

// Every failure or cancel after the directories step falls through to the one rollBack below, so
// no step may return early once makeDirectories has run.
int _FSMUnzipRequest::_extractOn(uv_loop_t* loop) {
  vantri::filesystem::UnzipTree& tree = *_tree;
  if (_stopped()) return FileSystemManager::FSM_ERROR_UNKNOWN;
  int made = tree.makeDirectories(_plan);
  if (made != 0) _refuse(-1, std::string("a directory cannot be made: ") + strerror(-made));
  bool good = made == 0;
  for (size_t i = 0; good && i < _plan.files.size(); ++i) {
    if (auto observe = g_stepObserver.load()) observe(i, _cancelFlag);
    // The flag is read after the observer returns, so a cancel that came meanwhile stops the stage
    // before this file is written.
    good = !_stopped() && tree.stage(loop, _plan, i, *_zip, _cancelFlag) == 0;
    if (!good && !_stopped()) _refuse(-1, "the entry " + _plan.shownPath(i) + " cannot be extracted");
  }
  // Zero also stands for a commit that was skipped, which is why the next test asks for good
  // again.
  int committed = good && !_stopped() ? tree.commit(_plan) : 0;
  if (committed != 0) _refuse(-1, std::string("the files cannot be put in place: ") + strerror(-committed));
  // A cancel that arrives during the commit still counts: committed is 0, but _stopped() makes
  // good false and the tree is rolled back.
  good = good && !_stopped() && committed == 0;
  if (!good) {
    tree.rollBack();
    return FileSystemManager::FSM_ERROR_UNKNOWN;
  }
  // From here on the cancel flag is no longer read, and finish() runs only when no rollBack can
  // follow. On failure these three fields keep their initial false and zeros.
  _committed = true;
  _written = tree.written();
  _freed = tree.finish();
  return FileSystemManager::FSM_OK;
}
