// The command table: each id's WebGL name, its fields and how it is replayed (the check of the
// direct method, then the native context's operation of the same name). Ids 1055-1065 replay
// like 59-69.
#include <GLES3/gl3.h>

#include <array>

#include "graphics/GLCapabilities.h"
#include "js-bindings/rt-web-gl-opt/jsb_rt_web_gl_opt_replay.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_roots.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace vantri {
namespace webgl {

namespace {

// Short names for the object kinds. A row passes one to r.object with the field's position, so the
// same "o" field code serves buffers, shaders and the rest; the kind is stated in the row's code,
// not in its field string.
constexpr uint8_t kBuffer = kWebGLObjectBuffer;
constexpr uint8_t kShader = kWebGLObjectShader;
constexpr uint8_t kTexture = kWebGLObjectTexture;
constexpr uint8_t kFeedback = kWebGLObjectTransformFeedback;
constexpr uint8_t kProgram = kWebGLObjectProgram;
constexpr uint8_t kFramebuffer = kWebGLObjectFramebuffer;
constexpr uint8_t kQuery = kWebGLObjectQuery;
constexpr uint8_t kRenderbuffer = kWebGLObjectRenderbuffer;
constexpr uint8_t kSampler = kWebGLObjectSampler;
constexpr uint8_t kSync = kWebGLObjectSync;
constexpr uint8_t kLocation = kWebGLObjectUniformLocation;
constexpr uint8_t kVertexArray = kWebGLObjectVertexArray;

// A vertex attribute given fewer values than its components.
constexpr const char kShortArray[] = "invalid array size";

// Fetched from the context for each command, not once per batch: the commands before this one may
// have changed the bindings, and a check has to see what they left.
const WebGLBindingState& state(Replay& r) {
  return r.context->getBindingState();
}

// The script objects that the GL state keeps alive, as the direct methods keep them: the program
// in use and the attached shaders (null without an engine).
StateRoots* roots(Replay& r) {
  // Looked up again on each use. The callers test the result for null and still run the GL
  // operation, so a replay without an engine works and merely keeps no script objects alive.
  return StateRoots::of(se::ScriptEngine::forCurrentThread(), r.context);
}

// The framebuffer bound to a target: the read one for READ_FRAMEBUFFER, else the draw one.
WebGLObjectRecord* framebufferFor(Replay& r, GLenum target) {
  // GL_FRAMEBUFFER and GL_DRAW_FRAMEBUFFER both give the draw framebuffer, and so does an unknown
  // target. The choice is therefore no proof that the target is valid, and the callers also pass
  // the target itself to the check.
  return target == GL_READ_FRAMEBUFFER ? state(r).readFramebuffer : state(r).drawFramebuffer;
}

// The counted values of a vertex attribute: at least `components` of them, or INVALID_VALUE.
bool enoughComponents(Replay& r, const Fields& f, uint32_t components) {
  // The vertexAttrib calls take a bare pointer and no count, so this test is what stops them from
  // reading past the record's values. Surplus values are accepted and ignored: for three
  // components, a count of 2 is refused, while 5 passes and the first three are used.
  if (f.n >= components) return true;
  r.refuse(GL_INVALID_VALUE, kShortArray);
  return false;
}

// Uniform uploads: a location that resolves to null skips the command.
#define UNIFORM(id, name, letter, convert)                                                    \
  {                                                                                           \
    id, #name, "o" letter, [](Replay& r, const Fields& f) {                                   \
      CommandObject l = r.object(f, 0, kLocation);                                            \
      if (l.record != nullptr) r.context->name(l.record, static_cast<GLsizei>(f.n), convert); \
    }                                                                                         \
  }
// Fields are the location, the transpose flag and the counted floats. The count handed on is the
// number of floats, not of matrices: two 4x4 matrices arrive as 32. The macro's name argument
// serves both as the text for warnings and as the context method to call, so it has to be spelled
// like the method.
#define UNIFORM_MATRIX(id, name)                                                                       \
  {                                                                                                    \
    id, #name, "obF", [](Replay& r, const Fields& f) {                                                 \
      CommandObject l = r.object(f, 0, kLocation);                                                     \
      if (l.record != nullptr) r.context->name(l.record, static_cast<GLsizei>(f.n), f.b(1), f.values); \
    }                                                                                                  \
  }
// Deletion goes through requestDelete for each kind, not through a context method of the row's
// name, so here the name is only text. That is why names such as deleteVertexArrayOES can be used
// without a method to match.
#define DELETE(id, name, kind)                                                                       \
  {                                                                                                  \
    id, #name, "o", [](Replay& r, const Fields& f) { r.requestDelete(r.object(f, 0, kind).record); } \
  }

// Ids 59-69 and again 1055-1065.
#define WEBGL1_UNIFORMS(base)                                                                      \
  UNIFORM(base + 0, uniform1fv, "F", f.values), UNIFORM(base + 1, uniform1iv, "I", r.ints(f)),     \
      UNIFORM(base + 2, uniform2fv, "F", f.values), UNIFORM(base + 3, uniform2iv, "I", r.ints(f)), \
      UNIFORM(base + 4, uniform3fv, "F", f.values), UNIFORM(base + 5, uniform3iv, "I", r.ints(f)), \
      UNIFORM(base + 6, uniform4fv, "F", f.values), UNIFORM(base + 7, uniform4iv, "I", r.ints(f)), \
      UNIFORM_MATRIX(base + 8, uniformMatrix2fv), UNIFORM_MATRIX(base + 9, uniformMatrix3fv),      \
      UNIFORM_MATRIX(base + 10, uniformMatrix4fv)

