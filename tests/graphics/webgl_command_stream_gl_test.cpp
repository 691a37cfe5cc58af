// The WebGL command stream's decoder on Mesa: batches of recorded commands replayed on a native
// context draw what the direct calls would; a failed check warns, records the GL error and skips
// the command; an unknown id ends the batch with its log line; a record that runs past the
// batch's end is not executed; vertex-attribute values fewer than the components are refused;
// deletes wait for the next frame begin; malformed batches of every kind never crash.
#include <GLES3/gl31.h>
#include <android/log.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt.h"
#include "support/gl/webgl_context_fixture.h"
#include "support/gl/webgl_program.h"
#include "vantri/platform/log_record.h"

using vantri::platform::LogRecord;

namespace {

// Encodes WebGL calls as flat float arrays, a command id followed by its arguments, and replays
// them on the fixture's native context. Objects travel as the id of their record, with -1 for
// null, so a test can create objects with direct calls and name them in a batch. Results are read
// back through pixels, GL state, the recorded error, the collected warnings and the number of
// values decoded. makeProgram() has to run before quadDraw(), arrayValues() and uniformValues(),
// which use the records it fills in. Warnings add up over replays until a test clears them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The non-finite values stand in for ids, counts and arguments, since a batch of floats can carry
// them where an integer is expected.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each uniform feeds the output, because a GLSL compiler may drop one that does not and its
// location lookup would then fail. The factor 0.001 keeps the extra ones from disturbing the
// colour: a sum of 1 shifts a channel by 0.255 of a step in 255.
const char kFragment[] =
    "precision mediump float;\n"
    "uniform vec4 color;\n"
    "uniform float u[2];\n"
    "uniform mat2 m;\n"
    "uniform ivec2 iv;\n"
    "void main() { gl_FragColor = color + vec4(u[0] + u[1] + m[0][1] + float(iv.x + iv.y)) * 0.001; }\n";

// Four bytes in the order of GL_RGBA with GL_UNSIGNED_BYTE, so that glReadPixels can write
// straight into the struct. Adding or reordering a field breaks pixelAt().
struct Pixel {
  uint8_t r, g, b, a;
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// gtest prints a failed comparison with this. Without the int casts the channels would come out as
// characters.
std::ostream& operator<<(std::ostream& os, const Pixel& p) {
  return os << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

// Reads from whichever framebuffer is bound for reading, so a test that has bound its own must
// unbind it before looking at the default one.
Pixel pixelAt(int x, int y) {
  Pixel p{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
  return p;
}

// Asks GL itself, not the native context's records. The tests use the clear colour as a marker
// that shows whether a given command reached GL.
std::vector<float> clearColorValue() {
  std::vector<float> c(4, 0.0f);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
  return c;
}

// The user pointer must be the vector that replay() passes along. The text is copied into a
// string, so the message need not outlive the call.
void collectWarning(void* user, const char* message) {
  static_cast<std::vector<std::string>*>(user)->push_back(message);
}

}  // namespace

class WebGLCommandStreamTest : public vantri_test::WebGLNativeContextTest {
 protected:
  // Replays the first `count` values (all when negative), collecting the warnings.
  uint64_t replay(const std::vector<float>& batch, int64_t count = -1) {
    // The warnings go to the fixture's vector, which is not emptied here: two replays in a row
    // leave the warnings of both.
    WebGLCommandStreamEnv env;
    env.warn = &collectWarning;
    env.user = &warnings;
    // The result is the number of values in completely decoded records. A count below the batch's
    // size hides the rest from the decoder, which is how the tests cut a record short.
    return _jsb_webgl_replay_commands(&native(), batch.data(), count < 0 ? batch.size() : static_cast<uint64_t>(count),
                                      env);
  }
  // A float holds whole numbers exactly up to 16777216, so small record ids survive the trip
  // through the batch unchanged.
  float id(const WebGLObjectRecord* record) const { return static_cast<float>(record->id); }

  // A linked program of the test's shaders, its quad buffer bound to attribute 0 of `p`.
  void makeProgram() {
    WebGLNativeContext& n = native();
    std::string log;
    program = vantri_test::linkProgram(n, vantri_test::kPositionVertexShader, kFragment, "p", &log);
    ASSERT_NE(program, nullptr) << log;
    quad = n.createBuffer();
    n.bindBuffer(GL_ARRAY_BUFFER, quad);
    // Corners in triangle-strip order, two floats each. They span clip space from -1 to 1, so the
    // quad fills the viewport.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    n.bufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    // Leaves no array buffer bound. The draws need the bind in their own batch, and the
    // client-memory test starts from this state.
    n.bindBuffer(GL_ARRAY_BUFFER, nullptr);
    color = n.getUniformLocation(program, "color");
    u = n.getUniformLocation(program, "u");
    m = n.getUniformLocation(program, "m");
    iv = n.getUniformLocation(program, "iv");
    // A name the linked program does not have would leave a null record here, and id() would then
    // read through it.
    ASSERT_TRUE(color && u && m && iv);
  }
  // The commands that draw the quad with the program in `rgba`.
  std::vector<float> quadDraw(float r, float g, float b, float a) {
    // The batch holds 25 values in six records: use the program, bind the quad, point attribute 0
    // at it with two floats per vertex, enable it, set the colour with a count of 4 before its
    // values, and draw four vertices as a strip. The buffer bind has to come before the attribute
    // pointer, which takes the buffer bound at that moment.
    return {70,
            id(program),
            2,
            GL_ARRAY_BUFFER,
            id(quad),
            76,
            0,
            2,
            GL_FLOAT,
            0,
            0,
            0,
            35,
            0,
            59 + 6,
            id(color),
            4,
            r,
            g,
            b,
            a,
            32,
            GL_TRIANGLE_STRIP,
            0,
            4};
  }
  // The values of `u[0]` and `u[1]`.
  std::vector<float> arrayValues() {
    // The record u stands for u[0] only; the second element has a location of its own and is
    // looked up by name.
    WebGLObjectRecord* second = native().getUniformLocation(program, "u[1]");
    return {uniformValues(u, 1)[0], uniformValues(second, 1)[0]};
  }
  std::vector<float> uniformValues(const WebGLObjectRecord* location, int count) {
    // The count must cover the whole uniform, 4 for the mat2, because GL writes all its
    // components. The filler -99 shows up in a comparison if nothing was written.
    std::vector<float> v(count, -99.0f);
    native().getUniformfv(program, const_cast<WebGLObjectRecord*>(location), v.data());
    return v;
  }
  uint32_t drawCalls() { return context().getImpl()->getDrawCalls(); }

  std::vector<std::string> warnings;
  WebGLObjectRecord* program = nullptr;
  WebGLObjectRecord* quad = nullptr;
  WebGLObjectRecord* color = nullptr;
  WebGLObjectRecord* u = nullptr;
  WebGLObjectRecord* m = nullptr;
  WebGLObjectRecord* iv = nullptr;
};

TEST_F(WebGLCommandStreamTest, BatchesDrawWhatTheDirectCallsWould) {
  // [11, 16384] with count 2 clears once.
  const uint32_t before = drawCalls();
  // Clears of the default framebuffer are counted here, apart from getDrawCalls(), so the two
  // counters are compared separately.
  const uint32_t defaultBefore = context().getImpl()->getDefaultFramebufferDrawCalls();
  // Five values for the clear colour and two for the clear make 7. The pixel read below shows that
  // both reached GL.
  EXPECT_EQ(replay({12, 0, 0, 1, 1, 11, GL_COLOR_BUFFER_BIT}), 7u);
  EXPECT_EQ(context().getImpl()->getDefaultFramebufferDrawCalls(), defaultBefore + 1);
  EXPECT_EQ(pixelAt(3, 3), (Pixel{0, 0, 255, 255}));
  makeProgram();
  std::vector<float> batch = {77, 0, 0, 16, 16};
  const std::vector<float> draw = quadDraw(1, 0, 0, 1);
  batch.insert(batch.end(), draw.begin(), draw.end());
  EXPECT_EQ(replay(batch), batch.size());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
  // Two opposite corners of the 16 x 16 area are enough to show that the strip's two triangles
  // were both drawn.
  EXPECT_EQ(pixelAt(0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(15, 15), (Pixel{255, 0, 0, 255}));
  // One more than at the start although a clear also ran: the clear does not count as a draw call,
  // the strip counts once.
  EXPECT_EQ(drawCalls(), before + 1);
  // The state the commands left is the native context's as well.
  EXPECT_EQ(native().getBindingState().currentProgram, program);
  EXPECT_EQ(native().getBindingState().arrayBuffer, quad);
  EXPECT_EQ(native().getDefaultVertexArray()->attributes[0].buffer, quad);
  EXPECT_EQ(native().getDefaultVertexArray()->attributes[0].enabled, 1);
  // Scissored clear, then a colour mask that keeps only green: the booleans are decoded.
  EXPECT_EQ(replay({34, GL_SCISSOR_TEST,
                    50, 0,
                    0,  4,
                    4,  12,
                    0,  1,
                    0,  1,
                    11, GL_COLOR_BUFFER_BIT,
                    30, GL_SCISSOR_TEST,
                    15, 0,
                    1,  0,
                    0,  12,
                    1,  1,
                    1,  1,
                    11, GL_COLOR_BUFFER_BIT,
                    15, 1,
                    1,  1,
                    1}),
            33u);
  // This pixel lies in the 4 x 4 scissor box, so it was green before the mask was set. The white
  // clear then writes green alone: (0,255,0) stays as it is, while the red pixel at (10, 10)
  // outside the box becomes (255,255,0).
  EXPECT_EQ(pixelAt(1, 1), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(pixelAt(10, 10), (Pixel{255, 255, 0, 255}));
}

TEST_F(WebGLCommandStreamTest, FailedChecksWarnRecordTheErrorAndSkipTheCommand) {
  makeProgram();
  WebGLObjectRecord* texture = native().createTexture();
  WebGLObjectRecord* shader = native().createShader(GL_VERTEX_SHADER);
  // The rows share one context and rely on its state: the program is linked but not in use, no
  // renderbuffer is bound, and quad has been bound as an array buffer, which bars it from the
  // element target. A new row must not change what later rows expect.
  struct Row {
    std::vector<float> command;
    const char* warning;  // the whole text after the method name
    uint32_t error;
  } rows[] = {
      {{32, GL_POINTS, 0, -1}, "drawArrays': count < 0", GL_INVALID_VALUE},
      {{32, GL_POINTS, -1, -1}, "drawArrays': first < 0", GL_INVALID_VALUE},
      {{33, GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, 0},
       "drawElements': no valid shader program in use",
       GL_INVALID_OPERATION},
      {{2, GL_ARRAY_BUFFER, 99999},
       "bindBuffer': null object, or attempt to use a deleted object",
       GL_INVALID_OPERATION},
      {{2, GL_TEXTURE_2D, -1}, "bindBuffer': invalid target", GL_INVALID_ENUM},
      // An object of another kind is no buffer.
      {{2, GL_ARRAY_BUFFER, id(texture)},
       "bindBuffer': null object, or attempt to use a deleted object",
       GL_INVALID_OPERATION},
      {{1, id(shader), id(program)}, "attachShader': parameter 1 is not of type 'WebGLProgram'", GL_INVALID_OPERATION},
      {{3, GL_RENDERBUFFER, -1}, "bindFramebuffer': invalid target", GL_INVALID_ENUM},
      {{48, GL_RENDERBUFFER, GL_RGBA4, 4, 4},
       "renderbufferStorage': null object, or attempt to use a deleted object",
       GL_INVALID_OPERATION},
      {{39, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id(texture), 1},
       "framebufferTexture2D': attachment textarget doesn't match texture target",
       GL_INVALID_OPERATION},
      {{504, 100000, 1}, "vertexAttribDivisorANGLE': index out of range", GL_INVALID_VALUE},
      {{500, 12345}, "bindVertexArrayOES': null object, or attempt to use a deleted object", GL_INVALID_OPERATION},
      {{1003, GL_RENDERBUFFER, 1, GL_RGBA8, 4, 4},
       "renderbufferStorageMultiSample': no bound renderbuffer",
       GL_INVALID_OPERATION},
      {{1006, GL_FRAMEBUFFER, 1, GL_COLOR_ATTACHMENT0}, "invalidateFrameBuffer': invalid attachment", GL_INVALID_ENUM},
      {{1007, GL_FRAMEBUFFER, 0, 0, 1, 1, 1, GL_COLOR_ATTACHMENT0},
       "invalidateSubFrameBuffer': invalid attachment",
       GL_INVALID_ENUM},
      {{1008, GL_COLOR_ATTACHMENT0}, "readBuffer': invalid read buffer", GL_INVALID_ENUM},
      {{1012, 2, GL_BACK, GL_NONE}, "drawBuffers': the number of buffers is not 1", GL_INVALID_OPERATION},
      {{1014, GL_COLOR, 0, 3, 1, 1, 1}, "clearBufferfv': invalid array size / srcOffset", GL_INVALID_VALUE},
      {{1015, GL_COLOR, -1, 4, 1, 1, 1, 1}, "clearBufferiv': invalid drawBuffer", GL_INVALID_VALUE},
      {{1013, GL_DEPTH, 0, 1, 0}, "clearBufferfi': buffer is not DEPTH_STENCIL", GL_INVALID_VALUE},
      {{1001, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, 4}, "copyBufferSubData': no buffer", GL_INVALID_OPERATION},
      {{1002, GL_ELEMENT_ARRAY_BUFFER, id(quad)},
       "bindBuffer': buffers bound to non ELEMENT_ARRAY_BUFFER targets can not be bound to ELEMENT_ARRAY_BUFFER target",
       GL_INVALID_OPERATION},
      {{1005, GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, id(texture), 0, 0},
       "framebufferTextureLayer': texture is neither TEXTURE_3D nor TEXTURE_2D_ARRAY",
       GL_INVALID_OPERATION},
      // The WebGL 2 draws are checked like the WebGL 1 ones.
      {{1019, GL_POINTS, 0, -1}, "drawArrays': count < 0", GL_INVALID_VALUE},
      {{1022, GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, 0, -1},
       "drawElementsInstanced': no valid shader program in use",
       GL_INVALID_OPERATION},
      {{1000, GL_TRIANGLES, 2, 1, 3, GL_UNSIGNED_SHORT, 0}, "drawRangeElements': end < start", GL_INVALID_VALUE},
      // Vertex-attribute values fewer than the components.
      {{75, 1, 3, 1, 2, 3}, "vertexAttrib4fv': invalid array size", GL_INVALID_VALUE},
      {{72, 1, 0}, "vertexAttrib1fv': invalid array size", GL_INVALID_VALUE},
      {{1052, 1, 2, 1, 2}, "vertexAttribI4iv': invalid array size", GL_INVALID_VALUE},
      {{1053, 1, 3, 1, 2, 3}, "vertexAttribI4uiv': invalid array size", GL_INVALID_VALUE},
  };
  // A texture bound once to TEXTURE_CUBE_MAP, so that a 2D attachment of it fails.
  native().bindTexture(GL_TEXTURE_CUBE_MAP, texture);
  // Unbinding does not undo the texture's kind. It stays a cube map, so the rows naming it as a 2D
  // attachment or as a layer still fail.
  native().bindTexture(GL_TEXTURE_CUBE_MAP, nullptr);
  float marker = 0.0f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.warning);
    warnings.clear();
    // Steps of 1/16 are exact in a float and differ from row to row, 0.0625 and then 0.125, so a
    // colour left by the previous row cannot pass for this one's.
    marker += 0.0625f;
    const uint32_t calls = drawCalls();
    std::vector<float> batch = row.command;
    // Decoding goes on after the refused command: the clear colour is set.
    for (float v : {12.0f, marker, 0.0f, 0.0f, 1.0f}) batch.push_back(v);
    // A refused command still counts as decoded. Its arguments have to be passed over exactly, or
    // the clear colour after it would be read from the wrong place.
    EXPECT_EQ(replay(batch), batch.size());
    // An assertion, since the next check reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], std::string("Failed to execute 'WebGLRenderingContext.") + row.warning);
    // getError() hands out the recorded error and clears it, so the second call shows that no
    // other error is left behind.
    EXPECT_EQ(native().getError(), row.error);
    EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR)) << "no GL call was made";
    EXPECT_FLOAT_EQ(clearColorValue()[0], marker);
    EXPECT_EQ(drawCalls(), calls);
  }
  // With null allowed (-1) the bind passes.
  warnings.clear();
  replay({2, GL_ARRAY_BUFFER, id(quad), 2, GL_ARRAY_BUFFER, -1});
  EXPECT_TRUE(warnings.empty());
  // The first record bound quad, so a null binding here comes from the second one.
  EXPECT_EQ(native().getBindingState().arrayBuffer, nullptr);
  // The last of two refusals is the one recorded.
  replay({32, GL_POINTS, 0, -1, 2, 0x1234, -1});
  // The draw records GL_INVALID_VALUE, then the bind with the bad target replaces it with
  // GL_INVALID_ENUM. Both warnings are kept, but only one error.
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_INVALID_ENUM));
}

