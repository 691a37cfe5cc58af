/*
 * Binds script audio contexts to native players. A context object carries a MediaPlayerHandler as
 * private data; its methods check their arguments and pass them on to that handler, while the
 * handler's events travel back through dispatchEvent, which looks up the script object and calls
 * the single dispatch function. A thread-local record ties engine, audio and runtime object
 * together, and registration must set it before a context can be created. Visibility and
 * audio-session messages act on the shared Audio. Clean-up first cuts the messages and script
 * references, then clears the players and deletes the record.
 */
#include "js-bindings/rt-audio/jsb_rt_audio.h"

#include <v8.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "android/GameAudioSessionJNI.h"
#include "audio/Audio.h"
#include "audio/MediaPlayerHandler.h"
#include "js-bindings/rt-audio/jsb_rt_audio_source.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

using vantri::audio::Audio;
using vantri::audio::MediaPlayerHandler;

constexpr const char* kClassName = "InnerAudioContext";
// The two arg1 values of the visibility message that matter here; others leave the players as they
// are.
constexpr uint16_t kShown = 1;
constexpr uint16_t kHidden = 4;

// What the binding keeps for its engine: made by the registration, emptied by the pre-clean-up
// hook, deleted by the post-clean-up hook. One engine per script thread, so one record per thread.
struct _AudioBinding {
  se::ScriptEngine* engine = nullptr;
  Audio* audio = nullptr;  // the runtime's
  MessageDispatcher* dispatcher = nullptr;
  se::Object* runtime = nullptr;   // retained until the pre-clean-up
  se::Object* dispatch = nullptr;  // rooted and retained, or null
  se::ScriptClass* cls = nullptr;  // owned by the engine
  int32_t visibilityListener = 0;
};
// Null before registration and again after the post-clean-up, so the functions that read it test
// it first.
thread_local _AudioBinding* t_binding = nullptr;

// Sets the pointer to null as well, so a second call does nothing and dispatchEvent sees that no
// function is installed.
void releaseDispatch(_AudioBinding* b) {
  if (b->dispatch == nullptr) return;
  b->dispatch->unroot();
  b->dispatch->release();
  b->dispatch = nullptr;
}

// Calls the dispatch function with (context, list name[, extra]) and the context as `this`.
// Nothing happens without a dispatch function or once the context's object is gone.
void dispatchEvent(MediaPlayerHandler* handler, const char* list,
                   const std::function<se::ScriptValue()>& extra = nullptr) {
  _AudioBinding* b = t_binding;
  if (b == nullptr || b->dispatch == nullptr || !b->engine->isInitialized()) return;
  v8::HandleScope scope(b->engine->getIsolate());
  // The lookup hands over a reference of its own, which the release at the end gives back whether
  // or not the function was callable.
  se::Object* context = b->engine->lookupNativeObject(handler);
  if (context == nullptr) return;
  if (b->dispatch->isCallable()) {
    se::ValueArray args;
    args.emplace_back(context);
    args.emplace_back(list);
    // Built this late so that its script objects are made inside the handle scope, and only when
    // there is a function to receive them.
    if (extra) args.push_back(extra());
    b->dispatch->call(args, context);
  }
  context->release();
}

// Builds [{errCode, errMsg}], the argument list of an error event. Each local reference is dropped
// once the next holder has the object, so in the end the returned value keeps the array and the
// array keeps the error.
se::ScriptValue errorArguments(int32_t code, const std::string& message) {
  se::Object* error = se::Object::newPlainObject();
  error->setProperty("errCode", se::ScriptValue(code));
  error->setProperty("errMsg", se::ScriptValue(message));
  se::Object* array = se::Object::newArray(1);
  array->setArrayElement(0, se::ScriptValue(error));
  error->release();
  se::ScriptValue value(array);
  array->release();
  return value;
}

// The callbacks capture the bare handler pointer, so they must be cleared before the handler goes
// away. An event added here needs its line in disconnectEvents too.
void connectEvents(MediaPlayerHandler* h) {
  h->onCanPlay = [h] { dispatchEvent(h, "canPlayCallbacks"); };
  h->onEnded = [h] { dispatchEvent(h, "endedCallbacks"); };
  h->onError = [h](int32_t code, const std::string& message) {
    // Capturing the message by reference works because dispatchEvent calls the function before it
    // returns and does not store it.
    dispatchEvent(h, "errorCallbacks", [code, &message] { return errorArguments(code, message); });
  };
  h->onPause = [h] { dispatchEvent(h, "pauseCallbacks"); };
  h->onPlay = [h] { dispatchEvent(h, "playCallbacks"); };
  h->onSeeking = [h] { dispatchEvent(h, "seekingCallbacks"); };
  h->onSeeked = [h] { dispatchEvent(h, "seekedCallbacks"); };
  h->onStop = [h] {
    // The seeking state is cleared before the event goes out, so that a script reacting to the
    // stop finds it already reset.
    h->clearSeeking();
    dispatchEvent(h, "stopCallbacks");
  };
  h->onWaiting = [h] { dispatchEvent(h, "waitingCallbacks"); };
}

