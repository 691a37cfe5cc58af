/*
 * Adds three image-saving functions to the global object: one writes to a path the script names,
 * the other two to a new temporary file, either at once or on a pool thread. They share the same
 * steps: take the bytes and dimensions from the arguments, infer RGBA or RGB from the byte length,
 * then encode as PNG or JPEG. The asynchronous call splits its state in two: a SaveWork that the
 * pool thread fills in, and a SaveRequest that stays on the script thread and holds the options
 * object with its callbacks. Requests in flight are listed in the runtime's pendingSaves, so that
 * the engine's clean-up can let go of their options and cancel them.
 */
#include "js-bindings/rt-global/jsb_rt_global.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "filesystem/fsm_virtual_path.h"
#include "image/BitmapInfo.h"
#include "image/ImageCodec.h"
#include "runtime/vm/JSVM.h"
#include "runtime/work/WorkJob.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_jsb_global";
constexpr const char* kCountMessage = "Failed to execute 'window.%s': Least %d arguments required, but only %d present.";
constexpr const char* kObjectMessage = "Failed to execute 'window.%s': Value is not of type '%s'.";
constexpr const char* kTypeMessage = "Failed to execute 'window.%s': Value '%s' is not of type '%s'.";
constexpr const char* kNumberInvalidMessage = "Failed to execute 'window.%s': Value '%d' is invalid of argument '%s'.";
constexpr const char* kTextInvalidMessage = "Failed to execute 'window.%s': Value '%s' is invalid of argument '%s'.";
constexpr const char* kPlainMessage = "Failed to execute 'window.%s': %s";

// An argument message after the location line of the binding that found it.
void reportIn(const char* binding, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The text is cut at 1023 characters, so a long path or value in a message may be logged
// incomplete.
void reportIn(const char* binding, int line, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  SE_LOGE("jsb: ERROR: File %s: Line: %d, Function: %s\n", se::internal::baseName(__FILE__), line, binding);
  SE_LOGE("%s", text);
}
// A macro, so that __LINE__ is the line of the check that failed and not a line inside reportIn.
#define GLOBAL_REPORT(binding, ...) reportIn(binding, __LINE__, __VA_ARGS__)

// The bytes of a data argument with the backing store that keeps them alive.
struct PixelData {
  // The shared store keeps the memory valid even if the script drops its buffer; bytes points into
  // it and must not outlive this struct.
  std::shared_ptr<v8::BackingStore> store;
  const uint8_t* bytes = nullptr;
  uint64_t length = 0;
};

// An ArrayBuffer's whole contents; for a typed array its own bytes, or (wholeBuffer) the whole
// contents of its buffer. False for anything else.
bool dataOf(const se::ScriptValue& v, bool wholeBuffer, PixelData* out) {
  if (!v.isObject()) return false;
  v8::Local<v8::Object> o = v.toObject()->getV8Object();
  v8::Local<v8::ArrayBuffer> buffer;
  size_t offset = 0;
  size_t length = 0;
  if (o->IsArrayBuffer()) {
    buffer = o.As<v8::ArrayBuffer>();
    length = buffer->ByteLength();
  } else if (o->IsTypedArray()) {
    v8::Local<v8::TypedArray> view = o.As<v8::TypedArray>();
    v8::Local<v8::Value> whole = view->Buffer();
    // A typed array can also sit on a SharedArrayBuffer, which is refused here.
    if (!whole->IsArrayBuffer()) return false;
    buffer = whole.As<v8::ArrayBuffer>();
    // For a 4-byte view at offset 8 of a 16-byte buffer, wholeBuffer gives offset 0 and length 16,
    // otherwise offset 8 and length 4.
    offset = wholeBuffer ? 0 : view->ByteOffset();
    length = wholeBuffer ? buffer->ByteLength() : view->ByteLength();
  } else {
    return false;
  }
  out->store = buffer->GetBackingStore();
  const auto* base = static_cast<const uint8_t*>(out->store->Data());
  // The call still succeeds with length 0. layoutOf then refuses the data, because dimensions of
  // at least 1 need at least 3 bytes.
  if (base == nullptr || offset + length > out->store->ByteLength()) length = 0;  // detached
  out->bytes = base != nullptr ? base + offset : nullptr;
  out->length = length;
  return true;
}

// The pixel layout the byte length of a width x height picture says: RGBA first, then RGB.
bool layoutOf(uint64_t length, int32_t width, int32_t height, bool topDown, BitmapInfo* info) {
  // Both dimensions must already be checked as positive. The product times 4 then still fits in 64
  // bits, so the comparisons below cannot wrap.
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);  // below 2^62
  uint32_t format;
  uint64_t bytesPerPixel;
  // The length must match exactly: a 2 x 2 picture is RGBA at 16 bytes and RGB at 12, and a length
  // such as 14 is refused. Rows with padding therefore do not pass.
  if (length == pixels * 4) {
    format = PixelFormat::RGBA8888;
    bytesPerPixel = 4;
  } else if (length == pixels * 3) {
    format = PixelFormat::RGB888;
    bytesPerPixel = 3;
  } else {
    return false;
  }
  *info = BitmapInfo{0, format, static_cast<uint64_t>(height), 0, static_cast<uint64_t>(width) * bytesPerPixel,
                     static_cast<uint64_t>(width), topDown ? 1u : 0u};
  return true;
}