TEST_F(WebGLCommandStreamTest, UnknownIdsLogAndEndTheBatch) {
  // Most ids sit at the edges of the known ranges, such as 78 after 77 and 499 before 500. The
  // others are far too large or negative; 4294967296 does not fit an int and is logged as -1.
  struct Row {
    float id;
    int logged;  // the id in the log line
  } rows[] = {{78, 78},     {499, 499},     {505, 505}, {999, 999},
              {1066, 1066}, {70000, 70000}, {-5, -5},   {4294967296.0f, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "id " << row.id);
    // Emptied for each row, so that the count of 1 below belongs to this row's id.
    LogRecord::clear();
    replay({12, 0, 0, 0, 0});
    // The record before the unknown id sets the clear colour to 0.5. The one after it would set it
    // to 1, so reading 0.5 shows that the first ran and the second did not.
    const std::vector<float> batch = {12, 0.5f, 0, 0, 1, row.id, 12, 1, 1, 1, 1, 11, GL_COLOR_BUFFER_BIT};
    // The five values of the first record; the unknown id itself is not counted.
    EXPECT_EQ(replay(batch), 5u) << "decoding stops at the unknown id";
    EXPECT_FLOAT_EQ(clearColorValue()[0], 0.5f);
    EXPECT_EQ(LogRecord::count(ANDROID_LOG_WARN, "rt_jsb_web_gl_opt",
                               "command is not handled type=" + std::to_string(row.logged)),
              1u);
    // An unknown id goes to the platform log, not to the warning callback that failed checks use.
    EXPECT_TRUE(warnings.empty());
  }
  // A NaN id reads as 0 (activeTexture) and is handled.
  EXPECT_EQ(replay({kNaN, GL_TEXTURE1}), 2u);
  // The unit is stored as an index from 0, so GL_TEXTURE1 gives 1.
  EXPECT_EQ(native().getBindingState().activeTextureUnit, 1);
}

