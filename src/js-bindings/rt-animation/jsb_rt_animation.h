// requestAnimationFrame and cancelAnimationFrame on the game's global object, and the frame
// handler that runs the requested callbacks once per frame tick.
//   jsb_rt_register_animation(engine, gameSystem->graphicContext(), global, &runtime->dispatcher());
//   // script: var id = requestAnimationFrame(function (ms) { ...; requestAnimationFrame(...); });
//   //         cancelAnimationFrame(id);
// On a frame tick (message_id::kFrameTick, arg1 1) the handler begins the frame, calls the
// callbacks requested before it in id order with the tick's time since the engine's start in
// ms, ends the frame with the engine's native-call count (then reset) and asks for the next tick
// when callbacks wait; the resume notice (arg1 2) asks again. One RtAnimationRecord per engine,
// owned by the registration (freed after the engine's clean-up), which roots the waiting
// callbacks; the graphic context is the game system's. Game's script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_ANIMATION_JSB_RT_ANIMATION_H
#define VANTRI_JS_BINDINGS_RT_ANIMATION_JSB_RT_ANIMATION_H

#include <cstdint>
#include <map>

class GraphicContext;
class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

struct RtAnimationRecord {
  uint64_t lastId = 0;                        // the first id handed out is 1
  std::map<uint64_t, se::Object*> callbacks;  // rooted and retained, by id
  GraphicContext* graphicContext = nullptr;   // not owned
  bool inFrame = false;
};

void jsb_rt_register_animation(se::ScriptEngine* engine, GraphicContext* graphicContext, se::Object* global,
                               MessageDispatcher* dispatcher);

// The engine's record, or null.
RtAnimationRecord* jsb_rt_animation_record(se::ScriptEngine* engine);

#endif  // VANTRI_JS_BINDINGS_RT_ANIMATION_JSB_RT_ANIMATION_H
