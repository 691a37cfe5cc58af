// The WebGL validators, one table of cases per family: objects and bindings, shaders, buffers,
// draws (vertex ranges, instancing, elements), framebuffers and renderbuffers, program and
// texture queries, compressed uploads, texture targets and levels. Records come from a native
// context over the system's WebGL context on Mesa, or are prepared by hand.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptValue.h"
#include "support/gl/gl_context.h"
#include "support/gl/webgl_context_fixture.h"
#include "support/gl/webgl_validate_cases.h"

namespace {

using vantri_test::check;
using vantri_test::holderWith;
using vantri_test::kDeleted;
using vantri_test::kEnum;
using vantri_test::kOk;
using vantri_test::kOperation;
using vantri_test::kValue;
using vantri_test::Outcome;
using vantri_test::Rec;

// Adds nothing to the native context fixture; it groups the tests that hand a validator prepared
// records or a context they set up themselves. The draw tests have a fixture of their own further
// down, because each of their cases needs a fresh context with vertex state in it.
class WebGLValidateTest : public vantri_test::WebGLNativeContextTest {};

// One table drives five validators, picked by `which`. The target is judged before the record: a
// texture target with a permitted null still gives kEnum. After that a null passes where it is
// allowed, and a missing or freed record is refused with the same kDeleted message.
TEST_F(WebGLValidateTest, ObjectAndBindRules) {
  // The second argument of Rec is the target the object is already tied to. `buffer` has none, so
  // its first bind may choose GL_ELEMENT_ARRAY_BUFFER; `arrayBuffer` carries GL_ARRAY_BUFFER and
  // may be bound there again, but is refused for the element target.
  Rec buffer(kWebGLObjectBuffer), arrayBuffer(kWebGLObjectBuffer, GL_ARRAY_BUFFER), freed(kWebGLObjectFree);
  Rec framebuffer(kWebGLObjectFramebuffer), renderbuffer(kWebGLObjectRenderbuffer), array(kWebGLObjectVertexArray);
  const struct {
    const char* label;
    int which;  // 0 buffer, 1 framebuffer, 2 renderbuffer, 3 vertex array, 4 object
    GLenum target;
    const WebGLObjectRecord* record;
    // Tells a null that was passed on purpose, which unbinds, from a record that could not be
    // found. The same nullptr for GL_ARRAY_BUFFER gives kOk with true and kOperation with false.
    bool nullAllowed;
    int32_t code;
    const char* message;
  } cases[] = {
      {"buffer: texture target", 0, GL_TEXTURE_2D, &buffer.r, false, kEnum, "invalid target"},
      {"buffer: bad target with null", 0, GL_TEXTURE_2D, nullptr, true, kEnum, "invalid target"},
      {"buffer: null unbinds", 0, GL_ARRAY_BUFFER, nullptr, true, kOk, ""},
      {"buffer: no record", 0, GL_ARRAY_BUFFER, nullptr, false, kOperation, kDeleted},
      {"buffer: freed record", 0, GL_ELEMENT_ARRAY_BUFFER, &freed.r, false, kOperation, kDeleted},
      {"buffer: first bind", 0, GL_ELEMENT_ARRAY_BUFFER, &buffer.r, false, kOk, ""},
      {"buffer: same target", 0, GL_ARRAY_BUFFER, &arrayBuffer.r, false, kOk, ""},
      {"buffer: other target", 0, GL_ELEMENT_ARRAY_BUFFER, &arrayBuffer.r, false, kOperation,
       "buffers can not be used with multiple targets"},
      {"framebuffer: renderbuffer target", 1, GL_RENDERBUFFER, &framebuffer.r, false, kEnum, "invalid target"},
      {"framebuffer: read target is WebGL 2", 1, GL_READ_FRAMEBUFFER, &framebuffer.r, false, kEnum, "invalid target"},
      {"framebuffer: null", 1, GL_FRAMEBUFFER, nullptr, true, kOk, ""},
      {"framebuffer: deleted", 1, GL_FRAMEBUFFER, &freed.r, false, kOperation, kDeleted},
      {"framebuffer: live", 1, GL_FRAMEBUFFER, &framebuffer.r, false, kOk, ""},
      {"renderbuffer: framebuffer target", 2, GL_FRAMEBUFFER, &renderbuffer.r, false, kEnum, "invalid target"},
      {"renderbuffer: null", 2, GL_RENDERBUFFER, nullptr, true, kOk, ""},
      {"renderbuffer: no record", 2, GL_RENDERBUFFER, nullptr, false, kOperation, kDeleted},
      {"renderbuffer: live", 2, GL_RENDERBUFFER, &renderbuffer.r, false, kOk, ""},
      {"vertex array: null", 3, 0, nullptr, true, kOk, ""},
      {"vertex array: deleted", 3, 0, &freed.r, false, kOperation, kDeleted},
      {"vertex array: live", 3, 0, &array.r, false, kOk, ""},
      {"object: none", 4, 0, nullptr, false, kOperation, kDeleted},
      {"object: freed", 4, 0, &freed.r, false, kOperation, kDeleted},
      {"object: any live kind", 4, 0, &renderbuffer.r, false, kOk, ""},
  };
  for (const auto& c : cases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     // Vertex arrays and plain objects have no target, so their rows carry 0 there
                     // and it is not passed on. The object check takes no `nullAllowed` either: a
                     // null record is an error for it whatever the row says.
                     switch (c.which) {
                       case 0:
                         return _jsb_webgl_validate_bind_buffer(c.target, c.record, c.nullAllowed, m);
                       case 1:
                         return _jsb_webgl_validate_bind_framebuffer(c.target, c.record, c.nullAllowed, m);
                       case 2:
                         return _jsb_webgl_validate_bind_renderbuffer(c.target, c.record, c.nullAllowed, m);
                       case 3:
                         return _jsb_webgl_validate_bind_vertex_array(c.record, c.nullAllowed, m);
                       default:
                         return _jsb_webgl_validate_object(c.record, m);
                     }
                   }),
                   c.code, c.message, c.label);
  }
}

// The program is checked before the shader, so with both swapped the message names parameter 1.
// The kind of the record decides, not merely whether there is one: a program handed in as the
// shader is refused like a null. Last comes the test for a shader of the same type that is already
// attached.
TEST_F(WebGLValidateTest, AttachShaderRules) {
  Rec program(kWebGLObjectProgram), full(kWebGLObjectProgram), vertex(kWebGLObjectShader), fragment(kWebGLObjectShader),
      odd(kWebGLObjectShader);
  vertex.r.shaderType = GL_VERTEX_SHADER;
  fragment.r.shaderType = GL_FRAGMENT_SHADER;
  // A type that is neither vertex nor fragment. It passes even on `full`, because just the slot
  // that belongs to the shader's own type is looked at, and this type has none.
  odd.r.shaderType = 0x1234;
  // The attachments are plain pointers to records in this function, so `vertex` and `fragment`
  // have to stay alive as long as `full` is used. With both slots taken, attaching even the very
  // same shader again is refused.
  full.r.vertexShader = &vertex.r;
  full.r.fragmentShader = &fragment.r;
  const struct {
    const char* label;
    const WebGLObjectRecord* program;
    const WebGLObjectRecord* shader;
    int32_t code;
    const char* message;
  } cases[] = {
      {"no program", nullptr, &vertex.r, kOperation, "parameter 1 is not of type 'WebGLProgram'"},
      {"swapped", &vertex.r, &program.r, kOperation, "parameter 1 is not of type 'WebGLProgram'"},
      {"no shader", &program.r, nullptr, kOperation, "parameter 2 is not of type 'WebGLShader'"},
      {"program as shader", &program.r, &full.r, kOperation, "parameter 2 is not of type 'WebGLShader'"},
      {"second vertex shader", &full.r, &vertex.r, kOperation, "shader attachment already has vertex shader"},
      {"second fragment shader", &full.r, &fragment.r, kOperation, "shader attachment already has fragment shader"},
      {"vertex into empty", &program.r, &vertex.r, kOk, ""},
      {"fragment into empty", &program.r, &fragment.r, kOk, ""},
      {"a shader of another type", &full.r, &odd.r, kOk, ""},
  };
  for (const auto& c : cases) {
    EXPECT_OUTCOME(check([&](std::string& m) { return _jsb_webgl_validate_attach_shader(c.program, c.shader, m); }),
                   c.code, c.message, c.label);
  }
}