// Pairs an id with its command so that the rows can be written in any order and with gaps; only
// Index reads the pair.
struct Entry {
  uint32_t id;
  Command command;
};

// In a row's field string, each letter is one field, and its position is the index used in the
// code: "uiuu" is read as f.u(0), f.i(1), f.u(2), f.u(3). An object takes one position like a
// number. Capital letters mark a counted list, read through f.n and f.values. When a row changes,
// the string, the indices and the accessor letters have to change together, since the string
// describes the record's layout. The lambdas capture nothing, so all they work on comes from r and
// f.
const Entry kCommands[] = {
    {0, {"activeTexture", "u", [](Replay& r, const Fields& f) { r.context->activeTexture(f.u(0)); }}},
    {1, {"attachShader", "oo", [](Replay& r, const Fields& f) {
           // Both handles are resolved before the check, which receives the records whether or not
           // they were found.
           WebGLObjectRecord* program = r.object(f, 0, kProgram).record;
           WebGLObjectRecord* shader = r.object(f, 1, kShader).record;
           // The wrapper is read from the shader only inside this branch, so the code relies on
           // the check to turn down a null shader.
           if (r.passes(_jsb_webgl_validate_attach_shader(program, shader, r.message))) {
             // The shader's script object is kept before GL gets the attachment, so there is no
             // moment at which an attached shader could lose its wrapper to garbage collection.
             // Detaching runs in the reverse order.
             if (StateRoots* kept = roots(r)) kept->attach(program, shader, shader->wrapper);
             r.context->attachShader(program, shader);
           }
         }}},
    {2, {"bindBuffer", "uo", [](Replay& r, const Fields& f) {
           // The check gets the null flag beside the record. A null record alone would not tell a
           // script that asked to unbind from a handle that found no buffer.
           CommandObject b = r.object(f, 1, kBuffer);
           if (r.passes(_jsb_webgl_validate_bind_buffer(f.u(0), b.record, b.null, r.message))) {
             r.context->bindBuffer(f.u(0), b.record);
           }
         }}},
    {3, {"bindFramebuffer", "uo", [](Replay& r, const Fields& f) {
           // Id 1009 replays the same operation behind the WebGL 2 check. WebGL 2 has separate
           // read and draw framebuffer targets, which WebGL 1 lacks, so the two rows cannot share
           // one check.
           CommandObject fb = r.object(f, 1, kFramebuffer);
           if (r.passes(_jsb_webgl_validate_bind_framebuffer(f.u(0), fb.record, fb.null, r.message))) {
             r.context->bindFramebuffer(f.u(0), fb.record);
           }
         }}},
    {4, {"bindRenderbuffer", "uo", [](Replay& r, const Fields& f) {
           // The object is resolved once and its record used for both the check and the call, so
           // what was checked is what gets bound.
           CommandObject rb = r.object(f, 1, kRenderbuffer);
           if (r.passes(_jsb_webgl_validate_bind_renderbuffer(f.u(0), rb.record, rb.null, r.message))) {
             r.context->bindRenderbuffer(f.u(0), rb.record);
           }
         }}},
    {5, {"bindTexture", "uo",
         [](Replay& r, const Fields& f) { r.context->bindTexture(f.u(0), r.object(f, 1, kTexture).record); }}},
    {6, {"blendColor", "ffff",
         [](Replay& r, const Fields& f) { r.context->blendColor(f.f(0), f.f(1), f.f(2), f.f(3)); }}},
    {7, {"blendEquation", "u", [](Replay& r, const Fields& f) { r.context->blendEquation(f.u(0)); }}},
    {8, {"blendEquationSeparate", "uu",
         [](Replay& r, const Fields& f) { r.context->blendEquationSeparate(f.u(0), f.u(1)); }}},
    {9, {"blendFunc", "uu", [](Replay& r, const Fields& f) { r.context->blendFunc(f.u(0), f.u(1)); }}},
    {10, {"blendFuncSeparate", "uuuu",
          [](Replay& r, const Fields& f) { r.context->blendFuncSeparate(f.u(0), f.u(1), f.u(2), f.u(3)); }}},
    {11, {"clear", "u", [](Replay& r, const Fields& f) { r.context->clear(f.u(0)); }}},
    {12, {"clearColor", "ffff",
          [](Replay& r, const Fields& f) { r.context->clearColor(f.f(0), f.f(1), f.f(2), f.f(3)); }}},
    {13, {"clearDepth", "f", [](Replay& r, const Fields& f) { r.context->clearDepth(f.f(0)); }}},
    {14, {"clearStencil", "i", [](Replay& r, const Fields& f) { r.context->clearStencil(f.i(0)); }}},
    {15, {"colorMask", "bbbb",
          [](Replay& r, const Fields& f) { r.context->colorMask(f.b(0), f.b(1), f.b(2), f.b(3)); }}},
    {16, {"compileShader", "o",
          [](Replay& r, const Fields& f) { r.context->compileShader(r.object(f, 0, kShader).record); }}},
    {17, {"copyTexImage2D", "uiuiiiii",
          [](Replay& r, const Fields& f) {
            // After the target come level, internal format, x, y, width, height and border. Only
            // the format among these is an unsigned enum; the rest are signed, as x and y may lie
            // left of or below the framebuffer.
            r.context->copyTexImage2D(f.u(0), f.i(1), f.u(2), f.i(3), f.i(4), f.i(5), f.i(6), f.i(7));
          }}},
    {18, {"copyTexSubImage2D", "uiiiiiii",
          [](Replay& r, const Fields& f) {
            // Has as many fields as copyTexImage2D but not the same layout: the copy goes into an
            // existing level, so there is no format or border, and positions 2 and 3 are the
            // offsets within the texture.
            r.context->copyTexSubImage2D(f.u(0), f.i(1), f.i(2), f.i(3), f.i(4), f.i(5), f.i(6), f.i(7));
          }}},
    {19, {"cullFace", "u", [](Replay& r, const Fields& f) { r.context->cullFace(f.u(0)); }}},
    DELETE(20, deleteBuffer, kBuffer),
    DELETE(21, deleteFramebuffer, kFramebuffer),
    DELETE(22, deleteProgram, kProgram),
    DELETE(23, deleteRenderbuffer, kRenderbuffer),
    DELETE(24, deleteShader, kShader),
    DELETE(25, deleteTexture, kTexture),
    {26, {"depthFunc", "u", [](Replay& r, const Fields& f) { r.context->depthFunc(f.u(0)); }}},
    {27, {"depthMask", "b", [](Replay& r, const Fields& f) { r.context->depthMask(f.b(0)); }}},
    {28, {"depthRange", "ff", [](Replay& r, const Fields& f) { r.context->depthRange(f.f(0), f.f(1)); }}},
    {29, {"detachShader", "oo",
          [](Replay& r, const Fields& f) {
            // No validator runs here, unlike in attachShader; both records go straight to the
            // context.
            WebGLObjectRecord* program = r.object(f, 0, kProgram).record;
            WebGLObjectRecord* shader = r.object(f, 1, kShader).record;
            r.context->detachShader(program, shader);
            // Comes after the context's detach, so the shader's wrapper stays alive for as long as
            // the shader is attached.
            if (StateRoots* kept = roots(r)) kept->detach(program, shader);
          }}},
    {30, {"disable", "u", [](Replay& r, const Fields& f) { r.context->disable(f.u(0)); }}},
    {31, {"disableVertexAttribArray", "u",
          [](Replay& r, const Fields& f) { r.context->disableVertexAttribArray(f.u(0)); }}},
    {32, {"drawArrays", "uii", [](Replay& r, const Fields& f) {
            // The check gets the context because its answer depends on state that earlier commands
            // of the batch may have set. The draw mode is not among its arguments and goes only to
            // the context.
            if (r.passes(_jsb_webgl_validate_draw_arrays(r.context, f.i(1), f.i(2), r.message))) {
              r.context->drawArrays(f.u(0), f.i(1), f.i(2));
            }
          }}},
    {33, {"drawElements", "uiuu", [](Replay& r, const Fields& f) {
            // The last field is a byte offset into the bound element buffer: 12 with
            // UNSIGNED_SHORT indices starts at index 6. The check takes it signed and the draw
            // unsigned, hence the cast; an offset of 2147483648 reaches the check as a negative
            // number.
            if (r.passes(_jsb_webgl_validate_draw_elements(r.context, f.i(1), f.u(2), static_cast<GLint>(f.u(3)),
                                                           r.message))) {
              r.context->drawElements(f.u(0), f.i(1), f.u(2), f.u(3));
            }
          }}},
    {34, {"enable", "u", [](Replay& r, const Fields& f) { r.context->enable(f.u(0)); }}},
    {35, {"enableVertexAttribArray", "u",
          [](Replay& r, const Fields& f) { r.context->enableVertexAttribArray(f.u(0)); }}},
    {36, {"finish", "", [](Replay& r, const Fields&) { r.context->finish(); }}},
    {37, {"flush", "", [](Replay& r, const Fields&) { r.context->flush(); }}},
    {38, {"framebufferRenderbuffer", "uuuo", [](Replay& r, const Fields& f) {
            CommandObject rb = r.object(f, 3, kRenderbuffer);
            // The check takes the object directly after the target, while the context takes it
            // last, as the record does. Keep the two argument orders apart when editing: the enums
            // are plain integers, and the compiler will not notice a swap.
            if (r.passes(_jsb_webgl_validate_framebuffer_renderbuffer(f.u(0), rb.record, rb.null, f.u(1), f.u(2),
                                                                      r.message))) {
              r.context->framebufferRenderbuffer(f.u(0), f.u(1), f.u(2), rb.record);
            }
          }}},
    {39, {"framebufferTexture2D", "uuuoi", [](Replay& r, const Fields& f) {
            CommandObject t = r.object(f, 3, kTexture);
            // The level is field 4, since the texture before it fills one position. The enabled
            // extensions go along because they can widen what WebGL 1 accepts; the WebGL 2 row, id
            // 1011, passes none.
            if (r.passes(_jsb_webgl_validate_framebuffer_texture2d(f.u(0), t.record, t.null, f.u(1), f.u(2), f.i(4),
                                                                   r.message, r.env.extensions))) {
              r.context->framebufferTexture2D(f.u(0), f.u(1), f.u(2), t.record, f.i(4));
            }
          }}},
    {40, {"frontFace", "u", [](Replay& r, const Fields& f) { r.context->frontFace(f.u(0)); }}},
    {41, {"generateMipmap", "u", [](Replay& r, const Fields& f) { r.context->generateMipmap(f.u(0)); }}},
    {42, {"hint", "uu", [](Replay& r, const Fields& f) { r.context->hint(f.u(0), f.u(1)); }}},
    {43, {"lineWidth", "f", [](Replay& r, const Fields& f) { r.context->lineWidth(f.f(0)); }}},
    {44, {"linkProgram", "o",
          [](Replay& r, const Fields& f) { r.context->linkProgram(r.object(f, 0, kProgram).record); }}},
    {45, {"pixelStorei", "ui", [](Replay& r, const Fields& f) { r.context->pixelStorei(f.u(0), f.i(1)); }}},
    {46, {"polygonOffset", "ff", [](Replay& r, const Fields& f) { r.context->polygonOffset(f.f(0), f.f(1)); }}},
    {47, {"releaseShaderCompiler", "", [](Replay& r, const Fields&) { r.context->releaseShaderCompiler(); }}},
    {48, {"renderbufferStorage", "uuii", [](Replay& r, const Fields& f) {
            GLenum internalFormat = f.u(1);
            // The size limit comes from the device's capabilities and the renderbuffer from the
            // current binding, so storage is checked against whatever an earlier command of the
            // same batch bound.
            if (r.passes(_jsb_webgl_validate_renderbuffer_storage(gl_capabilities().maxRenderbufferSize,
                                                                  state(r).renderbuffer, f.u(0), internalFormat,
                                                                  f.i(2), f.i(3), r.env.extensions, r.message))) {
              r.context->renderbufferStorage(f.u(0), internalFormat, f.i(2), f.i(3));
            }
          }}},
    {49, {"sampleCoverage", "fb", [](Replay& r, const Fields& f) { r.context->sampleCoverage(f.f(0), f.b(1)); }}},
    {50, {"scissor", "iiii", [](Replay& r, const Fields& f) { r.context->scissor(f.i(0), f.i(1), f.i(2), f.i(3)); }}},
    {51, {"stencilFunc", "uiu", [](Replay& r, const Fields& f) { r.context->stencilFunc(f.u(0), f.i(1), f.u(2)); }}},
    {52, {"stencilFuncSeparate", "uuiu",
          [](Replay& r, const Fields& f) { r.context->stencilFuncSeparate(f.u(0), f.u(1), f.i(2), f.u(3)); }}},
    {53, {"stencilMask", "u", [](Replay& r, const Fields& f) { r.context->stencilMask(f.u(0)); }}},
    {54, {"stencilMaskSeparate", "uu",
          [](Replay& r, const Fields& f) { r.context->stencilMaskSeparate(f.u(0), f.u(1)); }}},
    {55, {"stencilOp", "uuu", [](Replay& r, const Fields& f) { r.context->stencilOp(f.u(0), f.u(1), f.u(2)); }}},
    {56, {"stencilOpSeparate", "uuuu",
          [](Replay& r, const Fields& f) { r.context->stencilOpSeparate(f.u(0), f.u(1), f.u(2), f.u(3)); }}},
    {57, {"texParameterf", "uuf",
          [](Replay& r, const Fields& f) { r.context->texParameterf(f.u(0), f.u(1), f.f(2)); }}},
    {58, {"texParameteri", "uui",
          [](Replay& r, const Fields& f) { r.context->texParameteri(f.u(0), f.u(1), f.i(2)); }}},
    WEBGL1_UNIFORMS(59),
    {70, {"useProgram", "o",
          [](Replay& r, const Fields& f) {
            // The handle may resolve to null, which in WebGL means that no program is in use. It
            // has no wrapper to read, hence the test in the next line; the null is then passed on
            // to both the roots and the context.
            WebGLObjectRecord* program = r.object(f, 0, kProgram).record;
            if (StateRoots* kept = roots(r)) kept->useProgram(program, program != nullptr ? program->wrapper : nullptr);
            r.context->useProgram(program);
          }}},
    {71, {"validateProgram", "o",
          [](Replay& r, const Fields& f) { r.context->validateProgram(r.object(f, 0, kProgram).record); }}},
    {72, {"vertexAttrib1fv", "uF",
          [](Replay& r, const Fields& f) {
            // With one component needed, only an empty list is refused.
            if (enoughComponents(r, f, 1)) r.context->vertexAttrib1fv(f.u(0), f.values);
          }}},
    {73, {"vertexAttrib2fv", "uF",
          [](Replay& r, const Fields& f) {
            if (enoughComponents(r, f, 2)) r.context->vertexAttrib2fv(f.u(0), f.values);
          }}},
    {74, {"vertexAttrib3fv", "uF",
          [](Replay& r, const Fields& f) {
            if (enoughComponents(r, f, 3)) r.context->vertexAttrib3fv(f.u(0), f.values);
          }}},
    {75, {"vertexAttrib4fv", "uF",
          [](Replay& r, const Fields& f) {
            // A list of three values is refused with INVALID_VALUE and "invalid array size", and
            // the attribute keeps its earlier value. Missing components are not filled in with
            // defaults.
            if (enoughComponents(r, f, 4)) r.context->vertexAttrib4fv(f.u(0), f.values);
          }}},
    {76, {"vertexAttribPointer", "uiubiu",
          [](Replay& r, const Fields& f) {
            // Fields are index, size, type, normalized, stride and offset, the last two in bytes.
            // For vertices of three position floats and two texture floats, the stride is 20 and
            // the texture coordinates start at offset 12. GL ties the attribute to the buffer
            // bound to ARRAY_BUFFER at this moment, so a batch has to bind the buffer first.
            r.context->vertexAttribPointer(f.u(0), f.i(1), f.u(2), f.b(3), f.i(4), f.u(5));
          }}},
    {77, {"viewport", "iiii",
          [](Replay& r, const Fields& f) { r.context->viewport(f.i(0), f.i(1), f.i(2), f.i(3)); }}},
    {500, {"bindVertexArrayOES", "o", [](Replay& r, const Fields& f) {
             CommandObject va = r.object(f, 0, kVertexArray);
             // Ids 500 to 504 carry the WebGL 1 extension names for warnings but run the context's
             // core operations, so this row calls bindVertexArray without the suffix. A null
             // object selects the default vertex array.
             if (r.passes(_jsb_webgl_validate_bind_vertex_array(va.record, va.null, r.message))) {
               r.context->bindVertexArray(va.record);
             }
           }}},
    DELETE(501, deleteVertexArrayOES, kVertexArray),
    {502, {"drawArraysInstancedANGLE", "uiii", [](Replay& r, const Fields& f) {
             // Same check and same draw as id 1020. The rows differ in the name a warning shows,
             // so a change to one usually belongs in the other too.
             if (r.passes(_jsb_webgl2_validate_draw_arrays_instanced(r.context, f.i(1), f.i(2), f.i(3), r.message))) {
               r.context->drawArraysInstanced(f.u(0), f.i(1), f.i(2), f.i(3));
             }
           }}},
    {503, {"drawElementsInstancedANGLE", "uiuui", [](Replay& r, const Fields& f) {
             // The instance count is the last field, after the byte offset, and is signed like the
             // element count.
             if (r.passes(_jsb_webgl2_validate_draw_elements_instanced(r.context, f.i(1), f.u(2),
                                                                       static_cast<GLint>(f.u(3)), f.i(4),
                                                                       r.message))) {
               r.context->drawElementsInstanced(f.u(0), f.i(1), f.u(2), f.u(3), f.i(4));
             }
           }}},
    {504, {"vertexAttribDivisorANGLE", "uu", [](Replay& r, const Fields& f) {
             // The check covers the attribute index and not the divisor. In GL, a divisor of 0
             // advances the attribute per vertex, 1 per instance, and 3 once every three
             // instances.
             if (r.passes(_jsb_webgl_validate_vertex_attrib_index(f.u(0), r.message))) {
               r.context->vertexAttribDivisor(f.u(0), f.u(1));
             }
           }}},
    {1000, {"drawRangeElements", "uuuiuu", [](Replay& r, const Fields& f) {
              // Start and end, fields 1 and 2, come before the count, so count, type and offset
              // sit one or two places later than in drawElements. They are a promise that the
              // indices lie between them, both ends included.
              if (r.passes(_jsb_webgl2_validate_draw_range_elements(r.context, f.u(1), f.u(2), f.i(3), f.u(4),
                                                                    static_cast<GLint>(f.u(5)), r.message))) {
                r.context->drawRangeElements(f.u(0), f.u(1), f.u(2), f.i(3), f.u(4), f.u(5));
              }
            }}},
    {1001, {"copyBufferSubData", "uuiii", [](Replay& r, const Fields& f) {
              // The targets are put into locals because each is used three times: to find the
              // buffer bound to it, in the check and in the copy.
              const GLenum readTarget = f.u(0), writeTarget = f.u(1);
              // Offsets and size are signed fields but go to the check as unsigned numbers, so -4
              // arrives there as 4294967292. The copy itself gets the signed values.
              if (r.passes(_jsb_webgl2_validate_copy_buffer_sub_data(
                      r.context->getBoundBuffer(readTarget), r.context->getBoundBuffer(writeTarget), readTarget,
                      writeTarget, static_cast<uint32_t>(f.i(2)), static_cast<uint32_t>(f.i(3)),
                      static_cast<uint32_t>(f.i(4)), r.message))) {
                r.context->copyBufferSubData(readTarget, writeTarget, f.i(2), f.i(3), f.i(4));
              }
            }}},
    {1002, {"bindBuffer", "uo", [](Replay& r, const Fields& f) {
              CommandObject b = r.object(f, 1, kBuffer);
              // WebGL 2 has more buffer targets than WebGL 1, such as UNIFORM_BUFFER and
              // COPY_READ_BUFFER, so this row uses a check of its own while the operation is that
              // of id 2.
              if (r.passes(_jsb_webgl2_validate_bind_buffer(f.u(0), b.record, b.null, r.message))) {
                r.context->bindBuffer(f.u(0), b.record);
              }
            }}},
    {1003, {"renderbufferStorageMultiSample", "uiuii", [](Replay& r, const Fields& f) {
              const GLsizei samples = f.i(1);
              GLenum internalFormat = f.u(2);
              const GLCapabilities& caps = gl_capabilities();
              // The record holds target, samples, format, width and height, but the check wants
              // the limits first and the samples after the bound renderbuffer. Samples and sizes
              // are all integers, so take care with the order.
              if (!r.passes(_jsb_webgl2_validate_renderbuffer_storage(
                      caps.maxSamples, caps.maxRenderbufferSize, f.u(0), state(r).renderbuffer, samples,
                      internalFormat, f.i(3), f.i(4), r.env.extensions, r.message))) {
                return;
              }
              // Zero samples means ordinary single-sampled storage, which has its own context
              // method. The sample count has already passed the check here, so this only chooses
              // between the two methods and refuses nothing.
              if (samples == 0) {
                r.context->renderbufferStorage(f.u(0), internalFormat, f.i(3), f.i(4));
              } else {
                r.context->renderbufferStorageMultisample(f.u(0), samples, internalFormat, f.i(3), f.i(4));
              }
            }}},
    {1004, {"renderbufferStorage", "uuii", [](Replay& r, const Fields& f) {
              GLenum internalFormat = f.u(1);
              const GLCapabilities& caps = gl_capabilities();
              // Shares the check of the multisample row by passing 0 for the samples, so the
              // format and size rules of both rows stay the same.
              if (r.passes(_jsb_webgl2_validate_renderbuffer_storage(caps.maxSamples, caps.maxRenderbufferSize,
                                                                     f.u(0), state(r).renderbuffer, 0, internalFormat,
                                                                     f.i(2), f.i(3), r.env.extensions, r.message))) {
                r.context->renderbufferStorage(f.u(0), internalFormat, f.i(2), f.i(3));
              }
            }}},
    {1005, {"framebufferTextureLayer", "uuoii", [](Replay& r, const Fields& f) {
              CommandObject t = r.object(f, 2, kTexture);
              // The texture is field 2, so level and layer are fields 3 and 4. The check has the
              // texture before the attachment, the context after it.
              if (r.passes(_jsb_webgl2_validate_framebuffer_texture_layer(f.u(0), t.record, t.null, f.u(1), f.i(3),
                                                                          f.i(4), r.message))) {
                r.context->framebufferTextureLayer(f.u(0), f.u(1), t.record, f.i(3), f.i(4));
              }
            }}},
    {1006, {"invalidateFrameBuffer", "uU", [](Replay& r, const Fields& f) {
              // The stream holds floats while GL wants an array of unsigned enums. The list is
              // converted once, and the same array and count go to both the check and the call.
              const GLuint* attachments = r.uints(f);
              // The framebuffer is chosen by target because the attachment names that are valid
              // depend on which framebuffer is meant.
              if (r.passes(_jsb_webgl2_validate_invalidate_framebuffer(framebufferFor(r, f.u(0)), f.u(0), f.n,
                                                                       attachments, r.message))) {
                r.context->invalidateFramebuffer(f.u(0), static_cast<GLsizei>(f.n), attachments);
              }
            }}},
    {1007, {"invalidateSubFrameBuffer", "uiiiiU", [](Replay& r, const Fields& f) {
              const GLuint* attachments = r.uints(f);
              // The check is the one for the whole framebuffer and does not receive the rectangle.
              // In the record, the rectangle's four fields come before the list; in the call, they
              // follow it.
              if (r.passes(_jsb_webgl2_validate_invalidate_framebuffer(framebufferFor(r, f.u(0)), f.u(0), f.n,
                                                                       attachments, r.message))) {
                r.context->invalidateSubFramebuffer(f.u(0), static_cast<GLsizei>(f.n), attachments, f.i(1), f.i(2),
                                                    f.i(3), f.i(4));
              }
            }}},
    {1008, {"readBuffer", "u", [](Replay& r, const Fields& f) {
              // Judged against the read framebuffer, where drawBuffers below uses the draw one;
              // the two can be bound to different objects in WebGL 2.
              if (r.passes(_jsb_webgl2_validate_read_buffer(f.u(0), state(r).readFramebuffer, r.message))) {
                r.context->readBuffer(f.u(0));
              }
            }}},
    {1009, {"bindFramebuffer", "uo", [](Replay& r, const Fields& f) {
              CommandObject fb = r.object(f, 1, kFramebuffer);
              if (r.passes(_jsb_webgl2_validate_bind_framebuffer(f.u(0), fb.record, fb.null, r.message))) {
                r.context->bindFramebuffer(f.u(0), fb.record);
              }
            }}},
    {1010, {"framebufferRenderbuffer", "uuuo", [](Replay& r, const Fields& f) {
              CommandObject rb = r.object(f, 3, kRenderbuffer);
              if (r.passes(_jsb_webgl2_validate_framebuffer_renderbuffer(f.u(0), rb.record, rb.null, f.u(1), f.u(2),
                                                                         r.message))) {
                r.context->framebufferRenderbuffer(f.u(0), f.u(1), f.u(2), rb.record);
              }
            }}},
    {1011, {"framebufferTexture2D", "uuuoi", [](Replay& r, const Fields& f) {
              CommandObject t = r.object(f, 3, kTexture);
              if (r.passes(_jsb_webgl2_validate_framebuffer_texture2d(f.u(0), t.record, t.null, f.u(1), f.u(2),
                                                                      f.i(4), r.message))) {
                r.context->framebufferTexture2D(f.u(0), f.u(1), f.u(2), t.record, f.i(4));
              }
            }}},
    {1012, {"drawBuffers", "U", [](Replay& r, const Fields& f) {
              const GLuint* buffers = r.uints(f);
              // The list's position matters: entry 0 sets where fragment output 0 goes, entry 1
              // output 1, and so on. The whole list is checked before any of it is applied.
              if (r.passes(_jsb_webgl2_validate_draw_buffers(state(r).drawFramebuffer, f.n, buffers, r.message))) {
                r.context->drawBuffers(static_cast<GLsizei>(f.n), buffers);
              }
            }}},
    {1013, {"clearBufferfi", "uufi", [](Replay& r, const Fields& f) {
              // The draw buffer is an unsigned field in the stream but a GLint in GL, so the
              // clearBuffer rows all convert it once and use the result twice. This one clears
              // depth and stencil together, which is why it has two plain values and no list.
              const GLint drawBuffer = static_cast<GLint>(f.u(1));
              if (r.passes(_jsb_webgl2_validate_clear_bufferfi(f.u(0), drawBuffer, r.message))) {
                r.context->clearBufferfi(f.u(0), drawBuffer, f.f(2), f.i(3));
              }
            }}},
    {1014, {"clearBufferfv", "uuF", [](Replay& r, const Fields& f) {
              const GLint drawBuffer = static_cast<GLint>(f.u(1));
              // The number of values has to be checked here, since the clear gets only a pointer:
              // GL reads four floats for a colour buffer but one for depth.
              if (r.passes(_jsb_webgl2_validate_clear_bufferfv(state(r).drawFramebuffer, f.u(0), drawBuffer, f.n, 0,
                                                               r.message))) {
                r.context->clearBufferfv(f.u(0), drawBuffer, f.values);
              }
            }}},
    {1015, {"clearBufferiv", "uuI", [](Replay& r, const Fields& f) {
              const GLint drawBuffer = static_cast<GLint>(f.u(1));
              if (r.passes(_jsb_webgl2_validate_clear_bufferiv(state(r).drawFramebuffer, f.u(0), drawBuffer, f.n, 0,
                                                               r.message))) {
                // Converted only after the check has passed, as the check needs to know how many
                // values there are and not what they are.
                r.context->clearBufferiv(f.u(0), drawBuffer, r.ints(f));
              }
            }}},
    {1016, {"clearBufferuiv", "uuU", [](Replay& r, const Fields& f) {
              const GLint drawBuffer = static_cast<GLint>(f.u(1));
              if (r.passes(_jsb_webgl2_validate_clear_bufferuiv(state(r).drawFramebuffer, f.u(0), drawBuffer, f.n, 0,
                                                                r.message))) {
                r.context->clearBufferuiv(f.u(0), drawBuffer, r.uints(f));
              }
            }}},
    {1017, {"texStorage2D", "uiuii",
            [](Replay& r, const Fields& f) { r.context->texStorage2D(f.u(0), f.i(1), f.u(2), f.i(3), f.i(4)); }}},
    {1018, {"texStorage3D", "uiuiii",
            [](Replay& r, const Fields& f) {
              // The second field is the number of mipmap levels, not a level index: a full chain
              // for a 256 x 256 texture has 9, from 256 down to 1. The depth is the one field more
              // than texStorage2D has.
              r.context->texStorage3D(f.u(0), f.i(1), f.u(2), f.i(3), f.i(4), f.i(5));
            }}},
    // The WebGL 2 draws get the checks of the WebGL 1 ones: unchecked, a draw with an enabled
    // attribute or no element buffer bound would have GL read client memory.
    {1019, {"drawArrays", "uii", [](Replay& r, const Fields& f) {
              if (r.passes(_jsb_webgl_validate_draw_arrays(r.context, f.i(1), f.i(2), r.message))) {
                r.context->drawArrays(f.u(0), f.i(1), f.i(2));
              }
            }}},
    {1020, {"drawArraysInstanced", "uiii", [](Replay& r, const Fields& f) {
              if (r.passes(_jsb_webgl2_validate_draw_arrays_instanced(r.context, f.i(1), f.i(2), f.i(3),
                                                                      r.message))) {
                r.context->drawArraysInstanced(f.u(0), f.i(1), f.i(2), f.i(3));
              }
            }}},
    {1021, {"drawElements", "uiuu", [](Replay& r, const Fields& f) {
              if (r.passes(_jsb_webgl_validate_draw_elements(r.context, f.i(1), f.u(2), static_cast<GLint>(f.u(3)),
                                                             r.message))) {
                r.context->drawElements(f.u(0), f.i(1), f.u(2), f.u(3));
              }
            }}},
    {1022, {"drawElementsInstanced", "uiuui", [](Replay& r, const Fields& f) {
              if (r.passes(_jsb_webgl2_validate_draw_elements_instanced(r.context, f.i(1), f.u(2),
                                                                        static_cast<GLint>(f.u(3)), f.i(4),
                                                                        r.message))) {
                r.context->drawElementsInstanced(f.u(0), f.i(1), f.u(2), f.u(3), f.i(4));
              }
            }}},
    {1023, {"beginTransformFeedback", "u",
            [](Replay& r, const Fields& f) { r.context->beginTransformFeedback(f.u(0)); }}},
    {1024, {"bindTransformFeedback", "uo",
            [](Replay& r, const Fields& f) {
              // The record alone is passed, without the null flag; a null one stands for the
              // default transform feedback object.
              r.context->bindTransformFeedback(f.u(0), r.object(f, 1, kFeedback).record);
            }}},
    DELETE(1025, deleteTransformFeedback, kFeedback),
    {1026, {"endTransformFeedback", "", [](Replay& r, const Fields&) { r.context->endTransformFeedback(); }}},
    {1027, {"pauseTransformFeedback", "", [](Replay& r, const Fields&) { r.context->pauseTransformFeedback(); }}},
    {1028, {"resumeTransformFeedback", "", [](Replay& r, const Fields&) { r.context->resumeTransformFeedback(); }}},
    DELETE(1029, deleteSync, kSync),
    {1030, {"waitSync", "ouu",
            [](Replay& r, const Fields& f) { r.context->waitSync(r.object(f, 0, kSync).record, f.u(1), f.u(2)); }}},
    {1031, {"bindBufferBase", "uuo",
            [](Replay& r, const Fields& f) {
              r.context->bindBufferBase(f.u(0), f.u(1), r.object(f, 2, kBuffer).record);
            }}},
    {1032, {"bindBufferRange", "uuouu",
            [](Replay& r, const Fields& f) {
              // Offset and size are in bytes and come after the buffer. A uniform block of one 4x4
              // float matrix has a size of 64; GL wants the offset of a uniform buffer to be a
              // multiple of the device's alignment.
              r.context->bindBufferRange(f.u(0), f.u(1), r.object(f, 2, kBuffer).record, f.u(3), f.u(4));
            }}},
    {1033, {"uniformBlockBinding", "ouu",
            [](Replay& r, const Fields& f) {
              // The last field is a binding point, the same number that bindBufferBase or
              // bindBufferRange takes as its second field. The block and its buffer meet only
              // through that number.
              r.context->uniformBlockBinding(r.object(f, 0, kProgram).record, f.u(1), f.u(2));
            }}},
    {1034, {"beginQuery", "uo",
            [](Replay& r, const Fields& f) { r.context->beginQuery(f.u(0), r.object(f, 1, kQuery).record); }}},
    DELETE(1035, deleteQuery, kQuery),
    {1036, {"endQuery", "u", [](Replay& r, const Fields& f) { r.context->endQuery(f.u(0)); }}},
    {1037, {"bindSampler", "uo",
            [](Replay& r, const Fields& f) { r.context->bindSampler(f.u(0), r.object(f, 1, kSampler).record); }}},
    DELETE(1038, deleteSampler, kSampler),
    {1039, {"samplerParameterf", "ouf",
            [](Replay& r, const Fields& f) {
              r.context->samplerParameterf(r.object(f, 0, kSampler).record, f.u(1), f.f(2));
            }}},
    {1040, {"samplerParameteri", "oui",
            [](Replay& r, const Fields& f) {
              // Differs from the float row in the accessor as well as the method: the field
              // string, f.i and the method's suffix have to agree.
              r.context->samplerParameteri(r.object(f, 0, kSampler).record, f.u(1), f.i(2));
            }}},
    UNIFORM(1041, uniform1uiv, "U", r.uints(f)),
    UNIFORM(1042, uniform2uiv, "U", r.uints(f)),
    UNIFORM(1043, uniform3uiv, "U", r.uints(f)),
    UNIFORM(1044, uniform4uiv, "U", r.uints(f)),
    UNIFORM_MATRIX(1045, uniformMatrix3x2fv),
    UNIFORM_MATRIX(1046, uniformMatrix4x2fv),
    UNIFORM_MATRIX(1047, uniformMatrix2x3fv),
    UNIFORM_MATRIX(1048, uniformMatrix4x3fv),
    UNIFORM_MATRIX(1049, uniformMatrix2x4fv),
    UNIFORM_MATRIX(1050, uniformMatrix3x4fv),
    {1051, {"copyTexSubImage3D", "uiiiiiiii",
            [](Replay& r, const Fields& f) {
              // The z offset at position 4 is the one addition to the 2D copy, and it moves x, y,
              // width and height up to positions 5 to 8.
              r.context->copyTexSubImage3D(f.u(0), f.i(1), f.i(2), f.i(3), f.i(4), f.i(5), f.i(6), f.i(7), f.i(8));
            }}},
    {1052, {"vertexAttribI4iv", "uI",
            [](Replay& r, const Fields& f) {
              // Has to come before the values are read: with a count of 3, values[3] would lie
              // outside this record's list. The refusal has already been reported, so the row
              // simply returns.
              if (!enoughComponents(r, f, 4)) return;
              // Exactly four values are converted into a local array, so a longer list costs
              // nothing more and its surplus is dropped.
              const GLint values[4] = {fieldI32(f.values[0]), fieldI32(f.values[1]), fieldI32(f.values[2]),
                                       fieldI32(f.values[3])};
              r.context->vertexAttribI4iv(f.u(0), values);
            }}},
    {1053, {"vertexAttribI4uiv", "uU",
            [](Replay& r, const Fields& f) {
              if (!enoughComponents(r, f, 4)) return;
              // The values were floats in the script's array, which holds whole numbers exactly
              // only up to 16777216; 16777217 is stored there as 16777216 before this conversion
              // sees it.
              const GLuint values[4] = {fieldU32(f.values[0]), fieldU32(f.values[1]), fieldU32(f.values[2]),
                                        fieldU32(f.values[3])};
              r.context->vertexAttribI4uiv(f.u(0), values);
            }}},
    {1054, {"vertexAttribIPointer", "uiuiu",
            [](Replay& r, const Fields& f) {
              // Integer attributes are never normalized, so that flag is absent, and stride and
              // offset are fields 3 and 4 here, not 4 and 5 as in vertexAttribPointer.
              r.context->vertexAttribIPointer(f.u(0), f.i(1), f.u(2), f.i(3), f.u(4));
            }}},
    WEBGL1_UNIFORMS(1055),
};

#undef UNIFORM
#undef UNIFORM_MATRIX
#undef DELETE
#undef WEBGL1_UNIFORMS

// The table indexed by id.
struct Index {
  // The braces set all slots to null, which is how an id inside a gap of the table is recognised
  // later. The pointers refer to rows of kCommands, which lives as long as the program, so nothing
  // is owned here.
  std::array<const Command*, kCommandCount> at{};
  Index() {
    // The subscript is not range-checked, so kCommandCount has to exceed the highest id in the
    // table: with 1065 the last one, it must be at least 1066. If two rows had the same id, the
    // later would silently replace the earlier.
    for (const Entry& e : kCommands) at[e.id] = &e.command;
  }
};

// Built on the first lookup and then reused. The language guarantees that a local static is
// initialised once, even if two threads arrive together.
const Index& index() {
  static const Index i;
  return i;
}

}  // namespace

// Finds a command by direct indexing, without a search, as it is needed for each record of a
// batch. An id at or beyond the count is caught by the comparison, and one in a gap, such as 78 or
// 499, finds an empty slot; both give null, which the caller has to test before using the command.
const Command* commandAt(uint32_t id) {
  return id < kCommandCount ? index().at[id] : nullptr;
}

}  // namespace webgl
}  // namespace vantri
