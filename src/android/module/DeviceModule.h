// The device-module pattern shared by the host's module classes (ModuleDebuggableJNI and the
// device services): the module table, the host-object slot of each module in the game system,
// and the gated post of a host answer to the game's script thread.
//   auto gs = GameSystemAndroidImpl::fromHandle(handle);  // from a native's handle
//   device_module::setHostObject(env, &gs->host.debuggable, thiz);     // nativeCreate
//   device_module::setHostObject(env, &gs->host.debuggable, nullptr);  // nativeDestroy
//   device_module::post(gs, Message(message_id::kDebuggable, 0), device_module::Gated);  // a native
//   device_module::postText(gs, message_id::kLocation, 0, text, device_module::Ungated);  // an answer
//   return device_module::unknownKind(message_id::kDebuggable, msg.arg1);  // a handler's default
// Slots are written on the host's threads and read on the game thread without a lock, as the
// host creates a module before the game uses it and destroys it after.
#ifndef VANTRI_ANDROID_MODULE_DEVICE_MODULE_H
#define VANTRI_ANDROID_MODULE_DEVICE_MODULE_H

#include <jni.h>

#include <cstdint>
#include <string>

#include "android/GameSystemAndroidImpl.h"
#include "runtime/message/Message.h"

class GameSystem;

// One row of the module table: a module's message id, its registration and its log tag.
struct DeviceModuleInfo {
  uint16_t id;               // the `what` of its messages (MessageIds.h), or kNoMessage
  const char* module;        // "accelerometer"
  const char* registration;  // "jsb_rt_register_accelerometer"
  const char* tag;           // the handler's log tag; null when the runtime core handles it
  bool unknownKindResult;    // what the handler answers for an arg1 it does not know
};

namespace device_module {

enum Gate { Ungated, Gated };

// The table's id of a module that takes no messages.
constexpr uint16_t kNoMessage = 0;

// Every module in the table's order (the debug view's module included).
const DeviceModuleInfo* table(size_t* count);
// The row of a message id, or null.
const DeviceModuleInfo* find(uint16_t id);

// Host objects are replaced on the main thread and used on script threads, so both go through
// one lock: users take a local reference of their own for the length of a call.
// Replaces the slot's global reference with one of `obj` (null only releases the old one).
void setHostObject(JNIEnv* env, jobject* slot, jobject obj);
// A new local reference to the slot's object, or null when it is empty; the caller deletes it.
jobject acquireHostObject(JNIEnv* env, jobject const* slot);
// The same for a slot of the game system (null when it is not the Android one, or env is null):
//   jobject host = device_module::acquireHostObject(env, gs, &GameSystemAndroid::HostObjects::httpClient);
jobject acquireHostObject(JNIEnv* env, GameSystem* gs, jobject GameSystemAndroid::HostObjects::*slot);
// Empties the slot and hands its global reference to the caller (null when it was empty).
jobject takeHostObject(jobject* slot);
// True while host answers reach the game: RUNNING or PLAYING.
bool gateOpen(const GameSystem* gs);
// Hands the message to the game's script thread; a gated post outside RUNNING and PLAYING
// drops it. True when it was handed on.
bool post(GameSystem* gs, Message&& msg, Gate gate);
// The usual answers: the module's id, the kind of event and a text, or a success flag (arg2).
bool postText(GameSystem* gs, uint16_t id, uint16_t kind, std::string text, Gate gate);
bool postFlag(GameSystem* gs, uint16_t id, uint16_t kind, bool ok, Gate gate);
// Logs "case %d not exist" at level 5 under the module's tag; returns the table's answer.
bool unknownKind(uint16_t id, uint16_t arg1);

}  // namespace device_module

#endif  // VANTRI_ANDROID_MODULE_DEVICE_MODULE_H