// The target comes before the usage: with 0 for both, the answer is "invalid target".
// GL_UNIFORM_BUFFER and GL_STATIC_READ are real GL values that these rules refuse, so the check is
// narrower than what GL ES 3 itself takes.
TEST_F(WebGLValidateTest, BufferDataAndAttributeIndexRules) {
  const struct {
    GLenum target, usage;
    int32_t code;
    const char* message;
  } data[] = {
      {GL_ARRAY_BUFFER, GL_STATIC_DRAW, kOk, ""},
      {GL_ELEMENT_ARRAY_BUFFER, GL_STREAM_DRAW, kOk, ""},
      {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW, kOk, ""},
      {0, GL_STATIC_DRAW, kEnum, "invalid target"},
      {GL_UNIFORM_BUFFER, GL_STATIC_DRAW, kEnum, "invalid target"},
      {GL_ARRAY_BUFFER, 0, kEnum, "invalid usage"},
      {GL_ARRAY_BUFFER, GL_STATIC_READ, kEnum, "invalid usage"},
      {0, 0, kEnum, "invalid target"},
  };
  for (const auto& c : data) {
    EXPECT_OUTCOME(check([&](std::string& m) { return _jsb_webgl_validate_buffer_data(c.target, c.usage, m); }), c.code,
                   c.message, std::to_string(c.target) + "/" + std::to_string(c.usage));
  }
  // The limit belongs to the driver, so the table is built around it instead of a fixed number.
  // With 16 attributes, 15 is the last index to pass and 16 the first to fail. The largest GLuint
  // has to fail as well and must not be read as -1.
  const GLuint max = static_cast<GLuint>(gl_capabilities().maxVertexAttribs);
  // With a limit of 0, `max - 1` would wrap to 0xFFFFFFFF, and the table would then expect the
  // same index both to pass and to fail.
  ASSERT_GT(max, 0u);
  const struct {
    GLuint index;
    int32_t code;
  } indices[] = {{0, kOk}, {max - 1, kOk}, {max, kValue}, {0xFFFFFFFFu, kValue}};
  for (const auto& c : indices) {
    EXPECT_OUTCOME(check([&](std::string& m) { return _jsb_webgl_validate_vertex_attrib_index(c.index, m); }), c.code,
                   c.code == 0 ? "" : "index out of range", c.index);
  }
}

// One enabled attribute over one buffer of `bytes`, a current program (unless `program` is
// false), in a native context of its own.
struct DrawSetup {
  // The tables fill this struct by position, as in {36, 3, GL_FLOAT, 16}, so the order of the
  // fields must stay and a new one belongs at the end. The defaults give 36 bytes of 12-byte
  // elements, which is three vertices.
  uint32_t bytes = 36;
  GLint size = 3;
  GLenum type = GL_FLOAT;
  // 0 means tightly packed: the distance between two elements is then the size of one element, 12
  // bytes for three floats.
  GLsizei stride = 0;
  uint32_t offset = 0;
  // 0 advances the attribute with each vertex; n advances it once in n instances.
  GLuint divisor = 0;
  bool program = true;
  bool secondWithoutBuffer = false;  // attribute 1 enabled with no buffer
};

// Builds a separate context for every case, so that attributes, buffers and the current program of
// one case cannot decide the outcome of the next. The validators read that state from the context
// they are given, not from arguments, which is why it has to be set up through real calls.
class WebGLDrawValidateTest : public vantri_test::WebGLNativeContextTest {
 protected:
  // A fresh context in the state `setup` describes (attribute 0), plus, when `instanced`,
  // attribute 1 as a per-vertex FLOAT of 3 over 36 bytes (three vertices).
  std::unique_ptr<WebGLNativeContext> make(const DrawSetup& setup) {
    std::unique_ptr<WebGLNativeContext> c(new WebGLNativeContext("webgl2"));
    // The new context works through the fixture's implementation, so the calls below reach the
    // same GL, while the bindings that the validators read are those of the new context.
    c->setImpl(context().getImpl());
    WebGLObjectRecord* buffer = c->createBuffer();
    // The buffer has to be bound before the two calls that follow. bufferData sizes whatever is
    // bound to GL_ARRAY_BUFFER, and vertexAttribPointer ties the attribute to the buffer bound at
    // that moment; without the bind, attribute 0 would have no buffer to measure.
    c->bindBuffer(GL_ARRAY_BUFFER, buffer);
    // No data is passed because the range checks need the size of the buffer and not its contents.
    c->bufferData(GL_ARRAY_BUFFER, setup.bytes, nullptr, GL_STATIC_DRAW);
    c->vertexAttribPointer(0, setup.size, setup.type, GL_FALSE, setup.stride, setup.offset);
    c->enableVertexAttribArray(0);
    c->vertexAttribDivisor(0, setup.divisor);
    // Enabled without a vertexAttribPointer call, attribute 1 has no buffer. That is the state
    // which must be reported as "no buffer is bound to enabled attribute", although attribute 0 is
    // in order.
    if (setup.secondWithoutBuffer) c->enableVertexAttribArray(1);
    // The program has no shaders and is not linked. Cases with it still expect kOk, so the draw
    // validators ask for a current program and leave the link status to others.
    if (setup.program) c->useProgram(c->createProgram());
    return c;
  }
  // Some setups hand GL values it refuses, such as the type 0x1234 or the size 5, and may leave
  // errors pending. They are cleared before the base class tears down, so that they are not taken
  // for errors of something else.
  void TearDown() override {
    vantri_test::GLContext::clearErrors();
    WebGLNativeContextTest::TearDown();
  }
};

