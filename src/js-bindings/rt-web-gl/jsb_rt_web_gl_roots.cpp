// The objects rooted for the GL state of each context, per engine.
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_roots.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri {
namespace webgl {

namespace {

using ContextRoots = std::unordered_map<const WebGLNativeContext*, std::unique_ptr<StateRoots>>;

// The engines of this thread and the roots of their contexts. An engine's entry goes (and its
// objects with it) when the engine begins its clean-up, while every object is still alive.
thread_local std::unordered_map<const se::ScriptEngine*, ContextRoots> tRoots;

}  // namespace

// The map holds StateRoots by pointer, so the address returned here survives a rehash and stays
// good until the engine's entry is erased.
StateRoots* StateRoots::of(se::ScriptEngine* engine, WebGLNativeContext* context) {
  if (engine == nullptr || context == nullptr) return nullptr;
  auto found = tRoots.find(engine);
  if (found == tRoots.end()) {
    found = tRoots.emplace(engine, ContextRoots()).first;
    // Added only where the entry is made, so several contexts of one engine share one hook.
    engine->addPreCleanupHook([engine] { tRoots.erase(engine); });
  }
  std::unique_ptr<StateRoots>& roots = found->second[context];
  if (!roots) roots.reset(new StateRoots());
  return roots.get();
}

StateRoots* StateRoots::find(se::ScriptEngine* engine, WebGLNativeContext* context) {
  auto found = tRoots.find(engine);
  if (found == tRoots.end()) return nullptr;
  auto roots = found->second.find(context);
  return roots != found->second.end() ? roots->second.get() : nullptr;
}

StateRoots::~StateRoots() {
  letGo(_program.object);
  for (const Held& a : _attachments) letGo(a.object);
}

void StateRoots::hold(se::Object* object) {
  if (object == nullptr) return;
  object->retain();
  object->root();
}

// Unroots before releasing, because the reference given back may be the last one and the object
// must not be touched after it.
void StateRoots::letGo(se::Object* object) {
  if (object == nullptr) return;
  object->unroot();
  object->release();
}

void StateRoots::useProgram(WebGLObjectRecord* program, se::Object* object) {
  if (object == _program.object) return;
  // The new object is held before the old one goes and before the fields change, so _program never
  // names an object without a root.
  hold(object);
  letGo(_program.object);
  _program.program = object != nullptr ? program : nullptr;
  _program.object = object;
}

void StateRoots::attach(WebGLObjectRecord* program, WebGLObjectRecord* shader, se::Object* shaderObject) {
  if (program == nullptr || shader == nullptr || shaderObject == nullptr) return;
  // No test for duplicates: attaching the same pair twice makes two entries, each with its own
  // root and reference, and detach then takes away one.
  hold(shaderObject);
  _attachments.push_back(Held{program, shader, shaderObject});
}

void StateRoots::detach(WebGLObjectRecord* program, WebGLObjectRecord* shader) {
  auto it = std::find_if(_attachments.begin(), _attachments.end(),
                         [&](const Held& a) { return a.program == program && a.shader == shader; });
  if (it == _attachments.end()) return;
  // Copied out first, since erase invalidates the iterator.
  se::Object* object = it->object;
  _attachments.erase(it);
  letGo(object);
}

void StateRoots::forget(const WebGLObjectRecord* record) {
  if (record == nullptr) return;
  if (_program.program == record) useProgram(nullptr, nullptr);
  // Objects are let go only after the list has dropped their entries. With (P, A), (P, B) and (Q,
  // A), forget(P) lets A and B go once each and keeps (Q, A), so A is still held.
  std::vector<se::Object*> going;
  auto kept = std::remove_if(_attachments.begin(), _attachments.end(), [&](const Held& a) {
    if (a.program != record && a.shader != record) return false;
    going.push_back(a.object);
    return true;
  });
  _attachments.erase(kept, _attachments.end());
  for (se::Object* object : going) letGo(object);
}

int StateRoots::attachmentsOf(const se::Object* object) const {
  return static_cast<int>(
      std::count_if(_attachments.begin(), _attachments.end(), [&](const Held& a) { return a.object == object; }));
}

}  // namespace webgl
}  // namespace vantri