// A width or height: a number, truncated to 32 bits, at least 1.
bool dimensionOf(const char* binding, const char* name, const se::ScriptValue& v, const char* key, int32_t* out) {
  if (!v.isNumber()) {
    GLOBAL_REPORT(binding, kTypeMessage, name, key, "number");
    return false;
  }
  *out = v.toInt32();
  // A fraction such as 0.5 has become 0 by now and is refused. *out is written even on failure, so
  // callers must not use it then.
  if (*out < 1) {
    GLOBAL_REPORT(binding, kNumberInvalidMessage, name, *out, key);
    return false;
  }
  return true;
}

// What the temporary-file functions take from their options object, checked in their order.
struct TempSaveArgs {
  PixelData data;
  int32_t width = 0;
  int32_t height = 0;
  bool png = true;
  bool reverse = false;
};

// Stops at the first bad option and logs it. The callers then return without calling fail or
// complete, so an argument error shows up in the log alone.
bool tempSaveArgsOf(const char* binding, const char* name, const se::ValueArray& args, TempSaveArgs* out) {
  if (args.empty()) {
    GLOBAL_REPORT(binding, kCountMessage, name, 1, 0);
    return false;
  }
  if (!args[0].isObject()) {
    GLOBAL_REPORT(binding, kObjectMessage, name, "object");
    return false;
  }
  se::Object* options = args[0].toObject();
  se::ScriptValue v;
  options->getProperty("data", &v);
  // The whole buffer is taken, so for a view over part of a buffer it is the buffer's length that
  // must fit width and height.
  if (!dataOf(v, true, &out->data)) {
    GLOBAL_REPORT(binding, kTypeMessage, name, "data", "Uint8Array");
    return false;
  }
  options->getProperty("width", &v);
  if (!dimensionOf(binding, name, v, "width", &out->width)) return false;
  options->getProperty("height", &v);
  if (!dimensionOf(binding, name, v, "height", &out->height)) return false;
  options->getProperty("fileType", &v);
  if (!v.isString()) {
    GLOBAL_REPORT(binding, kTypeMessage, name, "fileType", "string");
    return false;
  }
  if (v.toString() != "jpg" && v.toString() != "png") {
    GLOBAL_REPORT(binding, kTextInvalidMessage, name, v.toString().c_str(), "fileType");
    return false;
  }
  out->png = v.toString() == "png";
  options->getProperty("reverse", &v);
  // reverse is optional: a missing or non-boolean value counts as false.
  out->reverse = v.isBoolean() && v.toBoolean();
  return true;
}

// One saveImageTemp call in flight. The work's state is shared with the pool thread; the
// request itself is touched on the script thread only.
struct SaveWork {
  // Until encodeSave runs, info carries just width, height and topDown; layoutOf then fills in the
  // rest.
  BitmapInfo info{};
  bool png = true;
  std::string path;
  PixelData data;  // its backing store keeps the bytes until the request is freed
  // Empty means success. The pool thread writes it, and finishSave reads it once the work has
  // ended.
  std::string error;
};
// Owned by finishSave once the job is queued; if queueing fails, saveImageTemp deletes it itself.
struct SaveRequest {
  se::Object* options = nullptr;  // retained and rooted; null once the engine's clean-up let go
  WorkJob* job = nullptr;
  std::shared_ptr<SaveWork> work;
};
struct PendingSaves {
  // These pointers do not own the requests. finishSave takes its entry out before the request is
  // freed, except after the engine's clean-up, when the list is already gone.
  std::deque<SaveRequest*> requests;
};