// A buffer holds (bytes - offset - element) / step + 1 whole vertices, and `first + count` may not
// exceed that. The last vertex needs its element but not the rest of its stride: 44 bytes at
// stride 16 hold (44 - 12) / 16 + 1 = 3, while 36 bytes hold 2. Negative arguments are reported
// first, and a negative `first` before a negative `count`.
TEST_F(WebGLDrawValidateTest, DrawArraysVertexRanges) {
  const struct {
    const char* label;
    // Empty braces stand for the defaults of DrawSetup, three vertices in a tightly packed buffer.
    // Rows that give some values leave the remaining fields at their defaults.
    DrawSetup setup;
    // `first` counts even for an empty draw: 3 + 0 is within three vertices and passes, 4 + 0 does
    // not. INT_MAX as `first` and `count` guards the sum, which would be -2 in 32 bits and so look
    // like a draw that fits.
    GLint first;
    GLsizei count;
    int32_t code;
    const char* message;
  } cases[] = {
      {"3 floats over 36 bytes: 3 vertices", {}, 0, 3, kOk, ""},
      {"first 1 needs a fourth", {}, 1, 3, kOperation, "attempt to access out of range vertices"},
      {"count 0 within", {}, 3, 0, kOk, ""},
      {"count 0 past the end", {}, 4, 0, kOperation, "attempt to access out of range vertices"},
      {"stride 16 over 36: two", {36, 3, GL_FLOAT, 16}, 0, 2, kOk, ""},
      {"stride 16 over 36: not three",
       {36, 3, GL_FLOAT, 16},
       0,
       3,
       kOperation,
       "attempt to access out of range vertices"},
      {"stride 16 over 44: three", {44, 3, GL_FLOAT, 16}, 0, 3, kOk, ""},
      {"stride 16 over 44: not four",
       {44, 3, GL_FLOAT, 16},
       0,
       4,
       kOperation,
       "attempt to access out of range vertices"},
      // A stride below the element size: (bytes - element) / stride + 1 vertices.
      {"stride 4 over 12: one", {12, 3, GL_FLOAT, 4}, 0, 1, kOk, ""},
      {"stride 4 over 12: not three",
       {12, 3, GL_FLOAT, 4},
       0,
       3,
       kOperation,
       "attempt to access out of range vertices"},
      {"stride 4 over 16: two", {16, 3, GL_FLOAT, 4}, 0, 2, kOk, ""},
      {"stride 4 over 16: not three",
       {16, 3, GL_FLOAT, 4},
       0,
       3,
       kOperation,
       "attempt to access out of range vertices"},
      {"fewer bytes than one element", {8, 3, GL_FLOAT}, 0, 1, kOperation, "attempt to access out of range vertices"},
      {"offset past the size", {36, 3, GL_FLOAT, 0, 40}, 0, 1, kOperation, "attempt to access out of range vertices"},
      {"offset past the size, count 0", {36, 3, GL_FLOAT, 0, 40}, 0, 0, kOk, ""},
      {"offset 12 leaves two", {36, 3, GL_FLOAT, 0, 12}, 0, 2, kOk, ""},
      {"offset 12: not three", {36, 3, GL_FLOAT, 0, 12}, 1, 2, kOperation, "attempt to access out of range vertices"},
      {"bytes", {6, 2, GL_UNSIGNED_BYTE}, 0, 3, kOk, ""},
      {"shorts", {12, 3, GL_SHORT}, 0, 2, kOk, ""},
      {"shorts: not three", {12, 3, GL_SHORT}, 0, 3, kOperation, "attempt to access out of range vertices"},
      {"ints have 4 bytes", {24, 2, GL_INT}, 0, 3, kOk, ""},
      {"packed 10-10-10-2 is one word", {8, 4, GL_INT_2_10_10_10_REV}, 0, 2, kOk, ""},
      {"a type of no size is never measured",
       {1024, 3, 0x1234},
       0,
       1,
       kOperation,
       "attempt to access out of range vertices"},
      {"a size GL refuses", {1024, 5, GL_FLOAT}, 0, 1, kOperation, "attempt to access out of range vertices"},
      {"first + count does not wrap", {36}, INT_MAX, INT_MAX, kOperation, "attempt to access out of range vertices"},
      {"first < 0", {}, -1, 1, kValue, "first < 0"},
      {"first and count < 0", {}, -1, -1, kValue, "first < 0"},
      {"count < 0", {}, 0, -1, kValue, "count < 0"},
      {"no program", {36, 3, GL_FLOAT, 0, 0, 0, false}, 0, 1, kOperation, "no valid shader program in use"},
      {"enabled without buffer",
       {36, 3, GL_FLOAT, 0, 0, 0, true, true},
       0,
       1,
       kOperation,
       "no buffer is bound to enabled attribute"},
      // A per-instance attribute feeds one element to a draw without instances.
      {"divisor 1, one element", {12, 3, GL_FLOAT, 0, 0, 1}, 0, 100, kOk, ""},
      {"divisor 1, no element", {8, 3, GL_FLOAT, 0, 0, 1}, 0, 1, kOperation, "attempt to access out of range vertices"},
  };
  for (const auto& c : cases) {
    // The context lives until the end of the loop body, so it outlasts the validator call that
    // gets it as a bare pointer.
    std::unique_ptr<WebGLNativeContext> ctx = make(c.setup);
    EXPECT_OUTCOME(
        check([&](std::string& m) { return _jsb_webgl_validate_draw_arrays(ctx.get(), c.first, c.count, m); }), c.code,
        c.message, c.label);
  }
}

// The two attributes are held to different limits: attribute 1 to `first + count`, attribute 0 to
// the number of instances. A draw of three vertices may thus pass with two elements of instance
// data, and one of two vertices fail because it asks for 100 instances.
TEST_F(WebGLDrawValidateTest, InstancedDrawsMeasurePerInstanceAttributesByTheirDivisor) {
  // Attribute 0 is per instance: 2 elements (8 bytes of 1 float); attribute 1 per vertex: 3.
  const struct {
    const char* label;
    // The elements needed are the instances divided by the divisor, rounded up. With divisor 2,
    // four instances need two elements and fit, while five need three and fail; with divisor 3,
    // six instances need two.
    GLuint divisor;
    GLint first;
    GLsizei count;
    // 0 needs no per-instance element at all and passes. A negative number gives "primCount < 0",
    // but a negative `first` in the same call is reported ahead of it.
    GLsizei instances;
    int32_t code;
    const char* message;
  } cases[] = {
      {"two instances of two elements", 1, 0, 3, 2, kOk, ""},
      {"three instances of two elements", 1, 0, 3, 3, kOperation, "attempt to access out of range vertices"},
      {"many instances, few vertices", 1, 0, 2, 100, kOperation, "attempt to access out of range vertices"},
      {"vertices beyond the instance data", 1, 0, 3, 1, kOk, ""},
      {"divisor 2: four instances need two", 2, 0, 3, 4, kOk, ""},
      {"divisor 2: five instances need three", 2, 0, 3, 5, kOperation, "attempt to access out of range vertices"},
      {"divisor 3: six need two", 3, 0, 3, 6, kOk, ""},
      {"no instances", 1, 0, 3, 0, kOk, ""},
      {"per-vertex attributes still count", 1, 1, 3, 1, kOperation, "attempt to access out of range vertices"},
      {"negative instances come last", 1, 0, 3, -1, kValue, "primCount < 0"},
      {"first < 0 before the instances", 1, -1, 3, -1, kValue, "first < 0"},
  };
  for (const auto& c : cases) {
    // Attribute 0 gets 8 bytes of single floats, two elements of 4 bytes, with the divisor of the
    // case.
    std::unique_ptr<WebGLNativeContext> ctx = make({8, 1, GL_FLOAT, 0, 0, c.divisor});
    WebGLObjectRecord* vertices = ctx->createBuffer();
    // Binding a second buffer leaves attribute 0 alone, since it keeps the buffer it was given in
    // make(). From here on the array buffer calls concern attribute 1.
    ctx->bindBuffer(GL_ARRAY_BUFFER, vertices);
    ctx->bufferData(GL_ARRAY_BUFFER, 36, nullptr, GL_STATIC_DRAW);
    ctx->vertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, 0);
    // No divisor is set for attribute 1, so it advances per vertex. Its 36 bytes are three
    // vertices, which is why `first` 1 with `count` 3 fails even for a single instance.
    ctx->enableVertexAttribArray(1);
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl2_validate_draw_arrays_instanced(ctx.get(), c.first, c.count, c.instances, m);
                   }),
                   c.code, c.message, c.label);
  }
}

