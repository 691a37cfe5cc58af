/*
 * Turns each canvas operation into a JNI call on one Java object, using method identifiers cached
 * once for all contexts. The constructor finds the host class, which fills that table, then makes
 * the host object and asks it for a buffer. After that an operation goes through _call or
 * _callWithText to _callVoid, which looks the identifier up, calls the host and checks for an
 * exception. Pixel access goes another way: the host hands out its bitmap, which is locked in
 * place and stays locked until unlockPixels gets the same handle back.
 */
#include "android/CanvasRenderingContext2DAndroid.h"

#include <android/bitmap.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "canvas/RuntimeFontSet.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleContext2DJNI";
// Looked up for every new context (the look-up initialises the class, whose NativeInit caches
// the methods).
constexpr JniMethodRow kConstructor = {"<init>", "(Lcom/vantri/game/ModuleRuntimeFontJNI;)V", JniMethodRow::kInstance,
                                       "ModuleContext2DJNI.<init>", JniMethodRow::kExceptionOnly};

// A row's position is its identity: HostMethod values index this table, so kMoveTo, which is 8,
// must find "_moveTo" in row 8. A row added, removed or moved here needs the same change in the
// enum, or calls reach another method with arguments of the wrong shape.
constexpr JniMethodRow kRows[] = {
    {"_getBitmap", "()Landroid/graphics/Bitmap;"},
    {"_beginPath", "()V"},
    {"_closePath", "()V"},
    {"_stroke", "()V"},
    {"_fill", "()V"},
    {"_saveContext", "()V"},
    {"_restoreContext", "()V"},
    {"_resetTransform", "()V"},
    {"_moveTo", "(FF)V"},
    {"_lineTo", "(FF)V"},
    {"_scale", "(FF)V"},
    {"_translate", "(FF)V"},
    {"_quadraticCurveTo", "(FFFF)V"},
    {"_bezierCurveTo", "(FFFFFF)V"},
    {"_arc", "(FFFFFZ)V"},
    {"_arcTo", "(FFFFF)V"},
    {"_ellipse", "(FFFFFFFZ)V"},
    {"_rect", "(FFFF)V"},
    {"_clearRect", "(FFFF)V"},
    {"_fillRect", "(FFFF)V"},
    {"_fillText", "(Ljava/lang/String;FFFZ)V"},
    {"_strokeText", "(Ljava/lang/String;FFFZ)V"},
    {"_measureText", "(Ljava/lang/String;)F"},
    {"_rotate", "(F)V"},
    {"_transform", "(FFFFFF)V"},
    {"_setTransform", "(FFFFFF)V"},
    {"_clip", "(Ljava/lang/String;)V"},
    {"_drawImageTmpBitmap", "(FFFFFFFF)V"},
    {"_drawImage", "(Lcom/vantri/game/ModuleContext2DJNI;FFFFFFFF)V"},
    {"_recreateBuffer", "(FFI)V"},
    {"_recreateTmpBitmap", "(II)Landroid/graphics/Bitmap;"},
    {"_setLineCap", "(Ljava/lang/String;)V"},
    {"_setLineJoin", "(Ljava/lang/String;)V"},
    {"_setGlobalCompositeOperation", "(Ljava/lang/String;)V"},
    {"_setTextAlign", "(I)V"},
    {"_setTextBaseline", "(I)V"},
    {"_setFillStyle", "(FFFF)V"},
    {"_setStrokeStyle", "(FFFF)V"},
    {"_setShadowColor", "(FFFF)V"},
    {"_setShadowBlur", "(F)V"},
    {"_setShadowOffsetX", "(F)V"},
    {"_setShadowOffsetY", "(F)V"},
    {"_setLineWidth", "(F)V"},
    {"_setLineDashOffset", "(F)V"},
    {"_setMiterLimit", "(F)V"},
    {"_setGlobalAlpha", "(F)V"},
    {"_setLineDash", "([F)V"},
    {"_getLineDash", "()[F"},
    {"_updateFont", "(Ljava/lang/String;FZZZZ)V"},
    {"_applyStyleLinear", "(ZFFFF[F[I)V"},
    {"_applyStylePattern", "(ZLjava/lang/String;[BFF)V"},
    {"_applyStyleRadial", "(ZFFFFFF[F[I)V"},
};
// All or none, by the host class's NativeInit: without them the contexts draw nothing.
JniMethodTable<CanvasRenderingContext2DAndroid::kHostMethodCount> g_methods(kClass, "ModuleContext2DJNI", kRows);

