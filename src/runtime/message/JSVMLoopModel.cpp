/*
 * Runs a libuv check handle on the loop and forwards its callback, through onLoopCheck, to a
 * process-wide suspend hook; the handle's data pointer doubles as the started flag.
 */
#include "runtime/message/JSVMLoopModel.h"

#include <atomic>

namespace {
std::atomic<JSVMLoopModel::CheckSuspendHook> g_checkSuspend{nullptr};
}

JSVMLoopModel* JSVMLoopModel::create(MessageLooper* looper, GameSystem* gameSystem) {
  return new JSVMLoopModel(looper, gameSystem);
}

JSVMLoopModel::JSVMLoopModel(MessageLooper* looper, GameSystem* gameSystem)
    : LoopModel(looper), gameSystem_(gameSystem) {
  check_.data = nullptr;
  if (!valid()) return;
  if (uv_check_init(loop(), &check_) != 0) return;
  check_.data = this;
  if (uv_check_start(&check_, &JSVMLoopModel::onCheck) != 0) {
    // The loop runs without a suspend hook.
    check_.data = nullptr;
    // An initialised handle must be closed before its memory goes. Its data is already null, so
    // the destructor will not close it twice.
    uv_close(reinterpret_cast<uv_handle_t*>(&check_), nullptr);
  }
}

JSVMLoopModel::~JSVMLoopModel() {
  if (check_.data != nullptr) {
    uv_check_stop(&check_);
    check_.data = nullptr;
    uv_close(reinterpret_cast<uv_handle_t*>(&check_), nullptr);
  }
  // uv_close completes only on a later loop turn, and libuv uses the handle until then.
  flushClosing();  // while check_ is still a live member
}

void JSVMLoopModel::onLoopCheck() {
  CheckSuspendHook hook = g_checkSuspend.load(std::memory_order_acquire);
  if (hook != nullptr && gameSystem_ != nullptr) hook(gameSystem_);
}

void JSVMLoopModel::setCheckSuspendHook(CheckSuspendHook hook) {
  g_checkSuspend.store(hook, std::memory_order_release);
}

void JSVMLoopModel::onCheck(uv_check_t* handle) {
  auto* self = static_cast<JSVMLoopModel*>(handle->data);
  if (self != nullptr) self->onLoopCheck();
}