TEST_F(WebGLCommandStreamTest, RecordsRunningPastTheEndAreNotExecuted) {
  makeProgram();
  // The program must be in use, or a uniform record that wrongly ran would change nothing and the
  // check for zeros at the end would prove little.
  native().useProgram(program);
  replay({12, 0, 0, 0, 0});
  struct Row {
    const char* what;
    std::vector<float> batch;
    // How many values the decoder is told about, which may be fewer than the batch holds.
    int64_t count;
    // Where the last whole record ends. In the first row the clear takes 2 values and the colour
    // needs 5 of the 4 that are left, so the result is 2. In the NaN row the records take 5, 3 and
    // 5, which makes 13.
    uint64_t decoded;
  } rows[] = {
      {"fixed fields cut short", {11, GL_COLOR_BUFFER_BIT, 12, 1, 1, 1, 1}, 6, 2},
      {"the count is cut off", {12, 0.25f, 0, 0, 1, 59, id(u)}, 7, 5},
      {"fewer values than counted", {12, 0.25f, 0, 0, 1, 59, id(u), 2, 7}, 9, 5},
      {"a count beyond any batch", {12, 0.25f, 0, 0, 1, 59, id(u), 4294967295.0f, 7, 7}, 10, 5},
      {"a count of NaN is 0 values", {12, 0.25f, 0, 0, 1, 59, id(u), kNaN, 12, 1, 0, 0, 1}, 13, 13},
      {"the count given ends the batch", {12, 0.25f, 0, 0, 1, 12, 1, 1, 1, 1}, 5, 5},
  };
  // The huge count is 4294967296 once rounded to a float. Added to a position in 32 bits it would
  // wrap round to a small number, so the end check has to hold without that.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(replay(row.batch, row.count), row.decoded);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
  }
  // Uniforms are zero after linking, so zeros mean that none of the cut-off records wrote its
  // values.
  EXPECT_EQ(arrayValues(), (std::vector<float>{0, 0})) << "no uniform record ran";
  // An empty vector may have a null data pointer; with a count of 0 nothing may be read from it.
  EXPECT_EQ(replay({}, 0), 0u);
}

