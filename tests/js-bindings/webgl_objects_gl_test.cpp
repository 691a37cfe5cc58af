// Making, binding, testing and deleting WebGL objects from script on a real engine and GL
// context: the warnings and errors of the methods, deletion deferred to the next frame begin,
// collected wrappers, and objects that the GL state still uses when their wrapper is collected.
#include <GLES3/gl3.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "support/gl/webgl_script_fixture.h"
#include "support/gl/webgl_warnings.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vantri_test::webglCountWarning;
using vantri_test::webglInvalid;
using vantri_test::webglTypeWarning;

namespace {

constexpr GLenum kArray = GL_ARRAY_BUFFER;

// The tests run script with eval and look at the native records through run, which takes a lambda
// to the engine thread. A wrapper is the script's object and a record is the native slot behind
// it. Most checks compare the two, because a record can outlive its wrapper and a wrapper its
// record.
class WebGLObjectMethodsTest : public vantri_test::WebGLScriptTest {
 protected:
  std::string text(const std::string& code) { return eval(code).text; }
  double number(const std::string& code) { return eval(code).number; }
  // The parentheses let the expression be an assignment: "keeper = gl.createBuffer()" becomes
  // "(keeper = gl.createBuffer())._id" and leaves the wrapper in a global. With a bare
  // "gl.createBuffer()" no variable holds the wrapper, so a later collection may take it.
  int id(const std::string& expression) { return static_cast<int>(number("(" + expression + ")._id")); }