// Pool thread.
void encodeSave(SaveWork& w) {
  // The width, height and topDown arguments are copied before the call, so layoutOf can overwrite
  // the same info. The dimensions came from 32-bit values, so the casts lose nothing. A wrong
  // length is found here and reaches the script through fail, whereas saveImageTempSync finds it
  // during the call.
  if (!layoutOf(w.data.length, static_cast<int32_t>(w.info.width), static_cast<int32_t>(w.info.height),
                w.info.topDown != 0, &w.info)) {
    rt_log(RT_LOG_ERROR, kTag, "invalid data");
    w.error = "invalid data";
    return;
  }
  const int format = w.png ? ImageCodec::kFormatPNG : ImageCodec::kFormatJPEG;
  std::unique_ptr<ImageCodec::Encoder> encoder = ImageCodec::createEncoder(format);
  if (!encoder) {
    rt_log(RT_LOG_ERROR, kTag, "not support encoder, image format: %d", format);
    w.error = "not support fileType";
    return;
  }
  const int code = encoder->encodeToFile(w.info, w.data.bytes, w.path);
  if (code != ImageCodec::kEncodeOk) {
    rt_log(RT_LOG_ERROR, kTag, "encode failed, error code: %d", code);
    w.error = "encode failed";
  }
}

// Calls options[name](result) with no this, when it is a function.
void callOption(se::Object* options, const char* name, se::Object* result) {
  // A missing or non-callable option is skipped silently, so a script may supply any subset of the
  // callbacks.
  se::ScriptValue fn;
  if (options->getProperty(name, &fn) && fn.isObject() && fn.toObject()->isCallable()) {
    fn.toObject()->call(se::ValueArray{se::ScriptValue(result)}, nullptr);
  }
}

// success (or fail) and complete with one result object.
void deliverSave(se::Object* options, bool succeeded, const std::string& tempFilePath, const std::string& errMsg) {
  // Both callbacks receive the same object, so a change made in success or fail is visible in
  // complete. On failure tempFilePath is an empty string.
  se::ScopedObject result(se::Object::newPlainObject());
  result->setProperty("tempFilePath", se::ScriptValue(tempFilePath));
  result->setProperty("errMsg", se::ScriptValue(errMsg));
  callOption(options, succeeded ? "success" : "fail", result.get());
  callOption(options, "complete", result.get());
}

// Undoes the root and retain made in saveImageTemp, so it must run once per request. The null it
// leaves behind tells finishSave that the engine was cleaned up.
void releaseOptions(SaveRequest* r) {
  r->options->unroot();
  r->options->release();
  r->options = nullptr;
}

// Script thread, after the work (or its cancellation).
void finishSave(JSVM::Runtime* rt, SaveRequest* raw, int status) {
  // Takes ownership, so the request is freed on each way out, including the early return below.
  std::unique_ptr<SaveRequest> r(raw);
  SaveWork& w = *r->work;
  // UV_ECANCELED is itself negative, so it has to be tested before the general case. A status of 0
  // keeps whatever error encodeSave left.
  if (status == UV_ECANCELED) {
    w.error = "cancelled";
  } else if (status < 0) {
    w.error = "unknown error";
  }
  // This return comes before the first use of rt, so nothing of the runtime is touched after the
  // clean-up.
  if (r->options == nullptr) return;  // the engine was cleaned up: nobody to tell
  // This runs from the event loop and not from a script call, so it opens its own scope for the
  // handles made while calling back.
  v8::HandleScope scope(r->options->getEngine()->getIsolate());
  const bool succeeded = w.error.empty();
  std::string shown;
  // The script is shown the virtual path; the real path stays in the work.
  if (succeeded && rt->fsm != nullptr) shown = _to_virtual_path(w.path, *rt->fsm).str();
  se::Object* options = r->options;
  options->retain();  // the callbacks may not free it under us
  deliverSave(options, succeeded, shown, succeeded ? std::string("ok") : w.error);
  options->release();
  releaseOptions(r.get());
  if (auto* pending = static_cast<PendingSaves*>(rt->pendingSaves)) {
    auto& q = pending->requests;
    q.erase(std::remove(q.begin(), q.end(), r.get()), q.end());
  }
}

