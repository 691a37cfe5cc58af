// The `what` of every message the system posts or handles, by name.
//   vm->post(Message(message_id::kVisibility, 1));                        // to the dispatcher
//   dispatcher.setHandler(message_id::kTouch, [](Message& m) { ...; return true; });
//   gs->postMessage(0, Message(message_id::kEngineStopped));             // to the main thread
// Ids are 16-bit and fixed per module. The runtime's handler takes kRuntimeStart and
// kRuntimeStop itself; every other id goes to the script thread's MessageDispatcher, except
// kEngineStopped, kFatalError and the query-exit form of kCustomCommand, which go to the main
// thread's game system. The handlers of one request or connection number their own messages
// from 0 and keep those numbers to themselves.
#ifndef VANTRI_RUNTIME_MESSAGE_MESSAGE_IDS_H
#define VANTRI_RUNTIME_MESSAGE_MESSAGE_IDS_H

#include <cstdint>

namespace message_id {

// Runtime handler: start the engine on the script thread (posted by JSVM::start).
constexpr uint16_t kRuntimeStart = 0;
// Runtime handler: delete the engine (sent synchronously by JSVM::stop).
constexpr uint16_t kRuntimeStop = 1;

// Visibility notice to the game thread: arg1 1 shown, 4 hidden; str = the show options.
constexpr uint16_t kVisibility = 0x6002;
// A worker channel's text (str) to the other side's WorkerProxy.
constexpr uint16_t kWorker = 0x6004;
// Custom commands and host-run scripts (arg1 0, 1) and, on the main thread, query exit (arg1 2).
constexpr uint16_t kCustomCommand = 0x6006;
// The host's system information text (arg1 1, str) for the runtime object.
constexpr uint16_t kSystemInfo = 0x6007;
// The host's sub-package answers: arg1 0 progress, 1 failure, 2 success.
constexpr uint16_t kSubpackage = 0x6008;
// To the main thread's game system: the game's script engine has stopped.
constexpr uint16_t kEngineStopped = 0x6009;
// The host's permission answers.
constexpr uint16_t kPermission = 0x600a;
// The host's download reports.
constexpr uint16_t kDownload = 0x600b;
// The host's screen answers (brightness, keep-on, capture).
constexpr uint16_t kScreen = 0x600c;
// Audio-session steps: arg1 4 on the main thread, handed on as 5; 6 options result; 7 volume.
constexpr uint16_t kAudioSession = 0x600d;
// To the main thread's game system: a fatal script-engine error (arg1 kFatalEngineError), the
// game's entry scripts failed (arg1 kFatalStartFailure), or an entry script threw at its top
// level, which the game outlives (arg1 kEntryScriptError); str = the text.
constexpr uint16_t kFatalError = 0x600e;
constexpr uint16_t kFatalEngineError = 0;
constexpr uint16_t kFatalStartFailure = 1;
constexpr uint16_t kEntryScriptError = 2;
// The host's upload reports.
constexpr uint16_t kUpload = 0x600f;
// The host's keyboard events.
constexpr uint16_t kKeyboard = 0x6010;
// The host's location answers.
constexpr uint16_t kLocation = 0x6011;
// The host debug view's answer (arg1 0, data = the states); handler and v-console listener.
constexpr uint16_t kDebuggable = 0x6012;
// The host's clipboard answers.
constexpr uint16_t kClipboard = 0x6013;
// The host's network-state events.
constexpr uint16_t kNetworkState = 0x6014;
// The host's vibration answers.
constexpr uint16_t kVibrate = 0x6015;
// The host's accelerometer events.
constexpr uint16_t kAccelerometer = 0x6016;
// The host's compass events.
constexpr uint16_t kCompass = 0x6017;
// The host's application-level events.
constexpr uint16_t kAppLevelEvent = 0x6018;
// A canvas export to a temporary file: arg2 the result code, str the file's script path.
constexpr uint16_t kCanvasExport = 0x6019;
// The game thread's suspend (arg1 0) and resume (arg1 1) notices.
constexpr uint16_t kSuspend = 0x601a;
// The host's device-orientation events.
constexpr uint16_t kDeviceOrientation = 0x601b;

// A touch event: arg1 the action, arg2 the touch count, data the touch records.
constexpr uint16_t kTouch = 0x8003;
// The view-size notice (arg1 2, arg2 width, arg3 height) from the graphic context.
constexpr uint16_t kViewSize = 0xC002;
// The frame tick (arg1 1, the tick time over arg2 and arg3) and resume notice (arg1 2).
constexpr uint16_t kFrameTick = 0xC005;
// A feature switch changed: str the key, arg3 the value; dispatched at once.
constexpr uint16_t kFeatureChanged = 0xE01C;

}  // namespace message_id

#endif  // VANTRI_RUNTIME_MESSAGE_MESSAGE_IDS_H