TEST_F(WebGLCommandStreamTest, UniformsAndAttributesTakeTheirValuesInPlace) {
  makeProgram();
  // Uniform records write to the program in use and do not name it themselves.
  native().useProgram(program);
  const float a = 0.25f, b = -0.5f, c = 0.75f, d = 2.0f;
  // [59, location, 2, 0.5, 0.25]: uniform1fv with two floats; with location -1 the values are
  // skipped and the next record runs.
  EXPECT_EQ(replay({59, id(u), 2, 0.5f, 0.25f, 59, -1, 2, 9, 9, 1055, 99999, 1, 9, 67, id(m), 1, 4, a, b, c, d}), 22u);
  EXPECT_TRUE(warnings.empty());
  // The 22 values above are records of 5, 5, 4 and 8. The second has a null location and the third
  // an id that names nothing; both are passed over without a warning, and u keeps the first
  // record's values.
  EXPECT_EQ(arrayValues(), (std::vector<float>{0.5f, 0.25f}));
  // Transposed: the second value of the first column is the first row's second value.
  EXPECT_EQ(uniformValues(m, 4), (std::vector<float>{a, c, b, d}));
  // Integer values are truncated toward zero.
  replay({62, id(iv), 2, 3.7f, -2.2f});
  // Rounding down would give -3 for -2.2, so the negative value tells truncation from flooring.
  GLint ints[2] = {};
  // The location record's glName is one more than the GL location, hence the subtraction.
  glGetUniformiv(program->glName, iv->glName - 1, ints);
  EXPECT_EQ(ints[0], 3);
  EXPECT_EQ(ints[1], -2);
  // The aliases of 59-69 behave alike.
  replay({1061, id(color), 4, 0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(uniformValues(color, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  // Attributes: at least the component count, more values are passed over.
  replay({75, 1, 5, 1, 2, 3, 4, 99, 74, 2, 3, 5, 6, 7, 1052, 3, 4, 1, -2, 3, -4});
  // The first record counts 5 values for 4 components. If 99 were not skipped, it would be taken
  // for the next command and the checks of attributes 2 and 3 would fail.
  float current[4] = {};
  glGetVertexAttribfv(1, GL_CURRENT_VERTEX_ATTRIB, current);
  EXPECT_EQ(std::vector<float>(current, current + 4), (std::vector<float>{1, 2, 3, 4}));
  glGetVertexAttribfv(2, GL_CURRENT_VERTEX_ATTRIB, current);
  // Three components were given; GL fills the missing fourth with 1.
  EXPECT_EQ(std::vector<float>(current, current + 4), (std::vector<float>{5, 6, 7, 1}));
  GLint currentInts[4] = {};
  // The values were set as integers, so they must be read with the integer query; the float one
  // would not return them faithfully.
  glGetVertexAttribIiv(3, GL_CURRENT_VERTEX_ATTRIB, currentInts);
  EXPECT_EQ(std::vector<GLint>(currentInts, currentInts + 4), (std::vector<GLint>{1, -2, 3, -4}));
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
  // A refused attribute leaves the current value as it was.
  replay({75, 1, 3, 9, 9, 9});
  glGetVertexAttribfv(1, GL_CURRENT_VERTEX_ATTRIB, current);
  EXPECT_EQ(current[0], 1.0f);
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_INVALID_VALUE));
}

TEST_F(WebGLCommandStreamTest, DeletesWaitForTheNextFrameBegin) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* buffer = n.createBuffer();
  WebGLObjectRecord* texture = n.createTexture();
  n.bindBuffer(GL_ARRAY_BUFFER, buffer);
  // Kept aside, because the record no longer stands for this buffer after the sweep and the GL
  // name is needed to ask whether it is gone.
  const GLuint name = buffer->glName;
  // [20, id] marks the buffer; [25, buffer id] names no texture and does nothing.
  replay({20, id(buffer), 25, id(buffer), 20, id(buffer)});
  // The buffer was marked twice in that batch, and the texture delete was given a buffer's id.
  // Neither brings a warning.
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(buffer->deleteRequested, 1);
  EXPECT_EQ(texture->deleteRequested, 0);
  // Marking changes only the flag. Until the sweep the record keeps its kind and GL keeps the
  // buffer.
  EXPECT_EQ(buffer->kind, kWebGLObjectBuffer);
  EXPECT_TRUE(glIsBuffer(name));
  // A marked object is a deleted one to the later commands.
  replay({2, GL_ARRAY_BUFFER, id(buffer)});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Failed to execute 'WebGLRenderingContext.bindBuffer': null object, or attempt to use a "
            "deleted object");
  // The sweep carries out the marked deletes. The record can still be read afterwards, now as a
  // free one.
  n.sweepDeletedObjects();  // the frame begin
  n.resetFrameSweep();
  EXPECT_EQ(buffer->kind, kWebGLObjectFree);
  EXPECT_FALSE(glIsBuffer(name));
  // The buffer was bound when it was deleted, so the sweep also has to drop the binding, or the
  // state would point to a freed record.
  EXPECT_EQ(n.getBindingState().arrayBuffer, nullptr);
  EXPECT_EQ(texture->kind, kWebGLObjectTexture);
}