// The range of an element draw is measured in bytes of the element buffer: offset + count * index
// size may not exceed its length. Twelve bytes hold six shorts; from offset 4 four of them fit (4
// + 8 = 12) and five do not (4 + 10 = 14). Attribute 0 holds one vertex and six indices still
// pass, so `count` is not compared with the number of vertices.
TEST_F(WebGLDrawValidateTest, DrawElementsRules) {
  const struct {
    const char* label;
    uint32_t elementBytes;  // 0: no element buffer
    bool program;
    bool secondWithoutBuffer;
    GLuint divisor;
    // 0 passes even with an offset past the buffer, but it still needs a current program. INT_MAX
    // unsigned ints guard the multiplication: the product is 8589934588 bytes, which 32 bits would
    // cut down to -4.
    GLsizei count;
    GLenum type;
    // In bytes, and signed so that a negative value can be told apart and refused. It must also be
    // a multiple of the index size: offset 1 for shorts is refused with the out of bounds message,
    // although 1 + 2 bytes would fit into twelve.
    GLint offset;
    // Chooses between the instanced and the plain validator. In plain rows `instances` is not
    // passed on, so the 0 there means nothing.
    bool instanced;
    GLsizei instances;
    int32_t code;
    const char* message;
  } cases[] = {
      {"bytes fit", 12, true, false, 0, 6, GL_UNSIGNED_SHORT, 0, false, 0, kOk, ""},
      {"one index too many", 12, true, false, 0, 7, GL_UNSIGNED_SHORT, 0, false, 0, kOperation,
       "range out of bounds for buffer"},
      {"offset and count fit", 12, true, false, 0, 4, GL_UNSIGNED_SHORT, 4, false, 0, kOk, ""},
      {"offset and count do not", 12, true, false, 0, 5, GL_UNSIGNED_SHORT, 4, false, 0, kOperation,
       "range out of bounds for buffer"},
      {"offset past the buffer", 12, true, false, 0, 0, GL_UNSIGNED_BYTE, 13, false, 0, kOk, ""},  // count 0 passes
      {"offset past the buffer, count 1", 12, true, false, 0, 1, GL_UNSIGNED_BYTE, 13, false, 0, kOperation,
       "range out of bounds for buffer"},
      {"unsigned ints", 16, true, false, 0, 4, GL_UNSIGNED_INT, 0, false, 0, kOk, ""},
      {"huge count does not wrap", 16, true, false, 0, INT_MAX, GL_UNSIGNED_INT, 0, false, 0, kOperation,
       "range out of bounds for buffer"},
      {"invalid type", 12, true, false, 0, 1, GL_FLOAT, 0, false, 0, kEnum, "invalid type"},
      {"count < 0", 12, true, false, 0, -1, GL_UNSIGNED_SHORT, 0, false, 0, kValue, "count < 0"},
      {"offset < 0", 12, true, false, 0, 1, GL_UNSIGNED_SHORT, -2, false, 0, kValue, "offset < 0"},
      {"unaligned offset", 12, true, false, 0, 1, GL_UNSIGNED_SHORT, 1, false, 0, kOperation,
       "range out of bounds for buffer"},
      {"no program", 12, false, false, 0, 1, GL_UNSIGNED_SHORT, 0, false, 0, kOperation,
       "no valid shader program in use"},
      {"no element buffer", 0, true, false, 0, 1, GL_UNSIGNED_SHORT, 0, false, 0, kOperation, "no buffer"},
      {"enabled attribute without buffer", 12, true, true, 0, 1, GL_UNSIGNED_SHORT, 0, false, 0, kOperation,
       "no buffer is bound to enabled attribute"},
      {"count 0 still needs a program", 12, false, false, 0, 0, GL_UNSIGNED_SHORT, 0, false, 0, kOperation,
       "no valid shader program in use"},
      // Attribute 0 per instance with one element (12 bytes of 3 floats).
      {"one instance of one element", 12, true, false, 1, 6, GL_UNSIGNED_SHORT, 0, true, 1, kOk, ""},
      {"two instances of one element", 12, true, false, 1, 6, GL_UNSIGNED_SHORT, 0, true, 2, kOperation,
       "attempt to access out of range vertices"},
      {"divisor 2: two instances", 12, true, false, 2, 6, GL_UNSIGNED_SHORT, 0, true, 2, kOk, ""},
      {"instances < 0", 12, true, false, 1, 6, GL_UNSIGNED_SHORT, 0, true, -5, kValue, "primCount < 0"},
  };
  for (const auto& c : cases) {
    // Twelve bytes of three floats are exactly one element. Two instances therefore fail with
    // divisor 1 and pass with divisor 2, where both share that element.
    DrawSetup setup{12, 3, GL_FLOAT, 0, 0, c.divisor, c.program, c.secondWithoutBuffer};
    std::unique_ptr<WebGLNativeContext> ctx = make(setup);
    // With 0 bytes nothing is bound to GL_ELEMENT_ARRAY_BUFFER, which is a different state from an
    // empty buffer being bound and has its own message, "no buffer".
    if (c.elementBytes != 0) {
      ctx->bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ctx->createBuffer());
      ctx->bufferData(GL_ELEMENT_ARRAY_BUFFER, c.elementBytes, nullptr, GL_STATIC_DRAW);
    }
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return c.instanced ? _jsb_webgl2_validate_draw_elements_instanced(ctx.get(), c.count, c.type,
                                                                                       c.offset, c.instances, m)
                                        : _jsb_webgl_validate_draw_elements(ctx.get(), c.count, c.type, c.offset, m);
                   }),
                   c.code, c.message, c.label);
  }
}

// Tests on their own the two calculations behind the draw checks: how many bytes one element
// takes, and how many whole elements a buffer holds for an attribute.
TEST_F(WebGLDrawValidateTest, ElementSizesAndVertexCounts) {
  const struct {
    GLenum type;
    GLint size;
    // Normally the size times the bytes of one component, so three unsigned shorts take 6. A
    // packed type is one word of 4 bytes for all four components, and with any other size it has
    // no element size. 0 is the answer for whatever cannot be measured: an unknown type, or a size
    // outside 1 to 4.
    int64_t element;
  } sizes[] = {{GL_BYTE, 4, 4},
               {GL_UNSIGNED_BYTE, 1, 1},
               {GL_SHORT, 2, 4},
               {GL_UNSIGNED_SHORT, 3, 6},
               {GL_FLOAT, 4, 16},
               {GL_HALF_FLOAT, 2, 4},
               {0x8D61, 4, 8},
               {GL_FIXED, 1, 4},
               {GL_INT, 3, 12},
               {GL_UNSIGNED_INT, 4, 16},
               {GL_INT_2_10_10_10_REV, 4, 4},
               {GL_UNSIGNED_INT_2_10_10_10_REV, 3, 0},
               {GL_FLOAT, 0, 0},
               {GL_FLOAT, 5, 0},
               {0x1234, 1, 0}};
  for (const auto& c : sizes) {
    EXPECT_EQ(_jsb_webgl_attrib_element_size(c.type, c.size), c.element) << c.type << " x" << c.size;
  }
  Rec buffer(kWebGLObjectBuffer);
  const struct {
    uint32_t bytes;
    GLint size;
    GLsizei stride;
    uint32_t offset;
    // 11 bytes are less than one element of 12 and give 0, as do a negative stride and an offset
    // at or past the end. Offset 37 over 36 bytes matters because an unsigned difference would
    // turn into a huge number. The largest buffer holds (4294967295 - 4) / 4 + 1 = 0x3FFFFFFF
    // floats, which needs arithmetic wider than 32 bits signed.
    int64_t vertices;
  } counts[] = {
      {36, 3, 0, 0, 3}, {36, 3, 16, 0, 2}, {44, 3, 16, 0, 3}, {12, 3, 4, 0, 1},  {16, 3, 4, 0, 2},
      {11, 3, 0, 0, 0}, {36, 3, 0, 36, 0}, {36, 3, 0, 37, 0}, {36, 3, -4, 0, 0}, {0xFFFFFFFFu, 1, 0, 0, 0x3FFFFFFF}};
  for (const auto& c : counts) {
    // One record serves every row; the attribute points to it and sees the new size. The attribute
    // itself is made anew each time, so no stride or offset carries over.
    buffer.r.byteSize = c.bytes;
    WebGLVertexAttribute a;
    a.buffer = &buffer.r;
    a.size = c.size;
    a.type = GL_FLOAT;
    a.stride = c.stride;
    a.offset = c.offset;
    EXPECT_EQ(_jsb_webgl_attrib_vertex_count(a), c.vertices) << c.bytes << "/" << c.stride << "/" << c.offset;
  }
}

