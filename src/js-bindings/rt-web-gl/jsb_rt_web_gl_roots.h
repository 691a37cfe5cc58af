// The script objects that the GL state of a WebGL context keeps alive: the program in use and
// every shader attached through attachShader. While the state names them, the script may drop
// every reference and still find the same objects again (getParameter(CURRENT_PROGRAM),
// getAttachedShaders).
//   vantri::webgl::StateRoots* roots = vantri::webgl::StateRoots::of(engine, context);
//   roots->useProgram(programObject);           // roots it, lets the previous program go
//   roots->attach(program, shader, shaderObject);
//   roots->detach(program, shader);             // only an attachment made by attach
//   roots->forget(record);                      // its program or shader is deleted or collected
// The roots hold one root and one reference of their own on each object, so a delete method
// that unlinks a wrapper never leaves them with a freed object; the engine's pre-cleanup hook
// lets every object go. Records are only compared, never read. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_ROOTS_H
#define VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_ROOTS_H

#include <vector>

class WebGLNativeContext;
struct WebGLObjectRecord;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

namespace vantri {
namespace webgl {

class StateRoots {
 public:
  // The roots of `context` in `engine`, made on first use; null without an engine or context.
  static StateRoots* of(se::ScriptEngine* engine, WebGLNativeContext* context);
  // The roots of `context` when some were made, else null (finalisers: nothing is made).
  static StateRoots* find(se::ScriptEngine* engine, WebGLNativeContext* context);

  StateRoots() = default;
  ~StateRoots();
  StateRoots(const StateRoots&) = delete;
  StateRoots& operator=(const StateRoots&) = delete;

  // `object` (a live program's wrapper, or null for none) becomes the program in use: rooted
  // once however often it is used; the previous one is let go.
  void useProgram(WebGLObjectRecord* program, se::Object* object);
  se::Object* programInUse() const { return _program.object; }
  // Roots the shader's object for as long as it is attached to the program.
  void attach(WebGLObjectRecord* program, WebGLObjectRecord* shader, se::Object* shaderObject);
  // Lets the shader's object go when attach made this attachment; anything else does nothing.
  void detach(WebGLObjectRecord* program, WebGLObjectRecord* shader);
  // The record's program or shader is going (its delete method, its finaliser): the program in
  // use is let go when it is that program, and so is every attachment of the record.
  void forget(const WebGLObjectRecord* record);
  // The number of attachments whose shader object is `object` (tests).
  int attachmentsOf(const se::Object* object) const;

 private:
  struct Held {
    const WebGLObjectRecord* program = nullptr;
    const WebGLObjectRecord* shader = nullptr;  // attachments only
    se::Object* object = nullptr;
  };
  static void hold(se::Object* object);
  static void letGo(se::Object* object);

  Held _program;
  std::vector<Held> _attachments;
};

}  // namespace webgl
}  // namespace vantri

#endif  // VANTRI_JS_BINDINGS_RT_WEB_GL_JSB_RT_WEB_GL_ROOTS_H