void disconnectEvents(MediaPlayerHandler* h) {
  h->onError = nullptr;
  h->onCanPlay = nullptr;
  h->onEnded = nullptr;
  h->onPause = nullptr;
  h->onPlay = nullptr;
  h->onSeeking = nullptr;
  h->onSeeked = nullptr;
  h->onStop = nullptr;
  h->onWaiting = nullptr;
}

// The argument reports of the class's methods go to the script's console.warn.
bool argumentCount(se::State& s, const char* method) {
  if (!s.args().empty()) return true;
  // This point is reached only with an empty argument list, which is why the count reported as
  // present is a fixed 0.
  s.engine()->callConsoleWarn(
      "Failed to execute 'InnerAudioContext.%s': Least %d arguments required, but only %d present.", method, 1, 0);
  return false;
}

// The caller evaluates the type test and passes the result as ok. argumentCount must have passed
// before that, or there would be no args[0] to test.
bool argumentType(se::State& s, bool ok, const char* method, const char* type) {
  if (ok) return true;
  s.engine()->callConsoleWarn("Failed to execute 'InnerAudioContext.%s': Value is not of type '%s'.", method, type);
  return false;
}

// ---- the class ---------------------------------------------------------------------------

bool _jsb_inner_audio_context_finalize(se::State& s) {
  auto* h = static_cast<MediaPlayerHandler*>(s.nativeThis());
  if (h == nullptr) return true;
  // The events are cut before the player is destroyed, so that tearing it down cannot call into
  // the script for an object that is being collected.
  disconnectEvents(h);
  if (t_binding != nullptr) {
    t_binding->audio->destroyPlayer(h);
  } else {
    delete h;
  }
  return true;
}
SE_BIND_FINALIZE_FUNC(_jsb_inner_audio_context_finalize)

bool _jsb_inner_audio_context_set_dispatch(se::State& s) {
  const se::ValueArray& args = s.args();
  if (args.empty()) {
    s.engine()->callConsoleWarn("Failed to execute '%s': Least %d arguments required, but only %d present.",
                                "_setDispatchCallbackFun", 1, 0);
    return false;
  }
  if (!args[0].isObject() || !args[0].toObject()->isCallable()) {
    s.engine()->callConsoleWarn("Failed to execute '%s': Value is not of type '%s'.", "_setDispatchCallbackFun",
                                "function");
    return false;
  }
  _AudioBinding* b = t_binding;
  if (b == nullptr) return true;
  se::Object* fn = args[0].toObject();
  // The new function is retained and rooted before the old one is let go. When a script installs
  // the same function again, the other order could drop its last reference in between.
  fn->retain();
  fn->root();
  releaseDispatch(b);
  b->dispatch = fn;
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_set_dispatch)

bool _jsb_inner_audio_context_get_current_time(se::State& s) {
  // The handler counts in milliseconds and the script in seconds: 1500 becomes 1.5.
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) s.returnValue().setNumber(h->currentTime() / 1000.0);
  return true;
}
SE_BIND_PROP_GET(_jsb_inner_audio_context_get_current_time)

bool _jsb_inner_audio_context_get_duration(se::State& s) {
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) {
    int32_t d = h->duration();
    // Zero and negative values go out unscaled, so -1 stays -1 instead of turning into -0.001,
    // while 2500 gives 2.5.
    s.returnValue().setNumber(d >= 1 ? d / 1000.0 : d);
  }
  return true;
}
SE_BIND_PROP_GET(_jsb_inner_audio_context_get_duration)

bool _jsb_inner_audio_context_get_buffered(se::State& s) {
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) s.returnValue().setNumber(h->buffered() / 1000.0);
  return true;
}
SE_BIND_PROP_GET(_jsb_inner_audio_context_get_buffered)

bool _jsb_inner_audio_context_play(se::State& s) {
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) h->play();
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_play)

bool _jsb_inner_audio_context_pause(se::State& s) {
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) h->pause(true);
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_pause)