// Three tables over the same records: attaching a renderbuffer, attaching a texture, and asking
// for a renderbuffer parameter. The validators get the records as arguments, so nothing has to be
// bound or attached in GL.
TEST_F(WebGLValidateTest, FramebufferAndRenderbufferRules) {
  Rec renderbuffer(kWebGLObjectRenderbuffer), freed(kWebGLObjectFree);
  // `unbound` is a texture that was not bound yet and so has no target. It matches neither
  // GL_TEXTURE_2D nor a cube face, and is refused when one of them is named as the texture target.
  Rec texture2D(kWebGLObjectTexture, GL_TEXTURE_2D), cube(kWebGLObjectTexture, GL_TEXTURE_CUBE_MAP),
      unbound(kWebGLObjectTexture);
  const struct {
    const char* label;
    GLenum target;
    const WebGLObjectRecord* rb;
    // A null that is allowed detaches and passes; a freed record is an error in its place.
    bool nullAllowed;
    GLenum attachment, rbTarget;
    int32_t code;
    const char* message;
  } rbCases[] = {
      {"attached", GL_FRAMEBUFFER, &renderbuffer.r, false, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kOk, ""},
      {"detached", GL_FRAMEBUFFER, nullptr, true, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, kOk, ""},
      {"draw target", GL_DRAW_FRAMEBUFFER, &renderbuffer.r, false, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kEnum,
       "invalid target"},
      {"deleted", GL_FRAMEBUFFER, &freed.r, false, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kOperation, kDeleted},
      {"second colour attachment", GL_FRAMEBUFFER, &renderbuffer.r, false, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, kEnum,
       "invalid attachment"},
      {"stencil", GL_FRAMEBUFFER, &renderbuffer.r, false, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, kOk, ""},
      {"renderbuffer target", GL_FRAMEBUFFER, &renderbuffer.r, false, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER, kEnum,
       "invalid renderbuffertarget"},
  };
  for (const auto& c : rbCases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_framebuffer_renderbuffer(c.target, c.rb, c.nullAllowed, c.attachment,
                                                                         c.rbTarget, m);
                   }),
                   c.code, c.message, c.label);
  }
  // A permitted null skips the checks of texture target and level, so 0x1234 and 3 pass with it.
  // The attachment is still judged before the object: GL_BACK with a missing texture gives
  // "invalid attachment" and not the message for deleted objects.
  const struct {
    const char* label;
    GLenum target;
    const WebGLObjectRecord* texture;
    bool nullAllowed;
    // A cube texture is attached by one of its faces. GL_TEXTURE_CUBE_MAP names no single image
    // and is an invalid enum even for a cube, while a face of a 2D texture is a valid enum that
    // does not match and gives kOperation.
    GLenum attachment, texTarget;
    GLint level;
    int32_t code;
    const char* message;
  } texCases[] = {
      {"2D", GL_FRAMEBUFFER, &texture2D.r, false, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, kOk, ""},
      {"cube face", GL_FRAMEBUFFER, &cube.r, false, GL_DEPTH_ATTACHMENT, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, kOk, ""},
      {"null ignores target and level", GL_FRAMEBUFFER, nullptr, true, GL_COLOR_ATTACHMENT0, 0x1234, 3, kOk, ""},
      {"read target", GL_READ_FRAMEBUFFER, &texture2D.r, false, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, kEnum,
       "invalid target"},
      {"attachment before the object", GL_FRAMEBUFFER, nullptr, false, GL_BACK, GL_TEXTURE_2D, 0, kEnum,
       "invalid attachment"},
      {"deleted", GL_FRAMEBUFFER, &freed.r, false, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, kOperation, kDeleted},
      {"face of a 2D texture", GL_FRAMEBUFFER, &texture2D.r, false, GL_COLOR_ATTACHMENT0,
       GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, kOperation, "attachment textarget doesn't match texture target"},
      {"never bound", GL_FRAMEBUFFER, &unbound.r, false, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, kOperation,
       "attachment textarget doesn't match texture target"},
      {"the cube target itself", GL_FRAMEBUFFER, &cube.r, false, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP, 0, kEnum,
       "invalid texTarget"},
      {"target 0 is not checked", GL_FRAMEBUFFER, &unbound.r, false, GL_COLOR_ATTACHMENT0, 0, 0, kOk, ""},
      {"level 1", GL_FRAMEBUFFER, &texture2D.r, false, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 1, kValue, "invalid level"},
  };
  for (const auto& c : texCases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_framebuffer_texture2d(c.target, c.texture, c.nullAllowed, c.attachment,
                                                                      c.texTarget, c.level, m);
                   }),
                   c.code, c.message, c.label);
  }
  const struct {
    const char* label;
    GLenum target;
    // The renderbuffer bound at the time of the query, handed in by the caller. Null means that
    // none is bound and gives the same error as a deleted object.
    const WebGLObjectRecord* bound;
    GLenum pname;
    int32_t code;
    const char* message;
  } paramCases[] = {
      {"width", GL_RENDERBUFFER, &renderbuffer.r, GL_RENDERBUFFER_WIDTH, kOk, ""},
      {"stencil size", GL_RENDERBUFFER, &renderbuffer.r, GL_RENDERBUFFER_STENCIL_SIZE, kOk, ""},
      {"samples is WebGL 2", GL_RENDERBUFFER, &renderbuffer.r, GL_RENDERBUFFER_SAMPLES, kEnum,
       "invalid parameter name"},
      {"framebuffer target", GL_FRAMEBUFFER, &renderbuffer.r, GL_RENDERBUFFER_WIDTH, kEnum, "invalid target"},
      {"none bound", GL_RENDERBUFFER, nullptr, GL_RENDERBUFFER_WIDTH, kOperation, kDeleted},
  };
  for (const auto& c : paramCases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_get_renderbuffer_parameter(c.bound, c.target, c.pname, m);
                   }),
                   c.code, c.message, c.label);
  }
}

// The validator both judges the call and translates the format for GL. GL_RGBA8 and
// GL_DEPTH24_STENCIL8 are refused although GL ES 3 knows them, because a WebGL 1 caller has to ask
// in its own terms; the second is what 0x84F9 is turned into.
TEST_F(WebGLValidateTest, RenderbufferStorageRules) {
  Rec renderbuffer(kWebGLObjectRenderbuffer);
  std::unique_ptr<WebGLExtensionHolder> none = holderWith({});
  std::unique_ptr<WebGLExtensionHolder> colorFloat = holderWith({"WEBGL_color_buffer_float"});
  const struct {
    const char* label;
    GLenum target;
    const WebGLObjectRecord* bound;
    GLenum format;
    // Judged against the limit of 1024 that the test passes in, inclusive: 1024 passes and 1025
    // does not. 0 is a valid size, a negative one is refused.
    GLsizei width, height;
    // Which extensions are enabled. No holder at all counts as none enabled, so GL_RGBA32F is
    // refused with nullptr just as with an empty holder.
    const WebGLExtensionHolder* holder;
    int32_t code;
    const char* message;
    GLenum passed;  // the format after the call
  } cases[] = {
      {"RGBA4", GL_RENDERBUFFER, &renderbuffer.r, GL_RGBA4, 16, 16, none.get(), kOk, "", GL_RGBA4},
      {"RGB565 at the limit", GL_RENDERBUFFER, &renderbuffer.r, GL_RGB565, 1024, 0, none.get(), kOk, "", GL_RGB565},
      {"DEPTH_STENCIL becomes DEPTH24_STENCIL8", GL_RENDERBUFFER, &renderbuffer.r, 0x84F9, 16, 16, none.get(), kOk, "",
       GL_DEPTH24_STENCIL8},
      {"DEPTH24_STENCIL8 itself", GL_RENDERBUFFER, &renderbuffer.r, GL_DEPTH24_STENCIL8, 16, 16, none.get(), kEnum,
       "invalid internalformat", GL_DEPTH24_STENCIL8},
      {"RGBA32F without its extension", GL_RENDERBUFFER, &renderbuffer.r, GL_RGBA32F, 16, 16, none.get(), kEnum,
       "invalid internalformat", GL_RGBA32F},
      {"RGBA32F with no holder", GL_RENDERBUFFER, &renderbuffer.r, GL_RGBA32F, 16, 16, nullptr, kEnum,
       "invalid internalformat", GL_RGBA32F},
      {"RGBA32F enabled", GL_RENDERBUFFER, &renderbuffer.r, GL_RGBA32F, 16, 16, colorFloat.get(), kOk, "", GL_RGBA32F},
      {"RGBA8 is WebGL 2", GL_RENDERBUFFER, &renderbuffer.r, GL_RGBA8, 16, 16, none.get(), kEnum,
       "invalid internalformat", GL_RGBA8},
      {"too wide", GL_RENDERBUFFER, &renderbuffer.r, GL_RGBA4, 1025, 16, none.get(), kValue, "invalid width or height",
       GL_RGBA4},
      {"negative height", GL_RENDERBUFFER, &renderbuffer.r, 0x84F9, 16, -1, none.get(), kValue,
       "invalid width or height", 0x84F9},
      {"none bound", GL_RENDERBUFFER, nullptr, GL_RGBA4, 16, 16, none.get(), kOperation, kDeleted, GL_RGBA4},
      {"target", GL_FRAMEBUFFER, &renderbuffer.r, GL_RGBA4, 16, 16, none.get(), kEnum, "invalid target", GL_RGBA4},
  };
  for (const auto& c : cases) {
    // The validator takes the format by reference and may replace it, so each case hands over a
    // copy; the table is const.
    GLenum format = c.format;
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_renderbuffer_storage(1024, c.bound, c.target, format, c.width, c.height,
                                                                     c.holder, m);
                   }),
                   c.code, c.message, c.label);
    // Checked after refused calls too. 0x84F9 with a negative height must come back unchanged, so
    // the replacement may not happen before the size has passed.
    EXPECT_EQ(format, c.passed) << c.label;
  }
}