bool _jsb_global_save_image_data(se::State& s) {
  static const char* const kName = "saveImageData";
  const char* binding = __FUNCTION__;
  // False is set up front, so each failed check below just logs its reason and returns true, and
  // the script reads false.
  s.returnValue().setBoolean(false);
  const auto& args = s.args();
  if (args.size() < 4) {
    GLOBAL_REPORT(binding, kCountMessage, kName, 4, static_cast<int>(args.size()));
    return true;
  }
  PixelData data;
  if (!dataOf(args[0], false, &data)) {
    GLOBAL_REPORT(binding, kTypeMessage, kName, "data", "ArrayBuffer");
    return true;
  }
  int32_t width = 0;
  int32_t height = 0;
  if (!dimensionOf(binding, kName, args[1], "width", &width) || !dimensionOf(binding, kName, args[2], "height", &height)) {
    return true;
  }
  BitmapInfo info{};
  if (!layoutOf(data.length, width, height, true, &info)) {
    GLOBAL_REPORT(binding, kPlainMessage, kName, "invalid data");
    return true;
  }
  if (!args[3].isString()) {
    GLOBAL_REPORT(binding, kTypeMessage, kName, "filePath", "string");
    return true;
  }
  const std::string& filePath = args[3].toString();
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr || rt->fsm == nullptr) {
    GLOBAL_REPORT(binding, kPlainMessage, kName, FileSystemManager::GetErrorMessage(FileSystemManager::FSM_ERROR_UNKNOWN).c_str());
    return true;
  }
  // Confined to the user-data and temporary directories, as every script write is.
  int error = 0;
  const Path path = _get_write_path(filePath, *rt->fsm, &error);
  // An empty path without an error is treated as not found.
  if (error == 0 && path.empty()) error = FileSystemManager::FSM_ERROR_NOT_FOUND;
  if (error != 0) {
    GLOBAL_REPORT(binding, kPlainMessage, kName, FileSystemManager::GetErrorMessage(error).c_str());
    return true;
  }
  std::string extension = path.extension().str();
  // Lower-casing makes shot.JPG count as .jpg. The unsigned char parameter matters because tolower
  // is undefined for negative values, which bytes above 127 may be in a plain char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The format follows from the file name alone; a name with no extension or another one is
  // refused before anything is encoded.
  int format;
  if (extension == ".jpeg" || extension == ".jpg") {
    format = ImageCodec::kFormatJPEG;
  } else if (extension == ".png") {
    format = ImageCodec::kFormatPNG;
  } else {
    GLOBAL_REPORT(binding, kTextInvalidMessage, kName, filePath.c_str(), "filePath");
    return true;
  }
  std::unique_ptr<ImageCodec::Encoder> encoder = ImageCodec::createEncoder(format);
  if (!encoder) {
    GLOBAL_REPORT(binding, kPlainMessage, kName, "invalid encoder");
    return true;
  }
  // Encoded in memory, then written by the file-system manager: no link below the roots is
  // followed, the file is replaced whole, and the storage limit counts.
  std::vector<uint8_t> bytes;
  const int code = encoder->encodeToMemory(info, data.bytes, bytes);
  if (code != ImageCodec::kEncodeOk) {
    rt_log(RT_LOG_ERROR, kTag, "encode failed, error code: %d", code);
    return true;
  }
  const FileSystemManager::FSM_ERROR_CODE written = rt->fsm->writeFile(path, bytes.data(), bytes.size());
  if (written != FileSystemManager::FSM_OK) {
    GLOBAL_REPORT(binding, kPlainMessage, kName, FileSystemManager::GetErrorMessage(written).c_str());
    return true;
  }
  // Reached only after the manager has accepted the write, so true means that both encoding and
  // writing succeeded.
  s.returnValue().setBoolean(true);
  return true;
}
SE_BIND_FUNC(_jsb_global_save_image_data)