bool _jsb_inner_audio_context_stop(se::State& s) {
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) h->stop();
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_stop)

bool _jsb_inner_audio_context_destroy(se::State& s) {
  // This acts on the player only. The handler stays the object's private data until the finalizer
  // runs, so later calls on the context still reach it.
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) h->destroy();
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_destroy)

bool _jsb_inner_audio_context_seek(se::State& s) {
  if (!argumentCount(s, "seek")) return false;
  if (!argumentType(s, s.args()[0].isNumber(), "seek", "number")) return false;
  auto* h = s.nativeThisAs<MediaPlayerHandler>();
  if (h == nullptr) return true;
  // Seconds to milliseconds with fractions kept: 2.5 becomes 2500. The product is a double, so a
  // large value does not overflow before it is capped below.
  double ms = static_cast<float>(s.args()[0].toNumber()) * 1000.0;
  if (!(ms >= 0)) return true;  // negative (or NaN): ignored
  // Capped before the cast, because converting a double beyond the int32_t range is undefined:
  // 3000000 seconds would be 3000000000 ms and becomes 2147483647.
  h->seek(ms >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms));
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_seek)

bool _jsb_inner_audio_context_set_auto_play(se::State& s) {
  if (!argumentCount(s, "setAutoPlay")) return false;
  if (!argumentType(s, s.args()[0].isBoolean(), "setAutoPlay", "boolean")) return false;
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) h->setAutoPlay(s.args()[0].toBoolean());
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_set_auto_play)

bool _jsb_inner_audio_context_set_loop(se::State& s) {
  if (!argumentCount(s, "setLoop")) return false;
  if (!argumentType(s, s.args()[0].isBoolean(), "setLoop", "boolean")) return false;
  if (auto* h = s.nativeThisAs<MediaPlayerHandler>()) h->setLoop(s.args()[0].toBoolean());
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_set_loop)

bool _jsb_inner_audio_context_set_src(se::State& s) {
  if (!argumentCount(s, "setSrc")) return false;
  if (!argumentType(s, s.args()[0].isString(), "setSrc", "string")) return false;
  auto* h = s.nativeThisAs<MediaPlayerHandler>();
  if (h == nullptr) return true;
  AudioSource source = jsb_rt_audio_resolve_source(s.engine(), s.args()[0].toString());
  // A refusal does not fail the script call. The handler is given the error code and message
  // instead, and the call itself returns normally.
  if (source.refused) {
    h->failSource(source.errorCode, source.errorMessage);
  } else {
    h->setSrc(source.path);
  }
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_set_src)

bool _jsb_inner_audio_context_set_start_time(se::State& s) {
  if (!argumentCount(s, "setStartTime")) return false;
  if (!argumentType(s, s.args()[0].isNumber(), "setStartTime", "number")) return false;
  auto* h = s.nativeThisAs<MediaPlayerHandler>();
  if (h == nullptr) return true;
  // Unlike seek, this works in whole seconds: 2.9 becomes 2 and then 2000 ms. A value such as -0.5
  // truncates to 0 and is accepted, while -1 is ignored.
  int32_t seconds = s.args()[0].toInt32();  // truncated toward zero, saturating
  if (seconds < 0) return true;
  // Multiplied in 64 bits, since from 2147484 seconds on the product no longer fits an int32_t;
  // the next line caps it.
  int64_t ms = static_cast<int64_t>(seconds) * 1000;
  h->setStartTime(ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms));
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_set_start_time)

bool _jsb_inner_audio_context_set_volume(se::State& s) {
  if (!argumentCount(s, "setVolume")) return false;
  if (!argumentType(s, s.args()[0].isNumber(), "setVolume", "number")) return false;
  auto* h = s.nativeThisAs<MediaPlayerHandler>();
  if (h == nullptr) return true;
  float v = static_cast<float>(s.args()[0].toNumber());
  // NaN needs its own test because it compares false with both bounds and would otherwise reach
  // the player. Out-of-range values are logged and clamped, not refused: 1.5 plays at 1 and -2 at
  // 0.
  if (v < 0.0f || std::isnan(v)) {
    SE_LOGE("setVolume invalid value");
    v = 0.0f;
  } else if (v > 1.0f) {
    SE_LOGE("setVolume invalid value");
    v = 1.0f;
  }
  h->setVolume(v);
  return true;
}
SE_BIND_FUNC(_jsb_inner_audio_context_set_volume)

// ---- the runtime object's functions --------------------------------------------------------