// Two queries whose valid names depend on the version of the context. The fixture's native() plays
// the WebGL 2 side, and a second context made as "webgl" the other; uniform block and transform
// feedback names pass for the first alone.
TEST_F(WebGLValidateTest, ProgramAndTextureQueryRules) {
  Rec program(kWebGLObjectProgram), freed(kWebGLObjectFree);
  WebGLNativeContext webgl1("webgl");
  webgl1.setImpl(context().getImpl());
  const struct {
    const char* label;
    const WebGLNativeContext* context;
    // Judged before the parameter name: a null program with the meaningless name 0x1234 gives
    // kOperation, not kEnum.
    const WebGLObjectRecord* program;
    GLenum pname;
    int32_t code;
    const char* message;
  } cases[] = {
      {"link status", &webgl1, &program.r, GL_LINK_STATUS, kOk, ""},
      {"delete status", &webgl1, &program.r, GL_DELETE_STATUS, kOk, ""},
      {"validate status", &webgl1, &program.r, GL_VALIDATE_STATUS, kOk, ""},
      {"attached shaders", &webgl1, &program.r, GL_ATTACHED_SHADERS, kOk, ""},
      {"active uniforms", &webgl1, &program.r, GL_ACTIVE_UNIFORMS, kOk, ""},
      {"active attributes", &webgl1, &program.r, GL_ACTIVE_ATTRIBUTES, kOk, ""},
      {"uniform blocks in webgl", &webgl1, &program.r, GL_ACTIVE_UNIFORM_BLOCKS, kEnum, "invalid parameter name"},
      {"uniform blocks in webgl2", &native(), &program.r, GL_ACTIVE_UNIFORM_BLOCKS, kOk, ""},
      {"feedback mode in webgl2", &native(), &program.r, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, kOk, ""},
      {"feedback varyings in webgl", &webgl1, &program.r, GL_TRANSFORM_FEEDBACK_VARYINGS, kEnum,
       "invalid parameter name"},
      {"shader type is a shader's", &native(), &program.r, GL_SHADER_TYPE, kEnum, "invalid parameter name"},
      {"deleted program", &native(), &freed.r, GL_LINK_STATUS, kOperation, kDeleted},
      {"no program", &native(), nullptr, 0x1234, kOperation, kDeleted},
  };
  for (const auto& c : cases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_get_program_parameter(c.context, c.program, c.pname, m);
                   }),
                   c.code, c.message, c.label);
  }

  // The target has to be valid before the binding is looked at: GL_TEXTURE_3D is refused in a
  // "webgl" context although the row asks for a texture there. A cube face is refused too, since
  // parameters belong to the whole cube texture.
  const struct {
    const char* label;
    GLenum bindTarget;  // 0: nothing bound
    GLenum target;
    int32_t code;
    const char* message;
  } texCases[] = {
      {"2D bound", GL_TEXTURE_2D, GL_TEXTURE_2D, kOk, ""},
      {"cube bound", GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP, kOk, ""},
      {"2D with the cube bound", GL_TEXTURE_CUBE_MAP, GL_TEXTURE_2D, kOperation, "no texture bound to target"},
      {"nothing bound", 0, GL_TEXTURE_2D, kOperation, "no texture bound to target"},
      {"3D is WebGL 2", GL_TEXTURE_3D, GL_TEXTURE_3D, kEnum, "invalid target"},
      {"a face", GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X, kEnum, "invalid target"},
  };
  for (const auto& c : texCases) {
    // A context for each row, because a texture bound by one row would otherwise still be found by
    // the row that expects nothing bound.
    WebGLNativeContext ctx("webgl");
    ctx.setImpl(context().getImpl());
    if (c.bindTarget != 0) ctx.bindTexture(c.bindTarget, ctx.createTexture());
    EXPECT_OUTCOME(
        check([&](std::string& m) { return _jsb_webgl_validate_get_tex_parameter_target(&ctx, c.target, m); }), c.code,
        c.message, c.label);
  }
}

// Each known format is held to its extension and to the exact byte length its dimensions give; one
// byte more or less is refused. Formats outside the known ranges pass without a check, even with a
// length of 1, so the validator does not answer for them.
TEST_F(WebGLValidateTest, CompressedImageRules) {
  WebGLNativeContext webgl1("webgl");
  webgl1.setImpl(context().getImpl());
  std::unique_ptr<WebGLExtensionHolder> all = holderWith(
      {"WEBGL_compressed_texture_s3tc", "WEBGL_compressed_texture_s3tc_srgb", "WEBGL_compressed_texture_etc1",
       "WEBGL_compressed_texture_etc", "WEBGL_compressed_texture_pvrtc", "WEBGL_compressed_texture_astc"});
  std::unique_ptr<WebGLExtensionHolder> none = holderWith({});
  // With just the plain S3TC extension on, the sRGB variant has to stay refused. `all` could not
  // show that, as it enables both.
  std::unique_ptr<WebGLExtensionHolder> s3tcOnly = holderWith({"WEBGL_compressed_texture_s3tc"});
  const char kSize[] = "invalid size";
  const struct {
    const char* label;
    const WebGLNativeContext* context;
    const WebGLExtensionHolder* holder;
    GLenum format;
    // The rule that S3TC dimensions are multiples of 4 holds at level 0. There 6x6 is refused
    // although its 32 bytes are right; at level 1 the same call passes, since smaller levels of a
    // mip chain need not divide by 4.
    GLint level;
    // Block formats round up to whole blocks: 5x5 in ETC1 is 2x2 blocks of 8 bytes, 32 in all, and
    // 20x20 in ASTC 10x8 is 2x3 blocks of 16, 96 in all. PVRTC has a smallest size instead: 4x4
    // counts as 8x8 at 4 bits and as 16x8 at 2 bits, 32 bytes each, and so does 0x0. Its
    // dimensions must be powers of 2 in "webgl" but not in "webgl2".
    GLsizei width, height;
    // 64 bits wide, to match a length calculated without overflow. INT_MAX * INT_MAX is 1 in 32
    // bits, so a narrow product would shrink to almost nothing and could come out as a tiny
    // length. A negative size must not match a length of 0 either.
    uint64_t bytes;
    int32_t code;
    const char* message;
  } cases[] = {
      {"DXT1 8x8", &webgl1, all.get(), 0x83F0, 0, 8, 8, 32, kOk, ""},
      {"DXT1 RGBA 8x8", &webgl1, all.get(), 0x83F1, 0, 8, 8, 32, kOk, ""},
      {"DXT1 6x6 at level 0", &webgl1, all.get(), 0x83F0, 0, 6, 6, 32, kOperation,
       "width or height is not a multiple of 4"},
      {"DXT1 6x6 at level 1", &webgl1, all.get(), 0x83F0, 1, 6, 6, 32, kOk, ""},
      {"DXT5 4x4", &webgl1, all.get(), 0x83F3, 0, 4, 4, 16, kOk, ""},
      {"DXT5 15 bytes", &webgl1, all.get(), 0x83F3, 0, 4, 4, 15, kValue, kSize},
      {"DXT5 17 bytes", &webgl1, all.get(), 0x83F3, 0, 4, 4, 17, kValue, kSize},
      {"DXT3 without the extension", &webgl1, none.get(), 0x83F2, 0, 4, 4, 16, kEnum, "texture format not supported"},
      {"S3TC with no holder", &webgl1, nullptr, 0x83F0, 0, 4, 4, 8, kEnum, "texture format not supported"},
      {"sRGB DXT1 needs its own extension", &webgl1, s3tcOnly.get(), 0x8C4C, 0, 4, 4, 8, kEnum,
       "texture format not supported"},
      {"sRGB DXT5 8x4", &webgl1, all.get(), 0x8C4F, 0, 8, 4, 32, kOk, ""},
      {"sRGB DXT1 12x4 at level 0", &webgl1, all.get(), 0x8C4D, 0, 12, 4, 24, kOk, ""},
      {"ETC1 5x5", &webgl1, all.get(), 0x8D64, 0, 5, 5, 32, kOk, ""},
      {"ETC1 wrong", &webgl1, all.get(), 0x8D64, 0, 5, 5, 8, kValue, kSize},
      {"ETC2 RGB8 4x4", &webgl1, all.get(), 0x9274, 0, 4, 4, 8, kOk, ""},
      {"EAC RG11 4x4", &webgl1, all.get(), 0x9272, 0, 4, 4, 16, kOk, ""},
      {"ETC2 RGBA8 8x8", &webgl1, all.get(), 0x9278, 0, 8, 8, 64, kOk, ""},
      {"ETC2 without the extension", &webgl1, none.get(), 0x9279, 0, 4, 4, 16, kEnum, "texture format not supported"},
      {"PVRTC 4bpp 4x4 is 8x8", &webgl1, all.get(), 0x8C00, 0, 4, 4, 32, kOk, ""},
      {"PVRTC 2bpp 4x4 is 16x8", &webgl1, all.get(), 0x8C01, 0, 4, 4, 32, kOk, ""},
      {"PVRTC 4bpp 16x16", &webgl1, all.get(), 0x8C02, 0, 16, 16, 128, kOk, ""},
      {"PVRTC 12x8 in webgl", &webgl1, all.get(), 0x8C00, 0, 12, 8, 48, kValue, "width or height is not a powers of 2"},
      {"PVRTC 12x8 in webgl2", &native(), all.get(), 0x8C00, 0, 12, 8, 48, kOk, ""},
      {"PVRTC 0x0", &webgl1, all.get(), 0x8C03, 0, 0, 0, 32, kOk, ""},
      {"ASTC 10x8 for 20x20", &webgl1, all.get(), 0x93B0 + 10, 0, 20, 20, 96, kOk, ""},
      {"ASTC 4x4 for 5x5", &webgl1, all.get(), 0x93B0, 0, 5, 5, 64, kOk, ""},
      {"ASTC 12x12 sRGB for 13x1", &webgl1, all.get(), 0x93D0 + 13, 0, 13, 1, 32, kOk, ""},
      {"ASTC 5x4 for 10x8", &webgl1, all.get(), 0x93B1, 0, 10, 8, 64, kOk, ""},
      {"ASTC wrong size", &webgl1, all.get(), 0x93B7, 0, 8, 8, 32, kValue, kSize},
      {"ASTC without the extension", &webgl1, none.get(), 0x93B0, 0, 4, 4, 16, kEnum, "texture format not supported"},
      {"past the ASTC runs", &webgl1, none.get(), 0x93BE, 0, 4, 4, 1, kOk, ""},
      {"an unknown format passes", &webgl1, none.get(), 0x1234, 0, 3, 3, 1, kOk, ""},
      {"a negative size matches no length", &webgl1, all.get(), 0x8D64, 0, -4, 4, 0, kValue, kSize},
      {"a huge PVRTC size does not wrap", &native(), all.get(), 0x8C00, 0, INT_MAX, INT_MAX, 0, kValue, kSize},
  };
  for (const auto& c : cases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_compressed_tex_image(c.context, c.holder, c.format, c.level, c.width,
                                                                     c.height, c.bytes, m);
                   }),
                   c.code, c.message, c.label);
  }
}

