// FSMRequest: cancellation and the zero-delay delivery timer.
#include "filesystem/FSMRequest.h"

#include "filesystem/FileSystemManager.h"
#include "scripting/utils/rt_log.h"

namespace {
constexpr const char* kTag = "rt_fsm";
}

void FSMRequest::_markCancelled() {
  _cancelled = true;
  CancelCallback cb = _cancelCallback;
  _cancelCallback = nullptr;
  if (cb != nullptr) cb(_userData);
}

void FSMRequest::cancel() {
  _markCancelled();
  _closeTimer();
}

void FSMRequest::_closeTimer() {
  // Stopping alone would leave the request in the in-flight set for ever: its close callback
  // is what lets it go.
  if (_timerState != TIMER_ARMED) return;
  uv_timer_stop(&_timer);
  _timerState = TIMER_CLOSING;
  uv_close(reinterpret_cast<uv_handle_t*>(&_timer), _onTimerClosed);
}

void FSMRequest::_armTimer(uv_loop_s* loop) {
  if (uv_timer_init(loop, &_timer) != 0) {
    // libuv's timer initialisation cannot fail; should it ever, the request still ends.
    rt_log(RT_LOG_ERROR, kTag, "No delayed callback because init failed!");
    _finish(this, false);
    return;
  }
  _timer.data = this;
  _timerState = TIMER_ARMED;
  if (uv_timer_start(&_timer, _onTimer, 0, 0) != 0) {
    rt_log(RT_LOG_ERROR, kTag, "No delayed callback because start failed!");
    _closeTimer();
  }
}

void FSMRequest::_finish(FSMRequest* request, bool cancelled) {
  FileSystemManager::_complete(request, cancelled);
}

void FSMRequest::_onTimer(uv_timer_t* timer) {
  auto* self = static_cast<FSMRequest*>(timer->data);
  self->_timerState = TIMER_CLOSING;
  uv_close(reinterpret_cast<uv_handle_t*>(timer), _onTimerClosed);
}

void FSMRequest::_onTimerClosed(uv_handle_t* handle) {
  auto* self = static_cast<FSMRequest*>(handle->data);
  self->_timerState = TIMER_NONE;
  _finish(self, false);
}
