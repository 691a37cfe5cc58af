// The game's audio interface on the runtime object: createInnerAudioContext(), the class
// InnerAudioContext (its methods and accessors; scripts get objects from the factory) and
// setInnerAudioOption(options); and the two host notices of the audio session (0x600D: the
// options' result for _onAudioOptionsSet, a new volume factor) and the visibility notices
// (0x6002: hidden pauses every player, shown resumes them).
//   jsb_rt_register_inner_audio_context(engine, runtimeObject, &dispatcher);  // position 15
//   var a = rt.createInnerAudioContext();  a._setSrc('music/a.wav');  a.play();
//   rt.InnerAudioContext._setDispatchCallbackFun(function (ctx, list, args) { ... });
// Every event of a context reaches the one dispatch function the core runtime script installs,
// with the context, the event's list name ("canPlayCallbacks", ...) and, for errors, the
// arguments [{errCode, errMsg}]. Script thread only. Each InnerAudioContext object owns its
// MediaPlayerHandler; the binding's record lives from registration to the engine's clean-up.
#ifndef VANTRI_JS_BINDINGS_RT_AUDIO_JSB_RT_AUDIO_H
#define VANTRI_JS_BINDINGS_RT_AUDIO_JSB_RT_AUDIO_H

class MessageDispatcher;
class RuntimeAudio;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_inner_audio_context(se::ScriptEngine* engine, se::Object* runtimeObject,
                                         MessageDispatcher* dispatcher);

// The game's audio engine, for the runtime's constructor (RuntimeRegistrations::createAudio).
RuntimeAudio* jsb_rt_create_audio();

#endif  // VANTRI_JS_BINDINGS_RT_AUDIO_JSB_RT_AUDIO_H