TEST_F(WebGLCommandStreamTest, CopyTexSubImage3DCopiesItsOwnRectangle) {
  WebGLNativeContext& n = native();
  WebGLObjectRecord* volume = n.createTexture();
  n.bindTexture(GL_TEXTURE_3D, volume);
  // 4 x 4 x 2 texels of 4 bytes make 128. They are zero, alpha included, so a texel the copy did
  // not touch differs from both red and green.
  std::vector<uint8_t> zeros(4 * 4 * 2 * 4, 0);
  n.texImage3D(GL_TEXTURE_3D, 0, GL_RGBA, 4, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data(),
               static_cast<uint32_t>(zeros.size()));
  // The default framebuffer: green, with a red 2 x 2 block at (6, 5).
  replay({12, 0, 1, 0, 1, 11, GL_COLOR_BUFFER_BIT, 34, GL_SCISSOR_TEST, 50, 6, 5, 2, 2,
          12, 1, 0, 0, 1, 11, GL_COLOR_BUFFER_BIT, 30, GL_SCISSOR_TEST});
  // Copies the red block to (1, 2) of layer 1, followed by other commands.
  replay({1051, GL_TEXTURE_3D, 0, 1, 2, 1, 6, 5, 2, 2, 12, 0, 0, 1, 1, 11, GL_COLOR_BUFFER_BIT});
  // The copy's record is ten values long: target, level, the place (1, 2, 1), the source corner
  // (6, 5) and the size 2 x 2. A decoder that took a different length would misread the blue clear
  // behind it.
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_NO_ERROR));
  WebGLObjectRecord* fb = n.createFramebuffer();
  n.bindFramebuffer(GL_FRAMEBUFFER, fb);
  // Attaches layer 1, the one copied to, so that pixelAt() can read texels of the volume.
  n.framebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, volume, 0, 1);
  ASSERT_EQ(n.checkFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  // The copied block covers (1, 2) to (2, 3), whose corners are red; (0, 2) and (3, 3) lie just
  // outside it. Green here would mean that the wrong source corner was used.
  EXPECT_EQ(pixelAt(1, 2), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(2, 3), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(0, 2), (Pixel{0, 0, 0, 0}));
  EXPECT_EQ(pixelAt(3, 3), (Pixel{0, 0, 0, 0}));
  // Back to the default framebuffer, where blue proves that the commands after the copy ran. The
  // scissor test was turned off before them, so that clear reaches (0, 0).
  n.bindFramebuffer(GL_FRAMEBUFFER, nullptr);
  EXPECT_EQ(pixelAt(0, 0), (Pixel{0, 0, 255, 255}));
}

