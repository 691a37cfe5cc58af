// The script threads' loop model: the libuv model plus a check handle that runs once per loop
// turn, after the poll; that is the game system's suspend point.
//   MessageLooper* looper = MessageLooper::prepare();
//   looper->setLoopModel(JSVMLoopModel::create(looper, gameSystem));
//   looper->loopModel()->run();
// The game system is not owned. Until the game system's own code is linked in, the suspend call
// goes through a hook that it installs (setCheckSuspendHook); a null game system or hook makes
// the check a no-op.
#ifndef VANTRI_RUNTIME_MESSAGE_JSVM_LOOP_MODEL_H
#define VANTRI_RUNTIME_MESSAGE_JSVM_LOOP_MODEL_H

#include "runtime/message/MessageLooper.h"

class GameSystem;

class JSVMLoopModel : public MessageLooper::LoopModel {
 public:
  using CheckSuspendHook = void (*)(GameSystem*);

  static JSVMLoopModel* create(MessageLooper* looper, GameSystem* gameSystem);

  JSVMLoopModel(MessageLooper* looper, GameSystem* gameSystem);
  ~JSVMLoopModel() override;

  // Once per loop turn, on the owner thread: GameSystem::checkSuspend.
  virtual void onLoopCheck();

  GameSystem* gameSystem() const { return gameSystem_; }
  bool checkStarted() const { return check_.data != nullptr; }

  // Seam to the game system: it installs GameSystem::checkSuspend here once. Any thread.
  static void setCheckSuspendHook(CheckSuspendHook hook);

 private:
  static void onCheck(uv_check_t* handle);

  GameSystem* gameSystem_;
  uv_check_t check_;  // data = this once started
};

#endif  // VANTRI_RUNTIME_MESSAGE_JSVM_LOOP_MODEL_H
