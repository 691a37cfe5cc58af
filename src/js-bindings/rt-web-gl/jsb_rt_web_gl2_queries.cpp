// The context queries of the WebGL 2 context: getParameter (its own names, then the body both
// contexts share), getIndexedParameter, getProgramParameter and getFragDataLocation, and
// readPixels into client memory or a PIXEL_PACK_BUFFER.
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/GLCapabilities.h"
#include "graphics/WebGLTables.h"
#include "graphics/WebGL_Impl.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl2_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_frame.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_methods.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_queries.h"
#include "js-bindings/rt-web-gl/jsb_rt_web_gl_validate.h"
#include "js-bindings/rt-web-gl2/jsb_rt_web_gl2_validate.h"
#include "scripting/utils/rt_log.h"

using vantri::webgl::Call;
using vantri::webgl::kWebGL2Label;
using vantri::webgl::setRecordResult;
using vantri::webgl::WebGLClass;

namespace {

// Names tested below next to those from the GL header. kGLDrawBuffer0 is the base of a run rather
// than a single name: draw buffer i is asked for as the base plus i.
enum : GLenum {
  kGLFragmentShaderDerivativeHint = 0x8B8B,
  kGLVertexArrayBinding = 0x85B5,
  kGLDrawBuffer0 = 0x8825,
};

// How a name of the WebGL 2 table is answered.
enum class Answer : uint8_t { None, Unsigned, Signed, DrawBuffer, Integer64, Float, Boolean };

// Sorts a name by the native getter and result type it needs, without calling GL. None does not
// mean the name is refused: getParameter then tries the version strings, the binding state and the
// shared body. A name listed here is therefore answered before the shared body could see it.
Answer answerOf(GLenum pname) {
  switch (pname) {
    // Enum values, pixel-store settings and limits, none of which can be negative, so the GLint
    // that GL fills in can be handed out as unsigned.
    case GL_READ_BUFFER:
    case GL_UNPACK_ROW_LENGTH:
    case GL_UNPACK_SKIP_ROWS:
    case GL_UNPACK_SKIP_PIXELS:
    case GL_PACK_ROW_LENGTH:
    case GL_PACK_SKIP_ROWS:
    case GL_PACK_SKIP_PIXELS:
    case GL_UNPACK_SKIP_IMAGES:
    case GL_UNPACK_IMAGE_HEIGHT:
    case GL_MAX_3D_TEXTURE_SIZE:
    case GL_MAX_ELEMENTS_VERTICES:
    case GL_MAX_ELEMENTS_INDICES:
    case GL_MAX_DRAW_BUFFERS:
    case GL_MAX_ARRAY_TEXTURE_LAYERS:
    case GL_MAX_PROGRAM_TEXEL_OFFSET:
    case GL_MAX_VERTEX_UNIFORM_BLOCKS:
    case GL_MAX_FRAGMENT_UNIFORM_BLOCKS:
    case GL_MAX_COMBINED_UNIFORM_BLOCKS:
    case GL_MAX_UNIFORM_BUFFER_BINDINGS:
    case GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT:
    case GL_MAX_FRAGMENT_UNIFORM_COMPONENTS:
    case GL_MAX_VERTEX_UNIFORM_COMPONENTS:
    case GL_MAX_VARYING_COMPONENTS:
    case kGLFragmentShaderDerivativeHint:
    case GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_COMPONENTS:
    case GL_MAX_TRANSFORM_FEEDBACK_INTERLEAVED_COMPONENTS:
    case GL_MAX_TRANSFORM_FEEDBACK_SEPARATE_ATTRIBS:
    case GL_MAX_COLOR_ATTACHMENTS:
    case GL_MAX_SAMPLES:
    case GL_MAX_VERTEX_OUTPUT_COMPONENTS:
    case GL_MAX_FRAGMENT_INPUT_COMPONENTS:
      return Answer::Unsigned;
    // This limit is negative. A value of -8 sent through the unsigned path would reach the script
    // as 4294967288.
    case GL_MIN_PROGRAM_TEXEL_OFFSET:
      return Answer::Signed;
    // Limits that may not fit a GLint, such as an element index limit of 4294967295, so they are
    // read through the 64-bit getter.
    case GL_MAX_UNIFORM_BLOCK_SIZE:
    case GL_MAX_COMBINED_VERTEX_UNIFORM_COMPONENTS:
    case GL_MAX_COMBINED_FRAGMENT_UNIFORM_COMPONENTS:
    case GL_MAX_ELEMENT_INDEX:
    case GL_MAX_SERVER_WAIT_TIMEOUT:
    case kGLMaxClientWaitTimeoutWebGL:  // the back-end answers it without asking GL
      return Answer::Integer64;
    case GL_MAX_TEXTURE_LOD_BIAS:
      return Answer::Float;
    // State flags. They are read as integers and turned into a Boolean by the caller.
    case GL_RASTERIZER_DISCARD:
    case GL_TRANSFORM_FEEDBACK_PAUSED:
    case GL_TRANSFORM_FEEDBACK_ACTIVE:
      return Answer::Boolean;
    default:
      break;
  }
  // The draw buffer names depend on the device's limit, so they are matched as a range and cannot
  // be case labels.
  const int32_t drawBuffers = gl_capabilities().maxDrawBuffers;
  // With a limit of 4, 0x8825 to 0x8828 pass and 0x8829 falls through to None. The test for a
  // positive limit must come before the cast: a negative limit would turn into a huge unsigned one
  // and let nearly every larger name pass as a draw buffer.
  if (pname >= kGLDrawBuffer0 && drawBuffers > 0 && pname - kGLDrawBuffer0 < static_cast<GLenum>(drawBuffers)) {
    return Answer::DrawBuffer;
  }
  return Answer::None;
}

// The names answered from the binding state; false for any other.
bool answerBinding(se::ScriptValue& out, WebGLNativeContext* context, GLenum pname) {
  const WebGLBindingState& state = context->getBindingState();
  // The active unit selects the entry for both the texture and the sampler queries. The two tables
  // have their own sizes, so each is checked separately.
  const size_t unit = static_cast<size_t>(state.activeTextureUnit);
  // Stays null when the active unit lies past the table; the texture cases then pass on a null
  // record instead of indexing out of bounds.
  const WebGLTextureUnitBindings* textures = unit < state.textureBindings.size() ? &state.textureBindings[unit] : nullptr;
  switch (pname) {
    case GL_TEXTURE_BINDING_3D:
      setRecordResult(out, textures != nullptr ? textures->texture3D : nullptr);
      return true;
    case GL_TEXTURE_BINDING_2D_ARRAY:
      setRecordResult(out, textures != nullptr ? textures->texture2DArray : nullptr);
      return true;
    case GL_SAMPLER_BINDING:
      setRecordResult(out, unit < state.samplerBindings.size() ? state.samplerBindings[unit] : nullptr);
      return true;
    case kGLVertexArrayBinding:
      // Unlike the other bindings, which the state keeps as records, the vertex array has to be
      // looked up through the context first.
      setRecordResult(out, context->getObject(state.boundVertexArray));
      return true;
    case GL_PIXEL_PACK_BUFFER_BINDING:
      setRecordResult(out, state.pixelPackBuffer);
      return true;
    case GL_PIXEL_UNPACK_BUFFER_BINDING:
      setRecordResult(out, state.pixelUnpackBuffer);
      return true;
    case GL_COPY_READ_BUFFER_BINDING:
      setRecordResult(out, state.copyReadBuffer);
      return true;
    case GL_COPY_WRITE_BUFFER_BINDING:
      setRecordResult(out, state.copyWriteBuffer);
      return true;
    case GL_UNIFORM_BUFFER_BINDING:
      setRecordResult(out, state.uniformBuffer);
      return true;
    case GL_TRANSFORM_FEEDBACK_BUFFER_BINDING:
      setRecordResult(out, state.transformFeedbackBuffer);
      return true;
    // Both names have the same value in GL, so this one case serves both, and a second label for
    // the other would not compile.
    case GL_DRAW_FRAMEBUFFER_BINDING:  // FRAMEBUFFER_BINDING
      setRecordResult(out, state.drawFramebuffer);
      return true;
    case GL_READ_FRAMEBUFFER_BINDING:
      setRecordResult(out, state.readFramebuffer);
      return true;
    case GL_TRANSFORM_FEEDBACK_BINDING:
      setRecordResult(out, state.transformFeedback);
      return true;
    // The result is left untouched here, so the caller can still hand the name to the shared body.
    default:
      return false;
  }
}

// Answers in a fixed order: the typed table, the two version strings, the tracked bindings, then
// the body shared with the other context. Each step that knows the name sets the result and
// returns. Failed argument checks also return true, before any result is set here.
bool _jsb_webgl2_get_parameter(se::State& s) {
  Call call(s, "getParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(1) || !call.number(0, "pname")) return true;
  const GLenum pname = call.u32(0);
  se::ScriptValue& out = call.result();
  // Zeroed and four wide although only the first element is used, so a getter that writes nothing
  // yields 0 rather than stack contents.
  GLint integers[4] = {};
  switch (answerOf(pname)) {
    case Answer::Unsigned:
    case Answer::DrawBuffer:
      context->getIntegerv(pname, integers);
      out.setUint32(static_cast<uint32_t>(integers[0]));
      return true;
    case Answer::Signed:
      context->getIntegerv(pname, integers);
      out.setInt32(integers[0]);
      return true;
    case Answer::Integer64: {
      GLint64 wide[4] = {};
      context->getInteger64v(pname, wide);
      // A script Number is a double, which is exact up to 2^53; a larger 64-bit limit is rounded.
      out.setNumber(static_cast<double>(wide[0]));
      return true;
    }
    case Answer::Float: {
      GLfloat floats[4] = {};
      context->getFloatv(pname, floats);
      out.setFloat(floats[0]);
      return true;
    }
    case Answer::Boolean:
      context->getIntegerv(pname, integers);
      out.setBoolean(integers[0] != 0);
      return true;
    case Answer::None:
      break;
  }
  // The version strings come from the context's kind and not from the driver. They are tested
  // before the shared body so that this answer is the one used.
  if (pname == GL_VERSION) {
    out.setString(webgl_version_string(context->getKind()));
    return true;
  }
  if (pname == GL_SHADING_LANGUAGE_VERSION) {
    out.setString(webgl_shading_language_version_string(context->getKind()));
    return true;
  }
  // Bindings are answered from the tracked records, because GL would report an integer name where
  // the script expects its wrapper object.
  if (answerBinding(out, context, pname)) return true;
  // The shared body gets the raw call state and not this Call, so it works from the script's
  // arguments itself. Its failure is logged, and the method still returns true.
  if (!_jsb_webgl_get_parameter_common(s)) {
    rt_log(RT_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke %s, location: %s:%d\n", "_jsb_webgl2_get_parameter",
           "js-bindings/rt-web-gl/jsb_rt_web_gl2", 10845);
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_parameter)

// A binding point of an indexed table, or null; an index past the table is INVALID_VALUE and
// reads nothing.
bool indexedRecord(Call& call, const std::vector<WebGLObjectRecord*>& table, GLuint index) {
  // Valid indices run from 0 to size minus 1: a table of 24 entries takes 23 and rejects 24. The
  // check must precede the element access, as operator[] does no checking. The result is set on
  // both paths, which is why the callers can ignore the returned bool.
  if (index >= table.size()) {
    call.reject(GL_INVALID_VALUE, "index out of range");
    call.result().setNull();
    return false;
  }
  setRecordResult(call.result(), table[index]);
  return true;
}

// Buffer bindings are answered from tracked records, while starts and sizes are asked of GL. Each
// path checks the index against its own limit first: the table's size for a record, the device's
// capability for a number.
bool _jsb_webgl2_get_indexed_parameter(se::State& s) {
  Call call(s, "getIndexedParameter", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(2) || !call.numbers({"target", "index"})) return true;
  const GLenum target = call.u32(0);
  const GLuint index = call.u32(1);
  const WebGLBindingState& state = context->getBindingState();
  const GLCapabilities& caps = gl_capabilities();
  switch (target) {
    case GL_UNIFORM_BUFFER_BINDING:
      indexedRecord(call, state.uniformBufferBindings, index);
      return true;
    case GL_TRANSFORM_FEEDBACK_BUFFER_BINDING:
      // Without a bound transform feedback object there is no table to size the check by, so the
      // device limit stands in. The answer is null for a valid index too; only the recorded error
      // differs.
      if (state.transformFeedback == nullptr) {
        if (caps.maxTransformFeedbackSeparateAttribs <= 0 ||
            index >= static_cast<GLuint>(caps.maxTransformFeedbackSeparateAttribs)) {
          call.reject(GL_INVALID_VALUE, "index out of range");
        }
        call.result().setNull();
        return true;
      }
      // The indexed bindings belong to the bound transform feedback object, so binding another one
      // changes what this returns.
      indexedRecord(call, state.transformFeedback->feedbackBuffers, index);
      return true;
    case GL_UNIFORM_BUFFER_START:
    case GL_UNIFORM_BUFFER_SIZE:
    case GL_TRANSFORM_FEEDBACK_BUFFER_START:
    case GL_TRANSFORM_FEEDBACK_BUFFER_SIZE: {
      // Four targets share this branch, and this flag picks the limit that applies: uniform buffer
      // bindings, or separate transform feedback attributes.
      const bool uniform = target == GL_UNIFORM_BUFFER_START || target == GL_UNIFORM_BUFFER_SIZE;
      const int32_t points = uniform ? caps.maxUniformBufferBindings : caps.maxTransformFeedbackSeparateAttribs;
      // A limit of zero or less rejects every index. Testing it first also keeps a negative limit
      // from becoming a huge one in the cast.
      if (points <= 0 || index >= static_cast<GLuint>(points)) {
        call.reject(GL_INVALID_VALUE, "index out of range");
        call.result().setNull();
        return true;
      }
      GLint value[4] = {};
      context->getIntegeri_v(target, index, value);
      call.result().setInt32(value[0]);
      return true;
    }
    // Any other target yields null without a call to GL.
    default:
      call.result().setNull();
      return true;
  }
}
SE_BIND_FUNC(_jsb_webgl2_get_indexed_parameter)

bool _jsb_webgl2_get_program_parameter(se::State& s) {
  Call call(s, "getProgramParameter", kWebGL2Label);
  GLenum pname = 0;
  GLint value = 0;
  // The shared query does the argument checks and reads the value; on false there is nothing to
  // convert. What remains here is choosing the script type for the name.
  if (!vantri::webgl::queryProgramParameter(call, &pname, &value)) return true;
  switch (pname) {
    case GL_DELETE_STATUS:
    case GL_LINK_STATUS:
    case GL_VALIDATE_STATUS:
      call.result().setBoolean(value != 0);
      break;
    // The mode is a GL enum, so it is returned unsigned, to compare equal with the constants a
    // script holds.
    case GL_TRANSFORM_FEEDBACK_BUFFER_MODE:
      call.result().setUint32(static_cast<uint32_t>(value));
      break;
    // The remaining names go out as signed integers, just as GL delivered them.
    default:
      call.result().setInt32(value);
      break;
  }
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_program_parameter)

bool _jsb_webgl2_get_frag_data_location(se::State& s) {
  Call call(s, "getFragDataLocation", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  // The tests short-circuit from left to right, so the arguments are converted only after the
  // count and both types have passed.
  if (context == nullptr || !call.count(2) || !call.objectType(0, "program", WebGLClass::Program) ||
      !call.string(1, "name")) {
    return true;
  }
  // The local string owns the characters that c_str() points to and must outlive the native call
  // below.
  const std::string name = call.args()[1].toString();
  // Signed on purpose: GL reports -1 for a name that is no fragment output, and an unsigned result
  // would show it as 4294967295.
  call.result().setInt32(context->getFragDataLocation(call.recordOf(0, WebGLClass::Program), name.c_str()));
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_get_frag_data_location)

// readPixels(x, y, width, height, format, type, dstData[, dstOffset]) or (..., type, offset):
// a Number is an offset into the PIXEL_PACK_BUFFER and is taken only while one is bound; a view
// (dstOffset counting its elements) only while none is; a negative offset is refused. The bytes GL writes must fit where
// they go, else INVALID_OPERATION and GL is not called.
bool _jsb_webgl2_read_pixels(se::State& s) {
  Call call(s, "readPixels", kWebGL2Label);
  WebGLNativeContext* context = call.context();
  if (context == nullptr || !call.count(7) || !call.numbers({"x", "y", "width", "height", "formate", "type"})) {
    return true;
  }
  const se::ScriptValue& destination = call.args()[6];
  if (!destination.isNumber() && !destination.isObject()) {
    call.warnType("dstData", "ArrayBufferView");
    return true;
  }
  // The eighth argument is optional and defaults to 0. When present it must be a Number, even if
  // the destination is an offset and the value goes unused.
  uint32_t dstOffset = 0;
  if (call.argc() >= 8) {
    if (!call.number(7, "offset")) return true;
    dstOffset = call.u32(7);
  }
  const bool toOffset = destination.isNumber();
  // The sign is tested on the argument itself, since the unsigned values used afterwards can no
  // longer show it. The index and the name in the message follow the form of the call.
  if (!call.notNegative(toOffset ? 6 : 7, toOffset ? "offset" : "dstOffset")) return true;
  uint8_t* bytes = nullptr;
  uint64_t available = 0;
  uint64_t offset = 0;
  if (toOffset) {
    offset = call.u32(6);
  } else {
    se::Object* view = destination.toObject();
    size_t length = 0;
    // Stays 1 for a plain ArrayBuffer, so there dstOffset counts bytes; a typed array replaces it
    // with its element size.
    uint64_t element = 1;
    bool taken = false;
    if (view->isArrayBuffer()) {
      taken = view->arrayBufferData(&bytes, &length);
    } else if (view->isTypedArray()) {
      taken = view->typedArrayData(&bytes, &length);
      element = view->typedArrayElementSize();
    }
    // Catches both an object that is neither kind of buffer and one whose storage could not be
    // obtained.
    if (!taken) {
      call.warnType("dstData", "ArrayBufferView");
      return true;
    }
    // For a Float32Array of 16 elements, 64 bytes long, a dstOffset of 4 skips 16 bytes and leaves
    // 48. The widening comes before the multiplication: in 32 bits, 0x40000000 times 4 would wrap
    // to 0 and slip past the check below.
    const uint64_t skip = static_cast<uint64_t>(dstOffset) * element;
    // Must come before the subtraction, which would wrap around for a skip beyond the end. A skip
    // equal to the length passes and leaves 0 bytes available, and the validation below then
    // decides on that.
    if (skip > length) {
      call.reject(GL_INVALID_OPERATION, "destination too small");
      return true;
    }
    available = length - skip;
    if (bytes != nullptr) bytes += skip;
  }
  const GLsizei width = call.i32(2);
  const GLsizei height = call.i32(3);
  const GLenum format = call.u32(4);
  const GLenum type = call.u32(5);
  std::string message;
  // One validation covers both forms. It receives the bound pack buffer and the form used, with
  // offset still 0 for a view and available still 0 for an offset. It has to run before
  // readPixels, which is given no size for the destination.
  if (call.refused(_jsb_webgl2_validate_read_pixels(context, width, height, format, type,
                                                    context->getBindingState().pixelPackBuffer, toOffset, offset,
                                                    available, message),
                   message)) {
    return true;
  }
  // While a pack buffer is bound, GL takes the pointer argument as a byte offset into that buffer,
  // so the number is cast and not used as an address.
  void* pointer = toOffset ? reinterpret_cast<void*>(static_cast<uintptr_t>(offset)) : bytes;
  context->readPixels(call.i32(0), call.i32(1), width, height, format, type, pointer);
  return true;
}
SE_BIND_FUNC(_jsb_webgl2_read_pixels)

}  // namespace

namespace vantri {
namespace webgl2 {

// The strings are the names scripts call, and each matches the name its method gives to Call.
// Every function passed to SE_FN has its own SE_BIND_FUNC line above, which a new method needs as
// well.
void defineQueryMethods(se::ScriptClass* cls) {
  cls->defineFunction("getIndexedParameter", SE_FN(_jsb_webgl2_get_indexed_parameter));
  cls->defineFunction("getFragDataLocation", SE_FN(_jsb_webgl2_get_frag_data_location));
  cls->defineFunction("getParameter", SE_FN(_jsb_webgl2_get_parameter));
  cls->defineFunction("getProgramParameter", SE_FN(_jsb_webgl2_get_program_parameter));
  cls->defineFunction("readPixels", SE_FN(_jsb_webgl2_read_pixels));
}

}  // namespace webgl2
}  // namespace vantri