TEST_F(WebGLCommandStreamTest, ClientMemoryIsNeverReadThroughAttributesOrIndices) {
  makeProgram();
  const uint32_t calls = drawCalls();
  // No array buffer bound: an attribute offset would be a client address.
  replay({2, GL_ARRAY_BUFFER, -1, 76, 0, 2, GL_FLOAT, 0, 0, 4096, 1054, 1, 2, GL_INT, 0, 4096});
  // Both pointer records, the float and the integer one, had offset 4096 without a buffer. They
  // record this error but give no warning, which the count of four below relies on.
  EXPECT_EQ(native().getError(), static_cast<uint32_t>(GL_INVALID_OPERATION));
  // Offset 0 leaves the attribute without a buffer: the enabled attribute refuses every draw.
  replay({70,
          id(program),
          76,
          0,
          2,
          GL_FLOAT,
          0,
          0,
          0,
          35,
          0,
          32,
          GL_TRIANGLES,
          0,
          3,
          1019,
          GL_TRIANGLES,
          0,
          3,
          1020,
          GL_TRIANGLES,
          0,
          3,
          2,
          502,
          GL_TRIANGLES,
          0,
          3,
          2});
  // One warning for each of the four draws: plain, by the WebGL 2 id, and instanced by either id.
  ASSERT_EQ(warnings.size(), 4u);
  for (const std::string& w : warnings) EXPECT_NE(w.find("no buffer is bound to enabled attribute"), std::string::npos);
  warnings.clear();
  // Element draws without an element buffer would read indices from client memory.
  replay({2,
          GL_ARRAY_BUFFER,
          id(quad),
          76,
          0,
          2,
          GL_FLOAT,
          0,
          0,
          0,
          33,
          GL_TRIANGLES,
          3,
          GL_UNSIGNED_SHORT,
          4096,
          1021,
          GL_TRIANGLES,
          3,
          GL_UNSIGNED_SHORT,
          4096,
          1000,
          GL_TRIANGLES,
          0,
          3,
          3,
          GL_UNSIGNED_SHORT,
          4096,
          1022,
          GL_TRIANGLES,
          3,
          GL_UNSIGNED_SHORT,
          4096,
          1,
          503,
          GL_TRIANGLES,
          3,
          GL_UNSIGNED_SHORT,
          4096,
          1});
  // Attribute 0 now has the quad as its buffer, so what stops these five draws is the missing
  // element buffer, where 4096 would be taken as an address.
  ASSERT_EQ(warnings.size(), 5u);
  for (const std::string& w : warnings) EXPECT_NE(w.find("': no buffer"), std::string::npos) << w;
  // Compared with the count from the start, so none of the nine refused draws may have been
  // counted.
  EXPECT_EQ(drawCalls(), calls);
}