bool _jsb_rt_create_inner_audio_context(se::State& s) {
  _AudioBinding* b = t_binding;
  if (b == nullptr) return false;
  MediaPlayerHandler* h = b->audio->createPlayer();
  se::Object* context = se::Object::newOfClass(s.engine(), b->cls);
  // No script object owns the handler yet, so no finalizer would ever give it back; it has to be
  // returned to the Audio here.
  if (context == nullptr) {
    b->audio->destroyPlayer(h);
    return false;
  }
  // The creation's reference goes to the object's collection, which finalises the handler.
  context->setPrivateData(h);
  // Connected only after the handler is attached to the object, because dispatchEvent finds the
  // context by its handler.
  connectEvents(h);
  s.returnValue().setObject(context);
  return true;
}
SE_BIND_FUNC(_jsb_rt_create_inner_audio_context)

// One option: absent (or undefined) counts as true; anything but a boolean is refused.
bool readOption(se::State& s, se::Object* options, const char* key, bool* out) {
  se::ScriptValue v;
  if (!options->getProperty(key, &v) || v.isUndefined()) {
    *out = true;
    return true;
  }
  if (v.isBoolean()) {
    *out = v.toBoolean();
    return true;
  }
  s.engine()->callConsoleWarn("Failed to execute '%s': Value is not of type '%s'.", key, "boolean");
  return false;
}

bool _jsb_rt_set_inner_audio_option(se::State& s) {
  const se::ValueArray& args = s.args();
  bool mixWithOther = true;
  bool obeyMuteSwitch = true;
  bool speakerOn = true;
  // With no argument, or undefined, the three defaults of true are sent to the host; null or any
  // other non-object is refused below.
  if (!args.empty() && !args[0].isUndefined()) {
    if (!args[0].isObject()) {
      s.engine()->callConsoleWarn("Failed to execute '%s': Value is not of type '%s'.", "parameter", "object");
      return false;
    }
    se::Object* options = args[0].toObject();
    // The options are read from left to right up to the first refusal, so a single bad value means
    // that nothing is sent to the host.
    if (!readOption(s, options, "mixWithOther", &mixWithOther) ||
        !readOption(s, options, "obeyMuteSwitch", &obeyMuteSwitch) ||
        !readOption(s, options, "speakerOn", &speakerOn)) {
      return false;
    }
  }
  (void)obeyMuteSwitch;  // checked, not used
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  // Without the host's session object there is nobody to ask; the call is skipped.
  if (rt != nullptr) GameAudioSessionJNI::setAudioOptions(rt->gameSystem(), speakerOn, mixWithOther);
  return true;
}
SE_BIND_FUNC(_jsb_rt_set_inner_audio_option)

bool handleAudioSession(_AudioBinding* b, Message& msg) {
  if (msg.arg1 == GameAudioSessionJNI::KIND_VOLUME_FACTOR) {
    // The factor travels as the bit pattern of a float in the low 32 bits of arg3, and memcpy
    // reads it back without converting the number: 0x3F800000 is 1.0, not 1065353216.
    uint32_t bits = static_cast<uint32_t>(msg.arg3);
    float factor;
    std::memcpy(&factor, &bits, sizeof factor);
    b->audio->setVolumeFactor(factor);
  } else if (msg.arg1 == GameAudioSessionJNI::KIND_OPTIONS_SET && b->runtime != nullptr) {
    se::ScriptValue fn;
    // The function is looked up anew for each notice, so a script can set or replace it at any
    // time. Without a callable one the result is dropped.
    if (b->runtime->getProperty("_onAudioOptionsSet", &fn) && fn.isObject() && fn.toObject()->isCallable()) {
      se::Object* result = se::Object::newPlainObject();
      result->setProperty("success", se::ScriptValue(msg.arg2 == 1));
      result->setProperty("errMsg", se::ScriptValue(msg.str));
      se::ValueArray args;
      args.emplace_back(result);
      // The argument list holds the result by now, so the local reference can go before the call.
      result->release();
      fn.toObject()->call(args, b->runtime);
    }
  }
  return true;
}

