/*
 * Takes host reports of downloads and uploads from the message dispatcher to functions of the
 * script's runtime object. A report passes through TransferEvents, which can hold it back, then
 * the module's callback, which may use handleReport to sort it by kind and build the event object.
 * Teardown has two stages: the pre-cleanup hook cuts the way to the script, and the post-cleanup
 * hook frees the rest. The other helpers check form fields and choose time-outs.
 */
#include "js-bindings/jsb_rt_transfer.h"

#include <v8.h>

#include <utility>

#include "js-bindings/jsb_rt_device_module.h"
#include "network/GatedEventHandler.h"
#include "network/HttpHeaderSyntax.h"
#include "network/TransferReport.h"
#include "runtime/GameEnv.h"
#include "runtime/config/JsonConfig.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

// The module's reports on the game thread, held while the game is stopped.
class TransferEvents : public GatedEventHandler {
 public:
  TransferEvents(se::ScriptEngine* engine, se::Object* runtime, jsb_transfer::EventHandler onEvent)
      : GatedEventHandler(MessageLooper::current(), gameSystemOf(engine)),
        _engine(engine),
        _runtime(runtime),
        _onEvent(std::move(onEvent)) {
    _runtime->retain();
  }
  // After an earlier letGo the pointer is null, so the reference is released once even though both
  // paths run.
  ~TransferEvents() override { letGo(); }

  // Nothing reaches the script from now on; the runtime object is let go.
  void letGo() {
    // Stops delivery before the reference goes, so no report can be delivered with a released
    // runtime object.
    stop();
    if (_runtime == nullptr) return;
    _runtime->release();
    _runtime = nullptr;
  }

 private:
  static GameSystem* gameSystemOf(se::ScriptEngine* engine) {
    JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
    return rt != nullptr ? rt->gameSystem() : nullptr;
  }
  void deliverEvent(Message& msg) override {
    // Checked before the isolate is touched, because a handle scope needs an engine that is still
    // up.
    if (_runtime == nullptr || !_engine->isInitialized()) return;
    v8::HandleScope scope(_engine->getIsolate());
    _onEvent(_runtime, msg);
  }

  se::ScriptEngine* _engine;
  se::Object* _runtime;  // one reference, until letGo
  jsb_transfer::EventHandler _onEvent;
};

}  // namespace

namespace jsb_transfer {

void install(se::ScriptEngine* engine, se::Object* runtime, MessageDispatcher* dispatcher, uint16_t id,
             EventHandler onEvent, std::function<void()> postCleanup) {
  auto* events = new TransferEvents(engine, runtime, std::move(onEvent));  // deleted by the post-cleanup hook
  // Captures a raw pointer. Messages can still arrive between the two hooks and reach take, which
  // is why the object is stopped first and deleted only after this handler has been removed.
  dispatcher->setHandler(id, [events](Message& msg) {
    events->take(msg);
    return true;
  });
  engine->addPreCleanupHook([events] { events->letGo(); });
  engine->addPostCleanupHook([dispatcher, id, events, postCleanup = std::move(postCleanup)] {
    dispatcher->setHandler(id, nullptr);
    if (postCleanup) postCleanup();
    delete events;
  });
}

bool callEvent(se::Object* runtime, const char* name, std::initializer_list<Field> fields) {
  if (runtime == nullptr || runtime->isReleased()) return false;
  se::Object* event = se::Object::newPlainObject();
  for (const Field& f : fields) event->setProperty(f.name, f.value);
  se::ValueArray args;
  args.emplace_back(event);
  // Drops the creating reference before the call, so from here on args has to keep the event
  // alive.
  event->release();
  return jsb_device::callRuntime(runtime, name, args);
}

void complete(se::Object* runtime, const char* name, const char* tag, bool success, std::initializer_list<Field> fields) {
  if (callEvent(runtime, name, fields)) return;
  // Both formats hold exactly one %s, so name fits either; the escaped bytes are the UTF-8 form of
  // the full-width exclamation mark.
  rt_log(RT_LOG_ERROR, tag, success ? "%s property fail" : "%s property fail\xEF\xBC\x81", name);
}

void completeWithFailure(se::Object* runtime, const char* name, const char* tag, const std::string& identifier,
                         const std::string& errMsg, int32_t statusCode) {
  complete(runtime, name, tag, false,
           {{"identifier", se::ScriptValue(identifier)},
            {"errMsg", se::ScriptValue(errMsg)},
            {"statusCode", se::ScriptValue(statusCode)}});
}

void handleReport(se::Object* runtime, Message& msg, const ReportNames& names,
                  const std::function<void(const TransferReport& report, int32_t status)>& onSuccess) {
  // Null when the message has no object or one of another type; each known kind tests for that
  // before use.
  auto* r = dynamic_cast<TransferReport*>(msg.obj.get());
  switch (msg.arg1) {
    case TransferReport::kHeaders:
      if (r != nullptr) {
        callEvent(runtime, names.headersReceived,
                  {{"identifier", se::ScriptValue(r->identifier)}, {"headerStr", se::ScriptValue(r->headers)}});
      }
      return;
    case TransferReport::kProgress:
      if (r != nullptr) {
        auto done = static_cast<int32_t>(msg.arg2);
        auto expected = static_cast<int64_t>(msg.arg3);
        // The names of the two count fields come from the module. Counts go to the script as
        // doubles, which hold integers exactly up to 2^53.
        callEvent(runtime, names.progressUpdate,
                  {{"identifier", se::ScriptValue(r->identifier)},
                   {"progress", se::ScriptValue(transferProgress(done, expected))},
                   {names.progressDone, se::ScriptValue(static_cast<double>(done))},
                   {names.progressExpected, se::ScriptValue(static_cast<double>(expected))}});
      }
      return;
    case TransferReport::kFailure:
      if (r != nullptr) {
        completeWithFailure(runtime, names.complete, names.tag, r->identifier, r->message,
                            static_cast<int32_t>(msg.arg2));
      }
      return;
    case TransferReport::kSuccess:
      if (r != nullptr) onSuccess(*r, static_cast<int32_t>(msg.arg2));
      return;
    default:
      rt_log(RT_LOG_ERROR, names.tag, "case %d not exist", static_cast<int>(msg.arg1));
      return;
  }
}

bool fieldsValid(const std::map<std::string, std::string>& fields) {
  // Keys are checked as strictly as values, and one bad entry rejects the whole map; an empty map
  // passes.
  for (const auto& f : fields) {
    if (!httpHeaderValueValid(f.first) || !httpHeaderValueValid(f.second)) return false;
  }
  return true;
}

int64_t optionTimeout(se::Object* options, int64_t otherwise) {
  se::ScriptValue v;
  // With otherwise = 60000, a timeout of 5000 gives 5000, while -1, the string "5000" or no
  // timeout gives 60000. A 0 is passed on as 0.
  if (options->getProperty("timeout", &v) && v.isNumber() && v.toNumber() != -1) return v.toInt32();
  return otherwise;
}

int64_t configuredTimeout(const GameEnv* env, const char* member, int64_t otherwise) {
  if (env == nullptr) return otherwise;
  se::ScopedObject config;
  read_json_file_object(config, env->configPath);
  se::ScriptValue timeouts, value;
  // Each level is tested before the next is read, so a missing file, section or member ends in
  // otherwise. Unlike optionTimeout, a configured -1 is returned as it stands.
  if (config && config->getProperty("networkTimeout", &timeouts) && timeouts.isObject() &&
      timeouts.toObject()->getProperty(member, &value) && value.isNumber()) {
    return value.toLong();
  }
  return otherwise;
}

}  // namespace jsb_transfer