// While this is null, _makeHostBuffer cannot tell a memory shortage from other exceptions, so
// recreateBuffer makes no second attempt.
jclass g_outOfMemoryError = nullptr;  // a global reference, made with the methods

constexpr const char* kCompositeOperations[] = {
    "source-over",    "source-in",       "source-out",       "source-atop", "destination-over",
    "destination-in", "destination-out", "destination-atop", "xor",         "screen",
    "overlay",        "darken",          "lighten",
};

}  // namespace

// A null font set, or one of another type, makes the cast null, and the host constructor then gets
// a null font object. The context comes from plain new and nothing here keeps it.
CanvasRenderingContext2D* CanvasRenderingContext2D::create(RuntimeFontSet* fontSet, float width, float height) {
  auto* android = dynamic_cast<RuntimeFontSetAndroid*>(fontSet);
  return new CanvasRenderingContext2DAndroid(android != nullptr ? android->hostObject() : nullptr, width, height);
}

const char* CanvasRenderingContext2DAndroid::_what(HostMethod m) {
  return g_methods[m].what();
}

void CanvasRenderingContext2DAndroid::cacheMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUpAll(env, cls);
  // A repeated call stops here, so the global reference is made once and not leaked.
  if (g_outOfMemoryError != nullptr) return;
  jclass oom = env->FindClass("java/lang/OutOfMemoryError");
  if (oom != nullptr) {
    g_outOfMemoryError = static_cast<jclass>(env->NewGlobalRef(oom));
    env->DeleteLocalRef(oom);
  }
  // A failed FindClass leaves an exception pending, which has to be cleared before the next JNI
  // call.
  JniHelper::checkException(env, "FindClass java/lang/OutOfMemoryError");
}

// The match is exact and case-sensitive: "xor" is found, "XOR" and an empty name are not.
bool CanvasRenderingContext2DAndroid::isSupportedCompositeOperation(const std::string& name) {
  for (const char* op : kCompositeOperations) {
    if (name == op) return true;
  }
  return false;
}

CanvasRenderingContext2DAndroid::CanvasRenderingContext2DAndroid(jobject fontHost, float width, float height)
    : CanvasRenderingContext2D(width, height) {
  // _env stays null without a JVM; then no class is looked up and _host stays null too, which is
  // what _method tests before any use of _env.
  if (JniHelper::getJavaVM() != nullptr) _env = JniHelper::getEnv();
  jclass cls = _env != nullptr ? JniHelper::findClass(_env, kClass) : nullptr;
  if (cls != nullptr) {
    // Looking the constructor up initialises the class, whose NativeInit caches the methods.
    const JniMethod ctor = vantri::jni::findMethod(_env, cls, kClass, kConstructor);
    jobject local = ctor.newObject(_env, cls, fontHost);
    if (local != nullptr) {
      // The local reference dies when the native call returns to Java, while the context lives on,
      // so a global one is kept.
      _host = _env->NewGlobalRef(local);
      _env->DeleteLocalRef(local);
    }
    _env->DeleteLocalRef(cls);
  }
  // A size the buffer cannot have leaves the context without one: its size is then 0 x 0.
  if (!recreateBuffer()) {
    _width = 0.0f;
    _height = 0.0f;
  }
}

CanvasRenderingContext2DAndroid::~CanvasRenderingContext2DAndroid() {
  if (_host != nullptr && _env != nullptr) _env->DeleteGlobalRef(_host);
}

// The gate for every host call: without a host object the answer is null, and callers stop there
// before touching _env, which may be null as well.
jmethodID CanvasRenderingContext2DAndroid::_method(HostMethod m) const {
  return _host != nullptr ? g_methods[m].id() : nullptr;
}