bool _jsb_global_save_image_temp(se::State& s) {
  static const char* const kName = "saveImageTemp";
  TempSaveArgs a;
  if (!tempSaveArgsOf(__FUNCTION__, kName, s.args(), &a)) return true;
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  auto* pending = rt != nullptr ? static_cast<PendingSaves*>(rt->pendingSaves) : nullptr;
  se::Object* options = s.args()[0].toObject();
  auto work = std::make_shared<SaveWork>();
  work->info.width = static_cast<uint64_t>(a.width);
  work->info.height = static_cast<uint64_t>(a.height);
  // topDown is the opposite of reverse: by default the first row of the data is the top of the
  // picture.
  work->info.topDown = a.reverse ? 0 : 1;
  work->png = a.png;
  if (rt != nullptr && rt->fsm != nullptr) work->path = _new_temp_file_path(*rt->fsm, a.png ? ".png" : ".jpg").str();
  work->data = std::move(a.data);
  auto* request = new SaveRequest;
  request->work = work;
  if (pending != nullptr) {
    // The job's lambda holds its own reference to the work and does not touch the request. The
    // request is completed after queue returns, which relies on finishSave running later on this
    // same thread.
    request->job = WorkJob::queue(
        WorkJob::currentLoop(), [work] { encodeSave(*work); },
        [rt, request](int status) { finishSave(rt, request, status); });
  }
  // Covers a missing runtime, a runtime without a pending list (as after clean-up) and a queue
  // call that gave no job. The options are not yet rooted or retained, so there is nothing to
  // undo.
  if (request->job == nullptr) {
    // Nothing will run: the game still learns of it, at once.
    delete request;
    deliverSave(options, false, std::string(), "unknown error");
    return true;
  }
  // The options must outlive this call because their callbacks run later; releaseOptions gives
  // back both holds. pending cannot be null here, since a job is queued only when it exists.
  options->root();
  options->retain();
  request->options = options;
  pending->requests.push_back(request);
  return true;
}
SE_BIND_FUNC(_jsb_global_save_image_temp)

bool _jsb_global_save_image_temp_sync(se::State& s) {
  static const char* const kName = "saveImageTempSync";
  const char* binding = __FUNCTION__;
  // The empty string is the failure result; it is replaced only once the file has been encoded.
  s.returnValue().setString(std::string());
  TempSaveArgs a;
  if (!tempSaveArgsOf(binding, kName, s.args(), &a)) return true;
  BitmapInfo info{};
  // The length is checked before a temporary path is requested, so bad data ends the call without
  // one.
  if (!layoutOf(a.data.length, a.width, a.height, !a.reverse, &info)) {
    GLOBAL_REPORT(binding, kPlainMessage, kName, "invalid data");
    return true;
  }
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (rt == nullptr || rt->fsm == nullptr) return true;
  const Path path = _new_temp_file_path(*rt->fsm, a.png ? ".png" : ".jpg");
  const int format = a.png ? ImageCodec::kFormatPNG : ImageCodec::kFormatJPEG;
  std::unique_ptr<ImageCodec::Encoder> encoder = ImageCodec::createEncoder(format);
  if (!encoder) {
    rt_log(RT_LOG_ERROR, kTag, "not support encoder, image format: %d", format);
    return true;
  }
  const int code = encoder->encodeToFile(info, a.data.bytes, path.str());
  if (code != ImageCodec::kEncodeOk) {
    rt_log(RT_LOG_ERROR, kTag, "encode failed, error code: %d", code);
    return true;
  }
  s.returnValue().setString(_to_virtual_path(path.str(), *rt->fsm).str());
  return true;
}
SE_BIND_FUNC(_jsb_global_save_image_temp_sync)

}  // namespace

void jsb_rt_register_global(se::ScriptEngine* engine, se::Object* global) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || global == nullptr || rt == nullptr) return;
  global->defineFunction("saveImageData", SE_FN(_jsb_global_save_image_data));
  global->defineFunction("saveImageTemp", SE_FN(_jsb_global_save_image_temp));
  global->defineFunction("saveImageTempSync", SE_FN(_jsb_global_save_image_temp_sync));
  // An existing list is kept, so registering again does not drop requests in flight.
  if (rt->pendingSaves == nullptr) rt->pendingSaves = new PendingSaves;
  // The options go with the engine; what has not started is cancelled, what runs finishes
  // later and is freed without a callback. The bytes stay with the request either way.
  engine->addPreCleanupHook([rt] {
    auto* pending = static_cast<PendingSaves*>(rt->pendingSaves);
    // With a second registration there are two hooks; the later one finds null and does nothing.
    if (pending == nullptr) return;
    // Cleared first, so a saveImageTemp call made from here on finds no list and reports failure
    // instead of queueing.
    rt->pendingSaves = nullptr;
    for (SaveRequest* r : pending->requests) {
      // The options go before the cancel, so that finishSave finds null and returns without
      // calling the script. The request is not used after cancel, as finishSave is what frees it.
      releaseOptions(r);
      r->job->cancel();
    }
    // Deletes the list alone; the requests it pointed to are still freed one by one in finishSave.
    delete pending;
  });
}
