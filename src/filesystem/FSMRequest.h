// One asynchronous operation of the FileSystemManager, from the call that made it until its
// result or cancel callback has run; the caller's handle for FileSystemManager::cancel.
//   FSMRequest* r = fsm->readFileAsync(path, 0, FileSystemManager::kToEnd, self, onBytes, onCancel);
//   fsm->cancel(r);   // valid until onBytes or onCancel has run; never delete it yourself
// A request is delivered through the zero-delay timer (its result was complete at the call, or
// its input or output could not begin) or through the completion of its input or output.
// Owned by the manager's pending queue, then by its in-flight set; deleted right after its
// delivery. Once detached from its manager (cancel all, destruction) it owns itself until its
// timer or its input or output ends. Game thread only.
#ifndef VANTRI_FILESYSTEM_FSM_REQUEST_H
#define VANTRI_FILESYSTEM_FSM_REQUEST_H

#include <uv.h>

#include <cstdint>

class FileSystemManager;

class FSMRequest {
 public:
  // Called at most once, when the request is cancelled; never after its result callback.
  using CancelCallback = void (*)(void* userData);

  enum Type : uint8_t {
    TYPE_ACCESS = 1,
    TYPE_APPEND_FILE = 2,
    TYPE_COPY_FILE = 3,
    TYPE_GET_FILE_INFO = 4,
    TYPE_MKDIR = 5,
    TYPE_READ_DIRECTORY = 6,
    TYPE_READ_FILE = 7,
    TYPE_RENAME = 8,
    TYPE_RM_DIR = 9,
    TYPE_SAVE_FILE = 10,
    TYPE_STAT = 11,
    TYPE_UNLINK = 12,
    TYPE_UNZIP = 13,
    TYPE_WRITE_FILE = 14,
  };

  virtual ~FSMRequest() = default;
  FSMRequest(const FSMRequest&) = delete;
  FSMRequest& operator=(const FSMRequest&) = delete;

  // Calls the cancel callback if it is still set (and clears it), then stops what runs: here the
  // delivery timer, which is closed so that the request still leaves the in-flight set and is
  // deleted. Derived requests stop their input or output first.
  virtual void cancel();

  uint8_t type() const { return _type; }
  int32_t error() const { return _error; }
  void* userData() const { return _userData; }
  // Bytes this request holds reserved against the storage quota (see FileSystemManager).
  int64_t reservation() const { return _reservation; }

 protected:
  FSMRequest(FileSystemManager* owner, uint8_t type, void* userData, CancelCallback onCancel)
      : _owner(owner), _cancelCallback(onCancel), _type(type), _userData(userData) {}

  // Hands the error and the payload to the caller's result callback.
  virtual void _notify() = 0;
  // Marks the request cancelled and runs the cancel callback, once.
  void _markCancelled();
  // Stops and closes the delivery timer when it is armed; its close callback ends the request.
  void _closeTimer();
  // Arms the zero-delay timer on loop (the manager's delivery route).
  void _armTimer(uv_loop_s* loop);
  // Ends the request once its input or output is back (FileSystemManager::_complete).
  static void _finish(FSMRequest* request, bool cancelled);
  // cancel() has run: whatever comes back, no result callback follows.
  bool _isCancelled() const { return _cancelled; }

  FileSystemManager* _owner;       // null once the manager has let the request go
  CancelCallback _cancelCallback;  // cleared when called, and before the result callback
  int32_t _error = 0;              // the FSM_ERROR_CODE to report
  uint8_t _type;
  uint8_t _deliverEarly = 0;  // 1: complete at the call, delivered through the timer
  uv_timer_t _timer;          // the zero-delay delivery timer; data = this once armed
  void* _userData;

 private:
  friend class FileSystemManager;

  enum TimerState : uint8_t { TIMER_NONE = 0, TIMER_ARMED = 1, TIMER_CLOSING = 2 };

  static void _onTimer(uv_timer_t* timer);
  static void _onTimerClosed(uv_handle_t* handle);

  uint8_t _timerState = TIMER_NONE;
  bool _cancelled = false;  // cancel() ran: the result callback never runs
  int64_t _reservation = 0;
};

#endif  // VANTRI_FILESYSTEM_FSM_REQUEST_H