// Updates of part of a texture follow the same length rules as whole images, plus a rule for the
// offset in some families. This validator gets neither a context nor a level, so nothing here
// depends on the version or on level 0.
TEST_F(WebGLValidateTest, CompressedSubImageRules) {
  // ETC1 is not enabled here. Its single row runs with no extension and a length of 1 and still
  // passes, unlike a whole ETC1 image, whose length is checked.
  std::unique_ptr<WebGLExtensionHolder> all =
      holderWith({"WEBGL_compressed_texture_s3tc", "WEBGL_compressed_texture_s3tc_srgb", "WEBGL_compressed_texture_etc",
                  "WEBGL_compressed_texture_pvrtc", "WEBGL_compressed_texture_astc"});
  std::unique_ptr<WebGLExtensionHolder> none = holderWith({});
  const struct {
    const char* label;
    const WebGLExtensionHolder* holder;
    GLenum format;
    // S3TC must start on a block, so 4,8 passes and x = 2 gives kOperation. PVRTC may start at 0,0
    // and nowhere else in these rows, and a wrong offset there gives kValue. ASTC has no offset
    // rule: 3,3 passes with 4x4 blocks.
    GLint x, y;
    GLsizei width, height;
    // 8x8 in ASTC 4x4 is four blocks of 16 bytes, so 64 passes and 63 does not. 8x8 in the 2-bit
    // PVRTC format 0x8C01 still counts as 16x8 and needs 32, so 16 is refused.
    uint64_t bytes;
    int32_t code;
    const char* message;
  } cases[] = {
      {"ETC1 is never checked", none.get(), 0x8D64, 3, 5, 7, 7, 1, kOk, ""},
      {"S3TC at 4,8", all.get(), 0x83F0, 4, 8, 4, 4, 8, kOk, ""},
      {"S3TC at x 2", all.get(), 0x83F0, 2, 0, 4, 4, 8, kOperation, "xOffset and yOffset must be a multiple of 4"},
      {"S3TC sRGB at y 6", all.get(), 0x8C4E, 0, 6, 4, 4, 16, kOperation,
       "xOffset and yOffset must be a multiple of 4"},
      {"S3TC size", all.get(), 0x83F3, 0, 0, 4, 4, 8, kValue, "invalid size"},
      {"S3TC without the extension", none.get(), 0x83F0, 0, 0, 4, 4, 8, kEnum, "texture format not supported"},
      {"PVRTC at 0,0", all.get(), 0x8C00, 0, 0, 8, 8, 32, kOk, ""},
      {"PVRTC at 0,4", all.get(), 0x8C00, 0, 4, 8, 8, 32, kValue, "xOffset and yOffset must be 0"},
      {"PVRTC size", all.get(), 0x8C01, 0, 0, 8, 8, 16, kValue, "invalid size"},
      {"ASTC size", all.get(), 0x93B0, 3, 3, 8, 8, 64, kOk, ""},
      {"ASTC wrong size", all.get(), 0x93B0, 0, 0, 8, 8, 63, kValue, "invalid size"},
      {"ETC2 size", all.get(), 0x9270, 0, 0, 8, 4, 16, kOk, ""},
      {"ETC2 without the extension", none.get(), 0x9270, 0, 0, 8, 4, 16, kEnum, "texture format not supported"},
      {"an unknown format passes", none.get(), 0x1234, 1, 1, 1, 1, 0, kOk, ""},
  };
  for (const auto& c : cases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_compressed_tex_sub_image(c.holder, c.format, c.x, c.y, c.width,
                                                                         c.height, c.bytes, m);
                   }),
                   c.code, c.message, c.label);
  }
}