TEST_F(WebGLCommandStreamTest, MalformedBatchesNeverCrash) {
  WebGLNativeContext& n = native();
  // Objects of every kind for the ids to name, but no program: every draw is refused, so that no
  // batch can ask GL for billions of vertices.
  std::vector<float> ids = {-1, 0, 1, 99999, -2};
  // A record that could not be created comes back null and is left out below, because id() reads
  // through the pointer.
  for (WebGLObjectRecord* r :
       {n.createBuffer(), n.createBuffer(), n.createTexture(), n.createFramebuffer(), n.createRenderbuffer(),
        n.createQuery(), n.createSampler(), n.createTransformFeedback(), n.createVertexArray(),
        n.createShader(GL_VERTEX_SHADER), n.fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)}) {
    if (r != nullptr) ids.push_back(id(r));
  }
  // Small numbers, fractions, values that are not finite or do not fit an integer, and GL enums
  // that let some commands get past their first checks.
  const std::vector<float> values = {0,      1,      2,      3,      4,      -1,     0.5f,   16,     255,
                                     kNaN,   kInf,   -kInf,  1e10f,  -1e10f, 0x0DE1, 0x8892, 0x8893, 0x8C2F,
                                     0x1406, 0x1401, 0x1403, 0x4000, 0x8D40, 0x8D41, 0x8CE0, 0x8D00, 0x1908,
                                     0x8CA8, 0x8CA9, 0x806F, 0x8C1A, 0x0405, 0x1800, 0x84F9, 0x8513, 0x9240,
                                     0x0CF5, 0x88F0, 0x8058, 0x8A11, 0x8C8E, 0x8F36, 0x8F37, 0x88EC, 0x1405};
  // A fixed seed repeats the same batches on each run with the same standard library, so a crash
  // can be reproduced.
  std::mt19937 random(20240611);
  // The list must not be empty, or size() - 1 would wrap round to a huge index.
  auto pick = [&random](const std::vector<float>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  uint64_t decodedValues = 0;
  for (int batchIndex = 0; batchIndex < 400; ++batchIndex) {
    std::vector<float> batch;
    const int records = std::uniform_int_distribution<int>(1, 40)(random);
    for (int k = 0; k < records; ++k) {
      // Mostly known ids (WebGL 1, the extension block, WebGL 2), sometimes any value at all.
      const int which = std::uniform_int_distribution<int>(0, 9)(random);
      const float command = which < 5   ? static_cast<float>(std::uniform_int_distribution<int>(0, 77)(random))
                            : which < 6 ? static_cast<float>(std::uniform_int_distribution<int>(500, 504)(random))
                            : which < 9 ? static_cast<float>(std::uniform_int_distribution<int>(1000, 1065)(random))
                                        : pick(values);
      batch.push_back(command);
      // The number of fields is drawn without regard to the command, so a record may swallow the
      // next id or leave values behind that are then read as ids.
      const int fields = std::uniform_int_distribution<int>(0, 10)(random);
      for (int j = 0; j < fields; ++j) {
        batch.push_back(std::uniform_int_distribution<int>(0, 2)(random) == 0 ? pick(ids) : pick(values));
      }
    }
    // About one batch in four is cut at a random place, which may be 0 or in the middle of a
    // record.
    const int64_t count = std::uniform_int_distribution<int>(0, 3)(random) == 0
                              ? std::uniform_int_distribution<int64_t>(0, static_cast<int64_t>(batch.size()))(random)
                              : static_cast<int64_t>(batch.size());
    const uint64_t decoded = replay(batch, count);
    // The decoder must not report more than it was given; the cast is sound because count is never
    // negative here.
    EXPECT_LE(decoded, static_cast<uint64_t>(count));
    decodedValues += decoded;
    n.getError();
    // Runs after batches 50, 100 and so on up to 400, so objects that the batches marked really go
    // and later batches name ids that have become stale.
    if (batchIndex % 50 == 49) {
      n.sweepDeletedObjects();
      n.resetFrameSweep();
    }
  }
  // Guards against a run in which the decoder refused everything and the loop tested nothing.
  EXPECT_GT(decodedValues, 0u);
  // The context still clears the default framebuffer.
  replay({3, GL_FRAMEBUFFER, -1, 1008, GL_BACK, 15, 1, 1, 1, 1, 30, GL_SCISSOR_TEST, 12, 1, 1, 0, 1, 11,
          GL_COLOR_BUFFER_BIT});
  n.getError();
  // The random commands may have left any state behind, so the batch above first unbinds the
  // framebuffer, selects the back buffer for reading, opens the colour mask and turns the scissor
  // test off. Without that, yellow might not be written or not be read here.
  EXPECT_EQ(pixelAt(8, 8), (Pixel{255, 255, 0, 255}));
}