// Has to follow the host call directly, since most JNI functions may not run while an exception is
// pending.
bool CanvasRenderingContext2DAndroid::_failed(HostMethod m) {
  return g_methods[m].threw(_env);
}

bool CanvasRenderingContext2DAndroid::_callVoid(HostMethod m, const jvalue* args) {
  jmethodID id = _method(m);
  if (id == nullptr) return false;
  _env->CallVoidMethodA(_host, id, args);
  return !_failed(m);
}

// Puts the string first and `rest` after it. For fillText that gives args[0] the string and
// args[1] to args[4] x, y, maxWidth and the flag, as "(Ljava/lang/String;FFFZ)V" wants. The array
// has 8 places, so at most 7 further values are passed; more would be dropped.
bool CanvasRenderingContext2DAndroid::_callWithText(HostMethod m, const std::string& text, const jvalue* rest,
                                                    size_t restCount) {
  if (_method(m) == nullptr) return false;
  bool ok = false;
  jstring s = std_string_to_jstring(_env, text, &ok);
  // The exception check stands first so that it also runs when the string is null; the other way
  // round, a failed conversion would leave its exception pending.
  if (JniHelper::checkException(_env, _what(m)) || s == nullptr) return false;
  jvalue args[8] = {};
  args[0].l = s;
  for (size_t i = 0; i < restCount && i + 1 < 8; ++i) args[i + 1] = rest[i];
  bool called = _callVoid(m, args);
  // Freed at once, because a script may draw many texts within one native call and local
  // references otherwise pile up until that call returns.
  _env->DeleteLocalRef(s);
  return called;
}

// Pass-through operations.

void CanvasRenderingContext2DAndroid::rect(float x, float y, float width, float height) {
  if (_hasArea()) _call(kRect, x, y, width, height);
}

void CanvasRenderingContext2DAndroid::clearRect(float x, float y, float width, float height) {
  if (_hasArea()) _call(kClearRect, x, y, width, height);
}

void CanvasRenderingContext2DAndroid::fillRect(float x, float y, float width, float height) {
  if (_hasArea()) _call(kFillRect, x, y, width, height);
}

void CanvasRenderingContext2DAndroid::strokeRect(float x, float y, float width, float height) {
  if (!_hasArea()) return;
  _call(kRect, x, y, width, height);
  _call(kStroke);
}

void CanvasRenderingContext2DAndroid::fillText(const std::string& text, float x, float y, float maxWidth,
                                               bool hasMaxWidth) {
  if (!_hasArea()) return;
  using vantri::context2d::jniValue;
  // The type of each argument picks the jniValue overload and so the union member that is filled:
  // floats go to `f`, the bool to `z`. An int passed where the signature has F would be read as
  // float bits.
  const jvalue rest[] = {jniValue(x), jniValue(y), jniValue(maxWidth), jniValue(hasMaxWidth)};
  _callWithText(kFillText, text, rest, 4);
}

void CanvasRenderingContext2DAndroid::strokeText(const std::string& text, float x, float y, float maxWidth,
                                                 bool hasMaxWidth) {
  if (!_hasArea()) return;
  using vantri::context2d::jniValue;
  const jvalue rest[] = {jniValue(x), jniValue(y), jniValue(maxWidth), jniValue(hasMaxWidth)};
  _callWithText(kStrokeText, text, rest, 4);
}