// First a texture target against the target the texture was bound to, then a mip level against the
// limits of the driver.
TEST_F(WebGLValidateTest, TextureTargetAndLevelRules) {
  Rec texture2D(kWebGLObjectTexture, GL_TEXTURE_2D), cube(kWebGLObjectTexture, GL_TEXTURE_CUBE_MAP),
      unbound(kWebGLObjectTexture);
  const struct {
    const char* label;
    const WebGLObjectRecord* texture;
    // A face fits a texture bound as a cube map, and GL_TEXTURE_2D one bound as 2D. Targets that
    // are neither 2D nor a face are an invalid enum whatever the texture is; a valid target on the
    // wrong texture, or on one never bound, is kOperation.
    GLenum target;
    int32_t code;
    const char* message;
  } targets[] = {
      {"2D on 2D", &texture2D.r, GL_TEXTURE_2D, kOk, ""},
      {"+X on a cube", &cube.r, GL_TEXTURE_CUBE_MAP_POSITIVE_X, kOk, ""},
      {"-Z on a cube", &cube.r, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, kOk, ""},
      {"+X on a 2D", &texture2D.r, GL_TEXTURE_CUBE_MAP_POSITIVE_X, kOperation,
       "attachment textarget doesn't match texture target"},
      {"2D on a cube", &cube.r, GL_TEXTURE_2D, kOperation, "attachment textarget doesn't match texture target"},
      {"never bound", &unbound.r, GL_TEXTURE_2D, kOperation, "attachment textarget doesn't match texture target"},
      {"the cube itself", &cube.r, GL_TEXTURE_CUBE_MAP, kEnum, "invalid texTarget"},
      {"3D", &texture2D.r, GL_TEXTURE_3D, kEnum, "invalid texTarget"},
  };
  for (const auto& c : targets) {
    EXPECT_OUTCOME(check([&](std::string& m) { return _jsb_webgl_validate_tex_target(c.texture, c.target, m); }),
                   c.code, c.message, c.label);
  }
  const GLCapabilities& caps = gl_capabilities();
  // With a single level, the rows for level 0 and for the last level would be the same test.
  ASSERT_GT(caps.maxTextureLevels, 1);
  // Ties the number of levels to the largest texture size, so the limits used below are
  // consistent. A full chain from 4096 down to 1, for instance, has 13 levels.
  ASSERT_EQ(caps.maxTextureLevels, gl_capabilities_levels(caps.maxTextureSize));
  const struct {
    const char* label;
    GLenum target;
    // Levels count from 0, so the count itself is the first to fail. Arrays go by the 2D count and
    // cube faces by the cube count. A 3D count of 0 means that there is no limit to check, hence
    // the two possible outcomes of that row, and an unknown target has no limit either. Below 0 is
    // refused for any of them.
    GLint level;
    int32_t code;
    const char* message;
  } levels[] = {
      {"2D level 0", GL_TEXTURE_2D, 0, kOk, ""},
      {"2D last level", GL_TEXTURE_2D, caps.maxTextureLevels - 1, kOk, ""},
      {"2D past the last", GL_TEXTURE_2D, caps.maxTextureLevels, kValue, "level out of range"},
      {"2D array uses the 2D count", GL_TEXTURE_2D_ARRAY, caps.maxTextureLevels, kValue, "level out of range"},
      {"cube last level", GL_TEXTURE_CUBE_MAP, caps.maxCubeMapLevels - 1, kOk, ""},
      {"cube face past the last", GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, caps.maxCubeMapLevels, kValue, "level out of range"},
      {"3D past the last", GL_TEXTURE_3D, caps.max3DTextureLevels, caps.max3DTextureLevels != 0 ? kValue : kOk,
       caps.max3DTextureLevels != 0 ? "level out of range" : ""},
      {"no count for other targets", 0x1234, 1000, kOk, ""},
      {"level < 0", GL_TEXTURE_2D, -1, kValue, "level < 0"},
      {"level < 0 for any target", 0x1234, -1, kValue, "level < 0"},
  };
  for (const auto& c : levels) {
    EXPECT_OUTCOME(check([&](std::string& m) { return _jsb_webgl_validate_level(c.target, c.level, m); }), c.code,
                   c.message, c.label);
  }
}

// Which names may be asked depends on what sits in the slot: level and cube face go with a
// texture, colour encoding is accepted for the renderbuffer and refused for the texture. A name
// that does not suit is reported as "invalid attachment", the same text as for a bad attachment
// point.
TEST_F(WebGLValidateTest, FramebufferAttachmentParameterRules) {
  Rec withTexture(kWebGLObjectFramebuffer), withRenderbuffer(kWebGLObjectFramebuffer), empty(kWebGLObjectFramebuffer);
  Rec texture(kWebGLObjectTexture, GL_TEXTURE_2D), renderbuffer(kWebGLObjectRenderbuffer);
  // Index 0 is the slot that a query for GL_COLOR_ATTACHMENT0 reads; depth and stencil have named
  // slots.
  withTexture.r.attachments[0] = &texture.r;
  // One renderbuffer in both the stencil and the depth slot stands for a combined attachment, so
  // it can be asked for as depth, as stencil or as GL_DEPTH_STENCIL_ATTACHMENT.
  withRenderbuffer.r.attachments[WebGLObjectRecord::kStencilSlot] = &renderbuffer.r;
  withRenderbuffer.r.attachments[WebGLObjectRecord::kDepthSlot] = &renderbuffer.r;
  const struct {
    const char* label;
    // Null is the default framebuffer. Like an empty slot it gives nothing to hold the name
    // against, so even 0x1234 passes; target and attachment are still valid in those rows.
    const WebGLObjectRecord* framebuffer;
    GLenum target, attachment, pname;
    int32_t code;
    const char* message;
  } cases[] = {
      {"texture: level", &withTexture.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL,
       kOk, ""},
      {"texture: cube face", &withTexture.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
       GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, kOk, ""},
      {"texture: colour encoding", &withTexture.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
       GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, kEnum, "invalid attachment"},
      {"renderbuffer: colour encoding", &withRenderbuffer.r, GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
       GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, kOk, ""},
      {"renderbuffer: level", &withRenderbuffer.r, GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
       GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, kEnum, "invalid attachment"},
      {"renderbuffer: object type", &withRenderbuffer.r, GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
       GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, kOk, ""},
      {"empty slot", &empty.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0x1234, kOk, ""},
      {"default framebuffer", nullptr, GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, 0x1234, kOk, ""},
      {"read target", &withTexture.r, GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
       kEnum, "invalid target"},
      {"second colour attachment", &withTexture.r, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
       GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, kEnum, "invalid attachment"},
  };
  for (const auto& c : cases) {
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_validate_get_framebuffer_attachment_parameter(c.framebuffer, c.target,
                                                                                     c.attachment, c.pname, m);
                   }),
                   c.code, c.message, c.label);
  }
}

// Unlike the other functions tested here, this one also fetches the value, from the texture bound
// on the fixture's context, and writes it to a script value. A refused name must leave that value
// undefined.
TEST_F(WebGLValidateTest, TexParameterQueryRules) {
  native().bindTexture(GL_TEXTURE_2D, native().createTexture());
  // Sets one parameter away from its default, GL_REPEAT, to show that the answer is read from GL.
  // The other rows expect the defaults of a new texture.
  native().getImpl()->texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
  std::unique_ptr<WebGLExtensionHolder> none = holderWith({});
  std::unique_ptr<WebGLExtensionHolder> aniso = holderWith({"EXT_texture_filter_anisotropic"});
  const struct {
    const char* label;
    GLenum pname;
    const WebGLExtensionHolder* holder;
    int32_t code;
    const char* message;
    double value;  // < 0: untouched (undefined)
  } cases[] = {
      {"wrap S", GL_TEXTURE_WRAP_S, none.get(), kOk, "", GL_MIRRORED_REPEAT},
      {"wrap T", GL_TEXTURE_WRAP_T, none.get(), kOk, "", GL_REPEAT},
      {"mag filter", GL_TEXTURE_MAG_FILTER, none.get(), kOk, "", GL_LINEAR},
      {"min filter", GL_TEXTURE_MIN_FILTER, none.get(), kOk, "", GL_NEAREST_MIPMAP_LINEAR},
      {"anisotropy not enabled", 0x84FE, none.get(), kEnum,
       "invalid parameter name, EXT_texture_filter_anisotropic not enabled", -1},
      {"anisotropy with no holder", 0x84FE, nullptr, kEnum,
       "invalid parameter name, EXT_texture_filter_anisotropic not enabled", -1},
      {"base level is WebGL 2", GL_TEXTURE_BASE_LEVEL, aniso.get(), kEnum, "invalid parameter name", -1},
  };
  for (const auto& c : cases) {
    // A new value for each row, so that a number from an earlier row cannot hide that a refused
    // query wrote nothing.
    se::ScriptValue result;
    EXPECT_OUTCOME(check([&](std::string& m) {
                     return _jsb_webgl_get_tex_parameter_common(&result, &native(), GL_TEXTURE_2D, c.pname, c.holder,
                                                                m);
                   }),
                   c.code, c.message, c.label);
    if (c.value < 0) {
      EXPECT_TRUE(result.isUndefined()) << c.label;
    } else {
      EXPECT_EQ(result.toNumber(), c.value) << c.label;
    }
  }
  // With the extension enabled the name is accepted, but the number depends on the driver, so just
  // the return code and the type of the result are tested.
  se::ScriptValue result;
  std::string message;
  EXPECT_EQ(_jsb_webgl_get_tex_parameter_common(&result, &native(), GL_TEXTURE_2D, 0x84FE, aniso.get(), message), 0);
  EXPECT_TRUE(result.isNumber());
  // A driver without anisotropic filtering answers the last query with a GL error. It is cleared
  // here so that it does not stay pending after the test.
  vantri_test::GLContext::clearErrors();
}

}  // namespace