  // The record in slot `id`, read on the engine thread.
  struct RecordState {
    uint8_t kind = 0;
    GLuint glName = 0;
    bool wrapped = false;
    bool deleteRequested = false;
  };
  // Copies the fields out, so no record pointer is read off the engine thread or after the slot
  // has changed. A slot without a record gives the defaults: kind 0, name 0 and both flags false.
  RecordState state(int slot) {
    return run([&](se::ScriptEngine&) {
      RecordState r;
      if (WebGLObjectRecord* rec = native().getObject(slot)) {
        r.kind = rec->kind;
        r.glName = rec->glName;
        r.wrapped = rec->wrapper != nullptr;
        r.deleteRequested = rec->deleteRequested != 0;
      }
      return r;
    });
  }
  // Takes the GL query itself, such as glIsBuffer, and calls it on the engine thread, since a GL
  // call needs the context current on its own thread. It asks GL and not the record, so it can
  // tell when the two differ.
  bool glIs(GLboolean (*is)(GLuint), GLuint name) {
    return run([&](se::ScriptEngine&) { return is(name) == GL_TRUE; });
  }
  // The pointer that comes back is for comparing with other record pointers or null. Reading
  // through it here would be off the engine thread.
  WebGLObjectRecord* bound(GLenum target) {
    return run([&](se::ScriptEngine&) { return native().getBoundBuffer(target); });
  }
};

TEST_F(WebGLObjectMethodsTest, CreateMethodsMakeDistinctLiveObjects) {
  // Each row holds the creating call, the script class and the expected record kind as text, which
  // std::stoi turns into a number below.
  const char* const creates[][3] = {{"createBuffer()", "WebGLBuffer", "1"},
                                    {"createFramebuffer()", "WebGLFramebuffer", "6"},
                                    {"createProgram()", "WebGLProgram", "5"},
                                    {"createRenderbuffer()", "WebGLRenderbuffer", "8"},
                                    {"createShader(0x8B30)", "WebGLShader", "2"},
                                    {"createTexture(1, 2, 3)", "WebGLTexture", "3"}};  // extra arguments ignored
  for (const auto& c : creates) {
    const std::string call = std::string("gl.") + c[0];
    // The globals keep both wrappers reachable, which the check of r.wrapped depends on. The next
    // round assigns a and b again and lets the earlier pair go.
    eval("var a = " + call + ", b = " + call + ";");
    EXPECT_EQ(text(std::string("a instanceof ") + c[1] + " && b instanceof " + c[1] + " && a !== b && a._id !== b._id"),
              "true")
        << c[0];
    const RecordState r = state(id("a"));
    EXPECT_EQ(r.kind, std::stoi(c[2])) << c[0];
    EXPECT_NE(r.glName, 0u) << c[0];
    EXPECT_TRUE(r.wrapped) << c[0];
  }
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLObjectMethodsTest, BindBufferKeepsABufferToOneTarget) {
  eval("var b = gl.createBuffer(); gl.bindBuffer(0x8892, b);");
  // Remembers whatever the element target holds before the refused bind, so the later comparison
  // shows that the refusal left it untouched, without assuming that it was empty.
  WebGLObjectRecord* element = bound(GL_ELEMENT_ARRAY_BUFFER);
  eval("gl.bindBuffer(0x8893, b)");
  // The first bind tied b to 0x8892, so 0x8893 is refused. Reading the warnings also drains them,
  // and getError clears the error it returns, so each later check sees just what came after this
  // one.
  EXPECT_THAT(warnings(), ElementsAre(webglInvalid("bindBuffer", "buffers can not be used with multiple targets")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  EXPECT_EQ(bound(GL_ELEMENT_ARRAY_BUFFER), element);
  eval("gl.bindBuffer(0x8892, b)");  // the same target again passes
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  const int b = id("b");
  EXPECT_EQ(bound(kArray), run([&](se::ScriptEngine&) { return native().getObject(b); }));
  eval("gl.bindBuffer(0x0DE1, b)");  // TEXTURE_2D is no buffer target, whatever the buffer
  // b is already tied to the array target, yet the error is INVALID_ENUM and not
  // INVALID_OPERATION: the target is tested before the rule of one target for each buffer.
  EXPECT_THAT(warnings(), ElementsAre(webglInvalid("bindBuffer", "invalid target")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_ENUM);
  // Null empties the target but deletes nothing, which the glIsBuffer check below confirms. The
  // bind also leaves no dangling use of b in the binding state.
  eval("gl.bindBuffer(0x8892, null)");
  EXPECT_EQ(bound(kArray), nullptr);
  EXPECT_TRUE(glIs(glIsBuffer, state(id("b")).glName));  // GL knows the name once bound
}

TEST_F(WebGLObjectMethodsTest, FramebufferAndRenderbufferBinds) {
  eval("var f = gl.createFramebuffer(); gl.bindFramebuffer(0x8D41, f)");  // RENDERBUFFER target
  EXPECT_THAT(warnings(), ElementsAre(webglInvalid("bindFramebuffer", "invalid target")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_ENUM);
  eval("gl.bindFramebuffer(0x8D40, f)");
  EXPECT_TRUE(run([&](se::ScriptEngine&) {
    // GL_FRAMEBUFFER stands for both the draw and the read binding in OpenGL ES 3, so one call has
    // to set both fields to the same record.
    const WebGLBindingState& s = native().getBindingState();
    return s.drawFramebuffer != nullptr && s.drawFramebuffer == s.readFramebuffer;
  }));
  eval("gl.bindFramebuffer(0x8D40, null)");
  EXPECT_TRUE(run([&](se::ScriptEngine&) { return native().getBindingState().drawFramebuffer == nullptr; }));

  eval("var r = gl.createRenderbuffer(); gl.bindRenderbuffer(0x8D41, r);");
  EXPECT_TRUE(run([&](se::ScriptEngine&) { return native().getBindingState().renderbuffer != nullptr; }));
  // The variable still holds an object after the delete, so the argument passes the type test and
  // fails on its missing live record. A plain null, as in the next bind, is accepted and unbinds,
  // although the message speaks of a null object.
  eval("var dead = gl.createRenderbuffer(); gl.deleteRenderbuffer(dead); gl.bindRenderbuffer(0x8D41, dead)");
  EXPECT_THAT(warnings(),
              ElementsAre(webglInvalid("bindRenderbuffer", "null object, or attempt to use a deleted object")));
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_OPERATION);
  eval("gl.bindRenderbuffer(0x8D41, null)");
  EXPECT_TRUE(run([&](se::ScriptEngine&) { return native().getBindingState().renderbuffer == nullptr; }));
  // Three calls give three warnings in call order: one argument where two are needed, a string as
  // the target, and a number as the object. Such argument mistakes end in a warning and set no GL
  // error, as the last check shows.
  eval("gl.bindRenderbuffer(0x8D41); gl.bindFramebuffer('x', null); gl.bindRenderbuffer(0x8D41, 7)");
  EXPECT_THAT(warnings(), ElementsAre(webglCountWarning("bindRenderbuffer", 2, 1), webglTypeWarning("target", "number"),
                                      webglTypeWarning("renderbuffer", "WebGLRenderbuffer")));
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLObjectMethodsTest, BindTextureTestsNothingAndRecordsTheTarget) {
  eval("var t = gl.createTexture(); gl.bindTexture(0x8513, t);");  // TEXTURE_CUBE_MAP
  const int slot = id("t");
  EXPECT_TRUE(run([&](se::ScriptEngine&) {
    // The script never selects a texture unit, so the binding is looked up in unit 0. The record
    // must also remember the cube map target it was bound to.
    WebGLObjectRecord* t = native().getObject(slot);
    return t->target == GL_TEXTURE_CUBE_MAP && native().getBindingState().textureBindings[0].textureCubeMap == t;
  }));
  // A wrong target reaches GL, which records its own error; the binding has no message.
  eval("gl.bindTexture(0x1234, t); gl.bindTexture(); gl.bindTexture(0x0DE1, 'texture')");
  EXPECT_THAT(warnings(), IsEmpty());
  // The first read returns the error and clears it; the second shows that the three calls left
  // nothing more behind.
  EXPECT_EQ(number("gl.getError()"), GL_INVALID_ENUM);
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
}

TEST_F(WebGLObjectMethodsTest, IsMethods) {
  // A generated name becomes a GL object at its first bind, so the buffer, texture, renderbuffer
  // and framebuffer are bound before they are asked about. Programs and shaders are objects from
  // their creation and need no such step.
  eval(
      "var b = gl.createBuffer(), t = gl.createTexture(), r = gl.createRenderbuffer(), f = gl.createFramebuffer(),"
      "  p = gl.createProgram(), s = gl.createShader(0x8B31);"
      "gl.bindBuffer(0x8892, b); gl.bindTexture(0x0DE1, t); gl.bindRenderbuffer(0x8D41, r);"
      "gl.bindFramebuffer(0x8D40, f);");
  EXPECT_EQ(text("[gl.isBuffer(b), gl.isTexture(t), gl.isRenderbuffer(r), gl.isFramebuffer(f), gl.isProgram(p),"
                 " gl.isShader(s)].join()"),
            "true,true,true,true,true,true");
  // An object of another class, null and no argument: false without a message.
  EXPECT_EQ(text("[gl.isBuffer(t), gl.isTexture(b), gl.isProgram(s), gl.isShader(p), gl.isBuffer(null),"
                 " gl.isFramebuffer(undefined), gl.isProgram(), gl.isShader(5), gl.isTexture('t')].join()"),
            "false,false,false,false,false,false,false,false,false");
  EXPECT_THAT(warnings(), IsEmpty());
  // The three that test: a count and a type warning, and undefined.
  EXPECT_EQ(text("[gl.isBuffer(5), gl.isRenderbuffer(), gl.isRenderbuffer('x'), gl.isFramebuffer(true),"
                 " gl.isBuffer()].map(String).join()"),
            "undefined,undefined,undefined,undefined,undefined");
  // The five calls give one warning each, in call order. The map(String) above matters because
  // join writes undefined as empty text, which would hide the difference from null.
  EXPECT_THAT(warnings(),
              ElementsAre(webglTypeWarning("buffer", "WebGLBuffer"), webglCountWarning("isRenderuffer", 1, 0),
                          webglTypeWarning("buffer", "WebGLRenderbuffer"),
                          webglTypeWarning("buffer", "WebGLFramebuffer"), webglCountWarning("isBuffer", 1, 0)));
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // A texture right after its delete.
  EXPECT_EQ(text("gl.deleteTexture(t); gl.isTexture(t)"), "false");
}

TEST_F(WebGLObjectMethodsTest, DeletionWaitsForTheNextFrameBegin) {
  eval("var b = gl.createBuffer(); gl.bindBuffer(0x8892, b);");
  const int slot = id("b");
  // The GL name has to be read now: the frame begin frees the record, and the number is needed
  // afterwards to ask GL whether the buffer is gone.
  const GLuint name = state(slot).glName;
  eval("gl.deleteBuffer(b)");
  EXPECT_THAT(warnings(), IsEmpty());
  EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR);
  // At once: the script sees no buffer; GL still has it, and it stays bound.
  EXPECT_EQ(text("gl.isBuffer(b)"), "false");
  EXPECT_EQ(text("b._id"), std::to_string(slot));
  // The delete splits in two. The wrapper is cut from the record at once, while the record keeps
  // its kind and name with deleteRequested set until beginFrame does the GL deletion and clears
  // the binding.
  RecordState r = state(slot);
  EXPECT_EQ(r.kind, kWebGLObjectBuffer);
  EXPECT_TRUE(r.deleteRequested);
  EXPECT_FALSE(r.wrapped);
  EXPECT_TRUE(glIs(glIsBuffer, name));
  EXPECT_NE(bound(kArray), nullptr);
  // A second delete does nothing.
  eval("gl.deleteBuffer(b)");
  EXPECT_THAT(warnings(), IsEmpty());
  beginFrame();
  EXPECT_FALSE(glIs(glIsBuffer, name));
  EXPECT_EQ(state(slot).kind, kWebGLObjectFree);
  EXPECT_EQ(bound(kArray), nullptr);
  // A new object may take the slot; the old wrapper stays without a record.
  eval("var again = gl.createBuffer(); gl.bindBuffer(0x8892, again);");
  // If the new buffer takes the freed slot, b and again carry the same _id. The answer false for b
  // shows that the number alone does not lead a stale wrapper to the new record, and the delete
  // below must not reach it either.
  EXPECT_EQ(text("gl.isBuffer(b) + ',' + gl.isBuffer(again)"), "false,true");
  eval("gl.deleteBuffer(b)");
  EXPECT_EQ(text("gl.isBuffer(again)"), "true");
}

TEST_F(WebGLObjectMethodsTest, DeletingBoundAndAttachedObjectsClearsThemAtTheFrameBegin) {
  eval(
      "var t = gl.createTexture(), r = gl.createRenderbuffer(), f = gl.createFramebuffer(), p = gl.createProgram();"
      "gl.bindTexture(0x0DE1, t); gl.bindRenderbuffer(0x8D41, r); gl.bindFramebuffer(0x8D40, f);");
  const int t = id("t"), r = id("r"), f = id("f"), p = id("p");
  run([&](se::ScriptEngine&) {
    // Both attach calls act on the bound framebuffer, so f must be bound already. The texture goes
    // to colour slot 0 and the renderbuffer to the depth slot.
    native().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, native().getObject(t), 0);
    native().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, native().getObject(r));
    // The program is never linked; what this test follows is the native context's own note of the
    // current program.
    native().useProgram(native().getObject(p));
    return 0;
  });
  eval("gl.deleteTexture(t); gl.deleteRenderbuffer(r); gl.deleteProgram(p);");
  // Until the frame begins the deleted objects stay where they were.
  EXPECT_TRUE(run([&](se::ScriptEngine&) {
    const WebGLBindingState& s = native().getBindingState();
    WebGLObjectRecord* fb = native().getObject(f);
    return s.textureBindings[0].texture2D == native().getObject(t) && s.renderbuffer == native().getObject(r) &&
           fb->attachments[0] == native().getObject(t) && s.currentProgram == native().getObject(p);
  }));
  // f is still alive here on purpose: its record is read next to see that both attachment slots
  // were emptied. It is deleted in a step of its own afterwards, while still bound.
  beginFrame();
  EXPECT_TRUE(run([&](se::ScriptEngine&) {
    const WebGLBindingState& s = native().getBindingState();
    WebGLObjectRecord* fb = native().getObject(f);
    return s.textureBindings[0].texture2D == nullptr && s.renderbuffer == nullptr && fb->attachments[0] == nullptr &&
           fb->attachments[WebGLObjectRecord::kDepthSlot] == nullptr && s.currentProgram == nullptr;
  }));
  eval("gl.deleteFramebuffer(f)");
  beginFrame();
  EXPECT_TRUE(run([&](se::ScriptEngine&) { return native().getBindingState().drawFramebuffer == nullptr; }));
  EXPECT_EQ(state(f).kind, kWebGLObjectFree);
}

TEST_F(WebGLObjectMethodsTest, DeleteMethodsWarnOnlyForAMissingOrNonObjectArgument) {
  const char* const deletes[][3] = {
      {"deleteBuffer", "buffer", "WebGLBuffer"},    {"deleteFramebuffer", "framebuffer", "WebGLFramebuffer"},
      {"deleteProgram", "program", "WebGLProgram"}, {"deleteRenderbuffer", "renderbuffer", "WebGLRenderbuffer"},
      {"deleteShader", "shader", "WebGLShader"},    {"deleteTexture", "texture", "WebGLTexture"}};
  eval("var other = gl.createBuffer(); var shader = gl.createShader(0x8B31);");
  for (const auto& d : deletes) {
    const std::string m = std::string("gl.") + d[0];
    // Seven calls give four warnings: one count warning for the empty call and a type warning each
    // for 5, 'x' and false. Null, undefined and the plain object {} pass silently.
    eval(m + "(); " + m + "(null); " + m + "(undefined); " + m + "({}); " + m + "(5); " + m + "('x'); " + m +
         "(false)");
    EXPECT_THAT(warnings(), ElementsAre(webglCountWarning(d[0], 1, 0), webglTypeWarning(d[1], d[2]),
                                        webglTypeWarning(d[1], d[2]), webglTypeWarning(d[1], d[2])))
        << d[0];
    EXPECT_EQ(number("gl.getError()"), GL_NO_ERROR) << d[0];
  }
  // An object of another class is not deleted by the wrong method.
  eval("gl.deleteTexture(other); gl.deleteProgram(shader); gl.bindBuffer(0x8892, other)");
  // The bind before this makes the buffer a GL object, without which isBuffer could say false for
  // a buffer that was never deleted.
  EXPECT_EQ(text("gl.isBuffer(other) && gl.isShader(shader)"), "true");
  EXPECT_THAT(warnings(), IsEmpty());
}

TEST_F(WebGLObjectMethodsTest, ACollectedWrapperDeletesItsUnusedObjectAtOnce) {
  // Each row holds the creating call, a use of the object o, and a label for failures. The bind
  // rows make the name a real GL object and then unbind it, so that no GL state holds it when the
  // collection runs.
  const char* const kinds[][3] = {
      {"createBuffer()", "bindBuffer(0x8892, o); gl.bindBuffer(0x8892, null)", "buffer"},
      {"createTexture()", "bindTexture(0x0DE1, o); gl.bindTexture(0x0DE1, null)", "texture"},
      {"createRenderbuffer()", "bindRenderbuffer(0x8D41, o); gl.bindRenderbuffer(0x8D41, null)", "renderbuffer"},
      {"createFramebuffer()", "bindFramebuffer(0x8D40, o); gl.bindFramebuffer(0x8D40, null)", "framebuffer"},
      {"createProgram()", "isProgram(o)", "program"},
      {"createShader(0x8B31)", "isShader(o)", "shader"}};
  for (const auto& k : kinds) {
    // For the buffer row the script is (function () { var o = gl.createBuffer();
    // gl.bindBuffer(0x8892, o); gl.bindBuffer(0x8892, null); return o._id; })(). Since o is local,
    // the wrapper is unreachable once the number is returned.
    const int slot = static_cast<int>(
        number(std::string("(function () { var o = gl.") + k[0] + "; gl." + k[1] + "; return o._id; })()"));
    const GLuint name = state(slot).glName;
    // GL answers false for the name 0, so a zero here would let the last check pass without
    // testing anything.
    ASSERT_NE(name, 0u) << k[2];
    gc();
    // Deleted without waiting for a frame.
    EXPECT_EQ(state(slot).kind, kWebGLObjectFree) << k[2];
    EXPECT_EQ(run([&](se::ScriptEngine&) {
                return glIsBuffer(name) || glIsTexture(name) || glIsRenderbuffer(name) || glIsFramebuffer(name) ||
                       glIsProgram(name) || glIsShader(name);
              }),
              GL_FALSE)
        << k[2];
  }
}

TEST_F(WebGLObjectMethodsTest, ACollectedWrapperLeavesWhatTheGLStateStillUses) {
  // Bound, current or attached, and then dropped by the script.
  const int buffer =
      static_cast<int>(number("(function () { var b = gl.createBuffer(); gl.bindBuffer(0x8892, b);"
                              "  return b._id; })()"));
  const int texture =
      static_cast<int>(number("(function () { var t = gl.createTexture(); gl.bindTexture(0x0DE1, t);"
                              "  return t._id; })()"));
  const int attributeBuffer = id("gl.createBuffer()");
  const int program = id("gl.createProgram()");
  const int attached = id("gl.createTexture()");
  const int framebuffer = id("gl.createFramebuffer()");
  run([&](se::ScriptEngine&) {
    // The attribute keeps its buffer; the framebuffer keeps its texture; the program is current.
    native().bindBuffer(GL_ARRAY_BUFFER, native().getObject(attributeBuffer));
    // An attribute takes the buffer bound to GL_ARRAY_BUFFER at the moment of this call. Binding
    // the other buffer right after it leaves the attribute as the one user of attributeBuffer.
    native().vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
    native().bindBuffer(GL_ARRAY_BUFFER, native().getObject(buffer));
    native().useProgram(native().getObject(program));
    native().bindFramebuffer(GL_FRAMEBUFFER, native().getObject(framebuffer));
    native().bindTexture(GL_TEXTURE_2D, native().getObject(attached));
    native().framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, native().getObject(attached), 0);
    // Binding the first texture again takes attached off the texture unit, so just the framebuffer
    // holds it. The next line unbinds the framebuffer, which then has no user left.
    native().bindTexture(GL_TEXTURE_2D, native().getObject(texture));
    native().bindFramebuffer(GL_FRAMEBUFFER, nullptr);
    return 0;
  });
  // Every wrapper is unreachable now (the framebuffer's too).
  gc();
  // The unbound framebuffer went at once; everything the state uses is kept, without a wrapper.
  EXPECT_EQ(state(framebuffer).kind, kWebGLObjectFree);
  for (int slot : {buffer, texture, attributeBuffer, program}) {
    const RecordState r = state(slot);
    EXPECT_NE(r.kind, kWebGLObjectFree) << slot;
    EXPECT_FALSE(r.wrapped) << slot;
  }
  EXPECT_TRUE(glIs(glIsBuffer, state(buffer).glName));
  EXPECT_TRUE(glIs(glIsBuffer, state(attributeBuffer).glName));
  EXPECT_TRUE(glIs(glIsTexture, state(texture).glName));
  EXPECT_TRUE(glIs(glIsProgram, state(program).glName));
  // The attached texture was kept while its framebuffer lived and went with it at the next
  // frame begin.
  beginFrame();
  EXPECT_EQ(state(attached).kind, kWebGLObjectFree);
  for (int slot : {buffer, texture, attributeBuffer, program}) EXPECT_NE(state(slot).kind, kWebGLObjectFree) << slot;
  // Once unbound, the next frame begin deletes them.
  const GLuint bufferName = state(buffer).glName;
  run([&](se::ScriptEngine&) {
    native().bindBuffer(GL_ARRAY_BUFFER, nullptr);
    native().useProgram(nullptr);
    native().bindTexture(GL_TEXTURE_2D, nullptr);
    return 0;
  });
  EXPECT_TRUE(glIs(glIsBuffer, bufferName));  // not before the frame begins
  beginFrame();
  // attributeBuffer is left out of this list: unbinding the array target does not change what
  // attribute 0 points at.
  for (int slot : {buffer, texture, program}) EXPECT_EQ(state(slot).kind, kWebGLObjectFree) << slot;
  EXPECT_FALSE(glIs(glIsBuffer, bufferName));
  // The attribute still holds its buffer, until it points at another one.
  EXPECT_NE(state(attributeBuffer).kind, kWebGLObjectFree);
  // The assignment makes keeper a global, so this wrapper stays reachable, unlike those above.
  const int keeper = id("keeper = gl.createBuffer()");
  run([&](se::ScriptEngine&) {
    native().bindBuffer(GL_ARRAY_BUFFER, native().getObject(keeper));
    // Pointing attribute 0 at keeper drops the last use of attributeBuffer. The frame begin can
    // then delete it, while keeper is still in use and must remain.
    native().vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
    return 0;
  });
  beginFrame();
  EXPECT_EQ(state(attributeBuffer).kind, kWebGLObjectFree);
  EXPECT_NE(state(keeper).kind, kWebGLObjectFree);
}

TEST_F(WebGLObjectMethodsTest, UniformLocationFinaliserGivesTheSlotBack) {
  // The location is built by hand through the binding's own wrapping step, with no program or
  // script call. When the lambda returns, no script variable holds the wrapper; the slot number is
  // returned so that the record can be looked up again.
  const int slot = run([&](se::ScriptEngine& e) {
    WebGLObjectRecord* location = native().createObject(kWebGLObjectUniformLocation);
    location->glName = 1;
    // The state carries the native context as its native object and no arguments, which stands in
    // for the receiver of a script call.
    se::State s(&e, static_cast<void*>(&native()), se::EmptyValueArray);
    vantri::webgl::Call call(s, "getUniformLocation");
    call.context();
    vantri::webgl::wrapNewRecord(call, location, vantri::webgl::WebGLClass::UniformLocation);
    EXPECT_TRUE(call.result().isObject());
    return location->id;
  });
  // Shows that the slot is occupied before the collection, so that finding it free afterwards,
  // with no frame begin between, is the finaliser's doing.
  EXPECT_EQ(state(slot).kind, kWebGLObjectUniformLocation);
  gc();
  EXPECT_EQ(state(slot).kind, kWebGLObjectFree);
}

}  // namespace
