// The command stream's script functions: _flushCommands replays a batch on the native context of
// `this`; _setFlushCommandsFunction makes a script function the graphic context's flush function.
#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt.h"

#include <v8.h>

#include <memory>
#include <utility>

#include "graphics/GraphicContext.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_extension_holder.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

// The script function and its `this`, rooted and retained while the graphic context holds them.
class FlushTarget {
 public:
  FlushTarget(se::ScriptEngine* engine, se::Object* fn, se::Object* self) : _engine(engine), _fn(fn), _self(self) {
    for (se::Object* o : {_fn, _self}) {
      o->retain();
      o->root();
    }
  }
  ~FlushTarget() {
    for (se::Object* o : {_fn, _self}) {
      o->unroot();
      o->release();
    }
  }
  FlushTarget(const FlushTarget&) = delete;
  FlushTarget& operator=(const FlushTarget&) = delete;

  void call() {
    if (!_engine->isInitialized()) return;
    v8::HandleScope scope(_engine->getIsolate());
    _fn->call(se::EmptyValueArray, _self);  // its result is not used; errors go to the engine's report
  }

 private:
  se::ScriptEngine* _engine;
  se::Object* _fn;
  se::Object* _self;
};

// One per engine, in JSVM::Runtime::webglCommandStream: the flush target it handed to the
// graphic context, taken back before the engine's objects go.
struct CommandStreamRecord {
  GraphicContext* graphicContext = nullptr;
  std::weak_ptr<FlushTarget> flush;
};

CommandStreamRecord* recordOf(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  return runtime != nullptr ? static_cast<CommandStreamRecord*>(runtime->webglCommandStream) : nullptr;
}

void warnOnConsole(void* user, const char* message) {
  static_cast<se::ScriptEngine*>(user)->callConsole("warn", message);
}

bool _jsb_webgl_flush_commands(se::State& s) {
  auto* context = static_cast<WebGLNativeContext*>(s.nativeThis());
  const se::ValueArray& args = s.args();
  if (context == nullptr || args.empty() || !args[0].isObject()) return true;
  const uint32_t count = args.size() > 1 ? args[1].toUint32() : 0;
  se::Object* commands = args[0].toObject();
  if (count == 0 || commands->typedArrayType() != se::Object::TypedArrayType::FLOAT32) return true;
  // The backing store is held for the batch: a warning's console call runs script, which cannot
  // take the memory from under the decoder.
  v8::Local<v8::Float32Array> view = commands->getV8Object().As<v8::Float32Array>();
  std::shared_ptr<v8::BackingStore> store = view->Buffer()->GetBackingStore();
  if (store == nullptr || store->Data() == nullptr) return true;
  const auto* values = reinterpret_cast<const float*>(static_cast<const uint8_t*>(store->Data()) + view->ByteOffset());
  const uint64_t available = view->Length();
  // A batch outside a frame (while the game loads, say) begins one and has it ticked, as a
  // direct draw does: the tick ends it, and the animation frames go on from there.
  vantri::webgl::beginFrameAfterDraw(s.engine(), context);
  WebGLCommandStreamEnv env;
  env.warn = &warnOnConsole;
  env.user = s.engine();
  env.extensions = _jsb_webgl_extension_holder_of(s.engine());
  _jsb_webgl_replay_commands(context, values, count < available ? count : available, env);
  return true;
}
SE_BIND_FUNC(_jsb_webgl_flush_commands)

bool _jsb_webgl_set_flush_command_function(se::State& s) {
  CommandStreamRecord* record = recordOf(s.engine());
  se::Object* self = s.thisObject();
  if (record == nullptr || self == nullptr) return true;
  if (record->graphicContext == nullptr)
    record->graphicContext = vantri::webgl::graphicContextOf(s.engine());
  if (record->graphicContext == nullptr) return true;
  const se::ValueArray& args = s.args();
  if (args.empty() || !args[0].isObject() || !args[0].toObject()->isCallable()) {
    // Anything but a function takes the earlier one away.
    if (!record->flush.expired()) record->graphicContext->setFlushFunction(nullptr);
    return true;
  }
  auto target = std::make_shared<FlushTarget>(s.engine(), args[0].toObject(), self);
  record->flush = target;
  // The earlier function, ours or another's, is released here.
  record->graphicContext->setFlushFunction([target] { target->call(); });
  return true;
}
SE_BIND_FUNC(_jsb_webgl_set_flush_command_function)

// The engine's record, made at its first registration with the hook that takes the flush
// function back at its clean-up.
CommandStreamRecord* makeRecord(se::ScriptEngine* engine) {
  JSVM::Runtime* runtime = JSVM::Runtime::fromEngine(engine);
  if (runtime == nullptr) return nullptr;
  if (runtime->webglCommandStream != nullptr) return static_cast<CommandStreamRecord*>(runtime->webglCommandStream);
  auto* record = new CommandStreamRecord();
  record->graphicContext = vantri::webgl::graphicContextOf(engine);
  runtime->webglCommandStream = record;
  engine->addPreCleanupHook([record] {
    if (!record->flush.expired() && record->graphicContext != nullptr)
      record->graphicContext->setFlushFunction(nullptr);
  });
  engine->addPostCleanupHook([runtime, record] {
    if (runtime->webglCommandStream == record) runtime->webglCommandStream = nullptr;
    delete record;
  });
  return record;
}

}  // namespace

void jsb_rt_register_webgl_command_stream(se::ScriptEngine* engine, se::ScriptClass* contextClass) {
  if (engine == nullptr || contextClass == nullptr || contextClass->getPrototype() == nullptr) return;
  makeRecord(engine);
  se::Object* proto = contextClass->getPrototype();
  proto->defineFunction("_flushCommands", SE_FN(_jsb_webgl_flush_commands));
  proto->defineFunction("_setFlushCommandsFunction", SE_FN(_jsb_webgl_set_flush_command_function));
}
