// What the download and upload bindings share: the game-thread handler of their host reports
// (held while the game is stopped, handed on once it runs), the event objects they hand the
// runtime object's functions, the field checks and the time-outs of the game configuration.
//   jsb_transfer::install(engine, runtime, dispatcher, message_id::kDownload,
//                         [](se::Object* rt, Message& msg) { ...kind msg.arg1... },
//                         [rt] { delete rt->downloadClient; rt->downloadClient = nullptr; });
//   jsb_transfer::handleReport(rt, msg, kNames, [](const TransferReport& r, int32_t status) { ... });
//   jsb_transfer::complete(rt, "_onDownloadFileComplete", "rt_jsb_download", false,
//                          {{"identifier", se::ScriptValue(id)}, {"errMsg", ...}, {"statusCode", ...}});
// The handler holds one reference to the runtime object; the engine's pre-cleanup hook stops
// the handler (the held reports are dropped, nothing reaches the script any more) and lets go
// of it, the post-cleanup hook removes the message handler, runs the module's own clean-up and
// deletes the handler. Game thread only.
#ifndef VANTRI_JS_BINDINGS_JSB_RT_TRANSFER_H
#define VANTRI_JS_BINDINGS_JSB_RT_TRANSFER_H

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "runtime/message/Message.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"

class MessageDispatcher;
struct GameEnv;
struct TransferReport;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

namespace jsb_transfer {

using EventHandler = std::function<void(se::Object* runtime, Message& msg)>;

// Installs the handler of `id` and the two clean-up hooks; `onEvent` is called with a handle
// scope open, while the game is RUNNING or PLAYING, with every report in the order posted.
void install(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher, uint16_t id,
             EventHandler onEvent, std::function<void()> postCleanup);

struct Field {
  const char* name;
  se::ScriptValue value;
};

// Calls runtime[name] with one new plain object holding the fields in order and the runtime
// object as `this`; false when runtime[name] is no function (nothing is called then).
bool callEvent(se::Object* runtime, const char* name, std::initializer_list<Field> fields);
// callEvent for a completion; when the function is missing logs "<name> property fail" (a
// success) or "<name> property fail！" (any other completion) at level 5 under `tag`.
void complete(se::Object* runtime, const char* name, const char* tag, bool success,
              std::initializer_list<Field> fields);
// The failure completion {identifier, errMsg, statusCode}.
void completeWithFailure(se::Object* runtime, const char* name, const char* tag, const std::string& identifier,
                         const std::string& errMsg, int32_t statusCode);
// The script functions that a module's reports go to, and the tag of its logs.
struct ReportNames {
  const char* headersReceived;  // {identifier, headerStr}
  const char* progressUpdate;   // {identifier, progress, <progressDone>, <progressExpected>}
  const char* progressDone;
  const char* progressExpected;
  const char* complete;  // a failure's {identifier, errMsg, statusCode}
  const char* tag;
};
// Hands a host report (msg.obj a TransferReport, msg.arg1 its kind) to the script: headers and
// progress to their functions, a failure to the completion, a success to `onSuccess` with its
// status code; a report without its record is dropped, one of no known kind logged.
void handleReport(se::Object* runtime, Message& msg, const ReportNames& names,
                  const std::function<void(const TransferReport& report, int32_t status)>& onSuccess);

// Names and values hold no CR, LF or NUL: each stays one header line or one form field.
bool fieldsValid(const std::map<std::string, std::string>& fields);

// The option `timeout` when it is a number other than -1 (as a signed 32-bit integer), else
// `otherwise`.
int64_t optionTimeout(se::Object* options, int64_t otherwise);
// The number networkTimeout[member] of the game configuration, read from its file now (a
// signed 64-bit integer), else `otherwise`.
int64_t configuredTimeout(const GameEnv* env, const char* member, int64_t otherwise);

}  // namespace jsb_transfer

#endif  // VANTRI_JS_BINDINGS_JSB_RT_TRANSFER_H