// Needs no buffer area, so text can be measured on a 0 x 0 context. Empty text, a missing host or
// a failed call gives width 0; the height given is 0 in every case. Either pointer may be null.
void CanvasRenderingContext2DAndroid::measureText(const std::string& text, float* width, float* height) {
  float w = 0.0f;
  if (!text.empty() && _method(kMeasureText) != nullptr) {
    bool ok = false;
    jstring s = std_string_to_jstring(_env, text, &ok);
    if (!JniHelper::checkException(_env, _what(kMeasureText)) && s != nullptr) {
      jvalue args[1];
      args[0].l = s;
      jfloat measured = _env->CallFloatMethodA(_host, _method(kMeasureText), args);
      // The value returned by a call that threw means nothing, so it is taken only after the
      // check.
      if (!_failed(kMeasureText)) w = measured;
      _env->DeleteLocalRef(s);
    }
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = 0.0f;
}

void CanvasRenderingContext2DAndroid::beginPath() {
  // Path building is passed on whatever the buffer size, unlike fill and stroke, which need at
  // least one pixel each way.
  _call(kBeginPath);
}
void CanvasRenderingContext2DAndroid::closePath() {
  _call(kClosePath);
}
void CanvasRenderingContext2DAndroid::moveTo(float x, float y) {
  _call(kMoveTo, x, y);
}
void CanvasRenderingContext2DAndroid::lineTo(float x, float y) {
  _call(kLineTo, x, y);
}

void CanvasRenderingContext2DAndroid::quadraticCurveTo(float cpx, float cpy, float x, float y) {
  _call(kQuadraticCurveTo, cpx, cpy, x, y);
}

void CanvasRenderingContext2DAndroid::bezierCurveTo(float cp1x, float cp1y, float cp2x, float cp2y, float x, float y) {
  _call(kBezierCurveTo, cp1x, cp1y, cp2x, cp2y, x, y);
}

void CanvasRenderingContext2DAndroid::arc(float x, float y, float radius, float startAngle, float endAngle,
                                          bool anticlockwise) {
  _call(kArc, x, y, radius, startAngle, endAngle, anticlockwise);
}

void CanvasRenderingContext2DAndroid::arcTo(float x1, float y1, float x2, float y2, float radius) {
  _call(kArcTo, x1, y1, x2, y2, radius);
}

void CanvasRenderingContext2DAndroid::fill() {
  if (_hasArea()) _call(kFill);
}

void CanvasRenderingContext2DAndroid::stroke() {
  if (_hasArea()) _call(kStroke);
}

void CanvasRenderingContext2DAndroid::ellipse(float x, float y, float radiusX, float radiusY, float rotation,
                                              float startAngle, float endAngle, bool anticlockwise) {
  _call(kEllipse, x, y, radiusX, radiusY, rotation, startAngle, endAngle, anticlockwise);
}

void CanvasRenderingContext2DAndroid::clip(const std::string& fillRule) {
  // With a count of 0 the null `rest` is never read; the rule name goes to the host unchecked.
  _callWithText(kClip, fillRule, nullptr, 0);
}
// State is kept twice, in the base class and in the host, so save and restore must move both
// stacks together.
void CanvasRenderingContext2DAndroid::save() {
  _pushState();
  _call(kSaveContext);
}

void CanvasRenderingContext2DAndroid::restore() {
  _popState();
  // Called whatever _popState found, so the host must cope with a restore that has no matching
  // save.
  _call(kRestoreContext);
}
void CanvasRenderingContext2DAndroid::translate(float x, float y) {
  _call(kTranslate, x, y);
}
void CanvasRenderingContext2DAndroid::scale(float x, float y) {
  _call(kScale, x, y);
}
void CanvasRenderingContext2DAndroid::rotate(float angle) {
  _call(kRotate, angle);
}

void CanvasRenderingContext2DAndroid::transform(float a, float b, float c, float d, float e, float f) {
  _call(kTransform, a, b, c, d, e, f);
}

void CanvasRenderingContext2DAndroid::setTransform(float a, float b, float c, float d, float e, float f) {
  _call(kSetTransform, a, b, c, d, e, f);
}

void CanvasRenderingContext2DAndroid::resetTransform() {
  _call(kResetTransform);
}

// Buffer and pixels.

bool CanvasRenderingContext2DAndroid::recreateBuffer() {
  // Comes before the host is asked, and also protects the float to integer casts below, which are
  // undefined for negative or non-finite sizes.
  if (!_bufferSizeAllowed()) return false;
  // A host whose memory is full of dropped canvases' bitmaps makes the buffer once they are
  // collected; running out again is the host's error (a desktop run ends with it).
  bool outOfMemory = false;
  bool made = _method(kRecreateBuffer) != nullptr && _makeHostBuffer(&outOfMemory);
  // Only a memory shortage earns a second attempt, and only if something was reclaimed. The null
  // argument makes a further shortage an ordinary reported failure, so there is no loop.
  if (!made && outOfMemory && _reclaimBufferMemory()) made = _makeHostBuffer(nullptr);
  // Without a host method nothing was attempted, and that counts as success: the context keeps its
  // size and state with 0 buffer bytes.
  if (_method(kRecreateBuffer) != nullptr && !made) {
    rt_log(RT_LOG_ERROR, kContext2DTag, "[ERROR] CanvasRenderingContext2D width:%f height:%f: no buffer of that size",
           _width, _height);
    return false;  // the host keeps its old bitmap
  }
  // The host's bitmap: the size truncated, none below a pixel either way.
  const auto columns = static_cast<uint64_t>(_width);
  const auto rows = static_cast<uint64_t>(_height);
  // Four bytes a pixel: 320.7 x 200.9 counts as 320 * 200 * 4 = 256000, and 0.5 x 100 as 0. The
  // 64-bit factors keep large products from wrapping.
  _setBufferBytes(_method(kRecreateBuffer) != nullptr && columns >= 1 && rows >= 1 ? columns * rows * 4 : 0);
  _resetState();
  return true;
}

namespace {

// Locks the bitmap's pixels for `use`: the whole of them through the NDK, or, where the bitmap
// interface offers it, only the rectangle used.
int lockFor(JNIEnv* env, jobject bitmap, const CanvasRenderingContext2D::PixelUse& use, void** pixels) {
#ifdef ANDROID_BITMAP_LOCK_PIXELS_RECT
  // Using the whole bitmap for writing gains nothing from a rectangle and takes the plain lock at
  // the end.
  if (!use.whole || !use.write) {
    // Clamps instead of casting, so an edge at 3000000000 becomes 2147483647 and not a negative
    // number.
    auto edge = [](int64_t v) {
      return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
    };
    AndroidBitmapRect rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    if (!use.whole) {
      // A negative width or height counts as 0, so the right and bottom edges never lie before the
      // left and top: x 10 with width 20 gives 10 to 30, with width -5 it gives 10 to 10.
      rect = AndroidBitmapRect{edge(use.x), edge(use.y), edge(use.x + std::max<int64_t>(use.width, 0)),
                               edge(use.y + std::max<int64_t>(use.height, 0))};
    }
    return AndroidBitmap_lockPixelsRect(env, bitmap, &rect,
                                        use.write ? ANDROID_BITMAP_LOCK_READ_WRITE : ANDROID_BITMAP_LOCK_READ, pixels);
  }
#endif
  (void)use;
  return AndroidBitmap_lockPixels(env, bitmap, pixels);
}

}  // namespace

// The caller must have seen a non-null _method(kRecreateBuffer), as neither the host nor the
// identifier is tested here.
bool CanvasRenderingContext2DAndroid::_makeHostBuffer(bool* outOfMemory) {
  using vantri::context2d::jniValue;
  const jvalue args[] = {jniValue(_width), jniValue(_height), jniValue(_defaultTextBaseline)};
  _env->CallVoidMethodA(_host, _method(kRecreateBuffer), args);
  if (outOfMemory == nullptr) return !_failed(kRecreateBuffer);
  *outOfMemory = false;
  if (_env->ExceptionCheck() && g_outOfMemoryError != nullptr) {
    // Looked at aside (no JNI call may see a pending exception): an OutOfMemoryError is the
    // caller's to answer, anything else pending again for the report.
    jthrowable thrown = _env->ExceptionOccurred();
    _env->ExceptionClear();
    if (thrown != nullptr) {
      *outOfMemory = _env->IsInstanceOf(thrown, g_outOfMemoryError);
      if (*outOfMemory) {
        rt_log(RT_LOG_WARN, kContext2DTag, "the host ran out of memory for a %fx%f buffer: dropped canvases go first",
               _width, _height);
      } else {
        // Pending again, so that _failed at the end finds, logs and clears it like any other.
        _env->Throw(thrown);
      }
      // DeleteLocalRef is one of the few JNI functions allowed while an exception is pending, so
      // it may follow the Throw.
      _env->DeleteLocalRef(thrown);
      // The exception is already cleared, so going on to _failed would report success.
      if (*outOfMemory) return false;
    }
  }
  return !_failed(kRecreateBuffer);
}

// On success `out` holds both a lock and a local reference, which the caller must release in that
// order. On failure `out` is left untouched.
bool CanvasRenderingContext2DAndroid::_lockBitmap(HostMethod m, const jvalue* args, LockedBitmap* out,
                                                  bool logFailures, const PixelUse& use) {
  jmethodID id = _method(m);
  if (id == nullptr) return false;
  jobject bitmap = _env->CallObjectMethodA(_host, id, args);
  if (_failed(m)) {
    if (bitmap != nullptr) _env->DeleteLocalRef(bitmap);
    return false;
  }
  if (bitmap == nullptr) return false;
  AndroidBitmapInfo info;
  // The lock is the last condition tried, so a bitmap refused for its size, format or stride was
  // never locked. The stride test multiplies in 64 bits: a width of 1073741824 times 4 would wrap
  // to 0 in 32 bits and pass with any stride.
  void* pixels = nullptr;
  if (AndroidBitmap_getInfo(_env, bitmap, &info) != ANDROID_BITMAP_RESULT_SUCCESS) {
    if (logFailures) rt_log(RT_LOG_ERROR, kContext2DTag, "AndroidBitmap_getInfo() failed ! error");
  } else if (info.width == 0 || info.height == 0 || info.format != ANDROID_BITMAP_FORMAT_RGBA_8888 ||
             static_cast<uint64_t>(info.stride) < static_cast<uint64_t>(info.width) * 4 ||
             lockFor(_env, bitmap, use, &pixels) != ANDROID_BITMAP_RESULT_SUCCESS) {
    if (logFailures) rt_log(RT_LOG_ERROR, kContext2DTag, "AndroidBitmap_lockPixels() failed ! error");
    // Whatever a failed lock may have stored is dropped, because the test below judges success by
    // this pointer alone.
    pixels = nullptr;
  }
  if (pixels == nullptr) {
    _env->DeleteLocalRef(bitmap);
    return false;
  }
  out->bitmap = bitmap;
  out->pixels = static_cast<uint8_t*>(pixels);
  out->width = info.width;
  out->height = info.height;
  out->stride = info.stride;
  return true;
}

uint8_t* CanvasRenderingContext2DAndroid::lockPixels(void** handle, uint32_t* width, uint32_t* height,
                                                     uint32_t* stride) {
  return lockPixelsFor(PixelUse(), handle, width, height, stride);
}

uint8_t* CanvasRenderingContext2DAndroid::lockPixelsFor(const PixelUse& use, void** handle, uint32_t* width,
                                                        uint32_t* height, uint32_t* stride) {
  LockedBitmap locked;
  // The result can be ignored: after a failure `locked` still has its defaults, so the caller gets
  // null pixels, a null handle and zero sizes, and unlockPixels refuses that handle. On success
  // the handle is a JNI local reference, to be given back on the same thread before the native
  // call returns to Java.
  _lockBitmap(kGetBitmap, nullptr, &locked, false, use);
  *handle = locked.bitmap;
  *width = locked.width;
  *height = locked.height;
  *stride = locked.stride;
  return locked.pixels;
}

bool CanvasRenderingContext2DAndroid::unlockPixels(void** handle) {
  if (handle == nullptr || *handle == nullptr) return false;
  auto bitmap = static_cast<jobject>(*handle);
  // The unlock needs the reference, so it comes before the delete. Nulling the handle afterwards
  // makes a second call with it return false instead of unlocking twice.
  AndroidBitmap_unlockPixels(_env, bitmap);
  _env->DeleteLocalRef(bitmap);
  *handle = nullptr;
  return true;
}