// Creates the class under the runtime object, gives it its members, then installs it and registers
// it with the engine. Returns null if the class cannot be created, and the caller then leaves out
// the factory function.
se::ScriptClass* makeClass(se::ScriptEngine* engine, se::Object* runtimeObject) {
  se::ScriptClass* cls = se::ScriptClass::create(engine, kClassName, runtimeObject, nullptr, nullptr);
  if (cls == nullptr) return nullptr;
  cls->setFinalizer(SE_FN(_jsb_inner_audio_context_finalize));
  cls->defineStaticFunction("_setDispatchCallbackFun", SE_FN(_jsb_inner_audio_context_set_dispatch));
  // These three get no setter, since their values are read from the player.
  cls->defineProperty("buffered", SE_FN(_jsb_inner_audio_context_get_buffered), nullptr);
  cls->defineProperty("currentTime", SE_FN(_jsb_inner_audio_context_get_current_time), nullptr);
  cls->defineProperty("duration", SE_FN(_jsb_inner_audio_context_get_duration), nullptr);
  cls->defineFunction("_destroy", SE_FN(_jsb_inner_audio_context_destroy));
  cls->defineFunction("_setAutoPlay", SE_FN(_jsb_inner_audio_context_set_auto_play));
  cls->defineFunction("_setLoop", SE_FN(_jsb_inner_audio_context_set_loop));
  cls->defineFunction("_setSrc", SE_FN(_jsb_inner_audio_context_set_src));
  cls->defineFunction("_setStartTime", SE_FN(_jsb_inner_audio_context_set_start_time));
  cls->defineFunction("_setVolume", SE_FN(_jsb_inner_audio_context_set_volume));
  cls->defineFunction("pause", SE_FN(_jsb_inner_audio_context_pause));
  cls->defineFunction("play", SE_FN(_jsb_inner_audio_context_play));
  cls->defineFunction("seek", SE_FN(_jsb_inner_audio_context_seek));
  cls->defineFunction("stop", SE_FN(_jsb_inner_audio_context_stop));
  cls->install();
  engine->registerClass(kClassName, cls);
  return cls;
}

}  // namespace

// The registration below later fetches this object back through the game and casts it to Audio, so
// a different RuntimeAudio type would leave the game without InnerAudioContext.
RuntimeAudio* jsb_rt_create_audio() {
  return new Audio();
}

void jsb_rt_register_inner_audio_context(se::ScriptEngine* engine, se::Object* runtimeObject,
                                         MessageDispatcher* dispatcher) {
  if (engine == nullptr || runtimeObject == nullptr || dispatcher == nullptr) return;
  // A dynamic_cast of a null pointer gives null, so a missing runtime, a runtime of another type
  // and a missing or different audio engine all end in the one branch below.
  auto* game = dynamic_cast<RuntimeGame*>(JSVM::Runtime::fromEngine(engine));
  auto* audio = game != nullptr ? dynamic_cast<Audio*>(game->audio()) : nullptr;
  if (audio == nullptr) {
    SE_LOGE("InnerAudioContext: the game has no audio engine");
    return;
  }
  auto* b = new _AudioBinding();
  b->engine = engine;
  b->audio = audio;
  b->dispatcher = dispatcher;
  b->runtime = runtimeObject;
  runtimeObject->retain();
  t_binding = b;  // the thread's earlier engine, if any, cleared it in its post-clean-up

  audio->ensureCallbackHandler();
  // The players and the record outlast the pre-clean-up, because a finalizer that runs while the
  // engine shuts down still uses t_binding and its Audio.
  engine->addPostCleanupHook([b] {
    b->audio->clearPlayers();
    if (t_binding == b) t_binding = nullptr;
    delete b;
  });
  b->visibilityListener = dispatcher->addListener(message_id::kVisibility, [audio](const Message& msg) {
    if (msg.arg1 == kHidden) {
      audio->pauseAll();
    } else if (msg.arg1 == kShown) {
      audio->resumeAll();
    }
  });
  dispatcher->setHandler(message_id::kAudioSession, [b](Message& msg) { return handleAudioSession(b, msg); });
  // From here on no message reaches the record and no dispatch function is left to call. The
  // runtime pointer is set to null after its release, the state that handleAudioSession tests for.
  engine->addPreCleanupHook([b] {
    releaseDispatch(b);
    b->dispatcher->removeListener(message_id::kVisibility, b->visibilityListener);
    b->dispatcher->setHandler(message_id::kAudioSession, nullptr);
    if (b->runtime != nullptr) {
      b->runtime->release();
      b->runtime = nullptr;
    }
  });
  runtimeObject->defineFunction("setInnerAudioOption", SE_FN(_jsb_rt_set_inner_audio_option));
  b->cls = makeClass(engine, runtimeObject);
  // Offered only if the class exists, since the factory makes its objects from b->cls.
  if (b->cls != nullptr)
    runtimeObject->defineFunction("createInnerAudioContext", SE_FN(_jsb_rt_create_inner_audio_context));
}
