/*
 * Turns canvas pixels into image files or data URLs for script, either within the call or later
 * through a callback. toTempFilePathSync and toDataURL finish before they return. _toTempFilePath
 * takes a ticket, captures the pixels and posts the outcome as a kCanvasExport message, which ends
 * in jsb_rt_canvas_export_deliver. Captures and pool jobs may finish in another order than they
 * were asked for, so the ExportOrder record behind rt->canvasExports holds early results back. The
 * record lives from jsb_rt_canvas_export_begin to jsb_rt_canvas_export_end; without one, results
 * are passed on as they come.
 */
#include "js-bindings/rt-canvas/jsb_rt_canvas_export.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "canvas/CanvasExport.h"
#include "canvas/CanvasRenderingContext2D.h"
#include "graphics/GraphicContext.h"
#include "graphics/WebGLContext.h"
#include "js-bindings/jsb_rt_device_module.h"
#include "js-bindings/rt-canvas/Canvas.h"
#include "runtime/game/GameSystem.h"
#include "runtime/message/MessageIds.h"
#include "runtime/vm/JSVM.h"
#include "runtime/work/WorkJob.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "scripting/utils/data_url.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr float kDefaultDataURLQuality = 0.92f;

// The results a runtime still owes its script, by ticket in the order of the calls, and those
// that came early.
struct ExportOrder {
  // The front is the next result the script may see; nothing behind it is delivered first.
  std::deque<uint64_t> owed;
  // Keyed by ticket: the result code and the path, kept until the ticket reaches the front of
  // `owed`.
  std::unordered_map<uint64_t, std::pair<int32_t, std::string>> held;
};

// Process-wide, so that a ticket of an earlier engine is never taken for a new one's.
std::atomic<uint64_t> g_nextTicket{1};

// Adds a ticket to the runtime's queue and returns it. Without a record it returns 0, which the
// counter does not start from, and delivery then passes the result on without ordering it.
uint64_t takeTicket(JSVM::Runtime* rt) {
  auto* order = rt != nullptr ? static_cast<ExportOrder*>(rt->canvasExports) : nullptr;
  if (order == nullptr) return 0;
  const uint64_t ticket = g_nextTicket.fetch_add(1, std::memory_order_relaxed);
  order->owed.push_back(ticket);
  return ticket;
}

void callOnToTempFilePath(se::Object* runtime, int32_t code, const std::string& path) {
  se::Object* result = jsb_rt_canvas_export_result(code, path);
  jsb_device::callRuntime(runtime, "_onToTempFilePath", {se::ScriptValue(result)});
  // Drops the creation reference that jsb_rt_canvas_export_result handed over.
  result->release();
}

// The options of _toTempFilePath and toTempFilePathSync over the canvas's defaults: numbers
// only where numbers are given, JPEG only for the exact fileType "jpg".
TempFileOptions optionsOf(const se::ValueArray& args, const Canvas& canvas) {
  TempFileOptions o = TempFileOptions::forCanvas(canvas.getWidth(), canvas.getHeight());
  if (args.empty() || !args[0].isObject()) return o;
  se::Object* given = args[0].toObject();
  static const struct {
    const char* name;
    uint32_t TempFileOptions::*field;
  } kFields[] = {
      {"x", &TempFileOptions::x},
      {"y", &TempFileOptions::y},
      {"width", &TempFileOptions::width},
      {"height", &TempFileOptions::height},
      {"destWidth", &TempFileOptions::destWidth},
      {"destHeight", &TempFileOptions::destHeight},
  };
  se::ScriptValue v;
  for (const auto& f : kFields) {
    // A property that is missing or not a number leaves the canvas default in its field, so
    // {width: 50} changes the width alone.
    if (given->getProperty(f.name, &v) && v.isNumber()) o.*f.field = v.toUint32();
  }
  if (given->getProperty("quality", &v) && v.isNumber()) o.quality = v.toFloat();
  if (given->getProperty("fileType", &v) && v.isString() && v.toString() == "jpg") o.format = ImageCodec::kFormatJPEG;
  return o;
}

// The game's WebGL context when the canvas is bound to WebGL, else null.
WebGLContext* webglOf(const Canvas& canvas, JSVM::Runtime* rt) {
  if (!canvas.isWebGLBound() || rt == nullptr || rt->gameSystem() == nullptr) return nullptr;
  GraphicContext* gc = rt->gameSystem()->graphicContext();
  return gc != nullptr ? gc->getWebGLContext() : nullptr;
}

// The result reaches _onToTempFilePath on the game thread, through the dispatcher.
void postResult(GameSystem* gs, uint64_t ticket, int32_t code, std::string path) {
  if (gs == nullptr) return;
  // The code travels as unsigned and is cast back on delivery, so a negative one survives: -1 goes
  // as 4294967295 and comes back as -1.
  Message m(message_id::kCanvasExport, 0, static_cast<uint32_t>(code), ticket);
  // The path is sent only with success, so callers may pass whatever path they have alongside an
  // error code.
  if (code == kExportOk) m.str = std::move(path);
  gs->postMessage(1, std::move(m));
}

// A captured WebGL rectangle (bottom-up rows with their own description) into a new file:
// the encoder's code, the file's path in *path.
int32_t encodeCapture(const TempFileOptions& o, const std::string& tempDir, BitmapInfo& info,
                      const unsigned char* pixels, std::string* path) {
  // A capture that yielded no pixels arrives as null and is reported as a WebGL error before any
  // encoder or file name is made.
  if (pixels == nullptr) return kExportWebGLError;
  std::unique_ptr<ImageCodec::Encoder> encoder = canvas_export_encoder(o, kCanvasExportTag);
  if (!encoder) return kExportEncoderError;
  *path = canvas_export_temp_file(tempDir, o.format);
  return encoder->encodeToFile(info, pixels, *path);
}

// Asks for a capture and posts its result from the callback. The callback holds copies of all it
// needs and no reference to the canvas, since it may run after this function has returned.
void exportWebGL(Canvas& canvas, WebGLContext* webgl, GameSystem* gs, uint64_t ticket, const TempFileOptions& o) {
  const std::string tempDir = gs->env().tempDir;
  // Script measures y from the top, the capture from the bottom. On a canvas 600 high, a rectangle
  // at y 100 with height 200 starts at 600 - 100 - 200 = 300.
  const auto y = static_cast<uint32_t>(canvas.getHeight() - o.y - o.height);
  const bool taken = webgl->requestCapture(o.x, y, o.width, o.height, 0,
                                           [gs, ticket, o, tempDir](void*, BitmapInfo& info, unsigned char* pixels) {
                                             std::string path;
                                             const int32_t code = encodeCapture(o, tempDir, info, pixels, &path);
                                             postResult(gs, ticket, code, canvas_export_script_path(tempDir, path));
                                           });
  // A refused capture must still answer its ticket, or every later result would wait behind it.
  if (!taken) postResult(gs, ticket, kExportWebGLError, std::string());
}

// The 2D rectangle from a private copy of the pixels, encoded on the work pool.
void export2D(Canvas& canvas, GameSystem* gs, uint64_t ticket, const TempFileOptions& o) {
  struct Copy {
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0, stride = 0;
    int32_t code = kExportNotScreenData;
    std::string path;
  };
  // Shared by the work and completion callbacks, so the pixels live until the last of them is
  // gone. The lock below is released before the job is queued, so the script can draw on while the
  // copy is encoded.
  auto copy = std::make_shared<Copy>();
  {
    CanvasRenderingContext2D::PixelLock lock(canvas.getContext2D(), CanvasRenderingContext2D::PixelUse::reading());
    if (lock.pixels != nullptr) {
      // Whole rows are copied, padding included: 600 rows of stride 3200 make 1920000 bytes. The
      // cast comes before the multiplication so that the product is computed as size_t.
      copy->pixels.assign(lock.pixels, lock.pixels + static_cast<size_t>(lock.height) * lock.stride);
      copy->width = lock.width;
      copy->height = lock.height;
      copy->stride = lock.stride;
    }
  }
  const std::string tempDir = gs->env().tempDir;
  WorkJob* job = WorkJob::queue(
      WorkJob::currentLoop(),
      [copy, o, tempDir] {
        // With nothing copied, the code keeps its initial kExportNotScreenData and no file name is
        // taken.
        if (copy->pixels.empty()) return;
        copy->path = canvas_export_temp_file(tempDir, o.format);
        copy->code =
            canvas_export_rect_to_file(copy->pixels.data(), copy->width, copy->height, copy->stride, o, copy->path);
      },
      [copy, gs, ticket, tempDir](int status) {
        // A negative status means the job did not complete normally, so it overrides the code left
        // in the copy.
        if (status < 0) copy->code = kExportEncoderError;
        postResult(gs, ticket, copy->code, canvas_export_script_path(tempDir, copy->path));
      });
  if (job == nullptr) {
    rt_log(RT_LOG_ERROR, kCanvasExportTag, "toTempFilePath queue work failed");
    postResult(gs, ticket, kExportEncoderError, std::string());
  }
}

bool _jsb_canvas_to_temp_file_path(se::State& s) {
  auto* canvas = s.nativeThisAs<Canvas>();
  if (canvas == nullptr) return true;  // a canvas made with `new`: nothing to export
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  GameSystem* gs = rt != nullptr ? rt->gameSystem() : nullptr;
  const TempFileOptions o = optionsOf(s.args(), *canvas);
  if (!o.validFor(canvas->getWidth(), canvas->getHeight())) {
    // Reported directly and without a ticket, so this callback does not wait for exports still in
    // progress.
    callOnToTempFilePath(jsb_device::runtimeObjectOf(s), kExportInvalidParams, std::string());
    return false;
  }
  if (gs == nullptr) return true;
  // Taken only after the early returns: a ticket that never gets a result would block those after
  // it.
  const uint64_t ticket = takeTicket(rt);
  if (canvas->isWebGLBound()) {
    WebGLContext* webgl = webglOf(*canvas, rt);
    if (webgl == nullptr) {
      postResult(gs, ticket, kExportWebGLError, std::string());  // no WebGL context could be made
    } else {
      exportWebGL(*canvas, webgl, gs, ticket, o);
    }
    return true;
  }
  export2D(*canvas, gs, ticket, o);
  return true;
}
SE_BIND_FUNC(_jsb_canvas_to_temp_file_path)

bool _jsb_canvas_to_temp_file_path_sync(se::State& s) {
  auto* canvas = s.nativeThisAs<Canvas>();
  if (canvas == nullptr) return true;
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  GameSystem* gs = rt != nullptr ? rt->gameSystem() : nullptr;
  const TempFileOptions o = optionsOf(s.args(), *canvas);
  if (!o.validFor(canvas->getWidth(), canvas->getHeight())) return false;
  if (gs == nullptr) return true;
  const std::string& tempDir = gs->env().tempDir;
  if (canvas->isWebGLBound()) {
    WebGLContext* webgl = webglOf(*canvas, rt);
    if (webgl == nullptr) return true;
    std::string path;
    // Starts as a failure, so the call succeeds only if the capture callback ran and the encoder
    // said so. The callback writes to locals by reference and therefore has to run before
    // capturePixels returns.
    int32_t code = kExportWebGLError;
    webgl->capturePixels(
        o.x, static_cast<uint32_t>(canvas->getHeight() - o.y - o.height), o.width, o.height,
        [&](void*, BitmapInfo& info, unsigned char* pixels) { code = encodeCapture(o, tempDir, info, pixels, &path); },
        0);
    if (code == kExportOk) s.returnValue().setString(canvas_export_script_path(tempDir, path));
    return true;
  }
  const std::string path = canvas_export_temp_file(tempDir, o.format);
  int32_t code;
  {
    // The scope keeps the pixels locked just for the encoding, which reads them in place; no copy
    // is needed because the script is waiting.
    CanvasRenderingContext2D::PixelLock lock(canvas->getContext2D(), CanvasRenderingContext2D::PixelUse::reading());
    code = canvas_export_rect_to_file(lock.pixels, lock.width, lock.height, lock.stride, o, path);
  }
  if (code != kExportOk) return false;
  s.returnValue().setString(canvas_export_script_path(tempDir, path));
  return true;
}
SE_BIND_FUNC(_jsb_canvas_to_temp_file_path_sync)

bool _jsb_canvas_to_data_url(se::State& s) {
  auto* canvas = s.nativeThisAs<Canvas>();
  if (canvas == nullptr) return true;
  const auto& args = s.args();
  std::string type = "image/png";
  // Only the exact string "image/jpeg" selects JPEG; anything else becomes PNG. The same `type`
  // later labels the data URL, so label and encoding agree.
  if (!args.empty() && args[0].isString() && args[0].toString() == "image/jpeg") type = "image/jpeg";
  float quality = kDefaultDataURLQuality;
  // A quality outside 0 to 1 is ignored, not clamped: 1.5 gives 0.92. NaN fails both comparisons
  // and gives 0.92 too.
  if (args.size() > 1 && args[1].isNumber() && args[1].toNumber() >= 0 && args[1].toNumber() <= 1) {
    quality = args[1].toFloat();
  }
  TempFileOptions o = TempFileOptions::forCanvas(canvas->getWidth(), canvas->getHeight());
  o.quality = quality;
  o.format = type == "image/jpeg" ? ImageCodec::kFormatJPEG : ImageCodec::kFormatPNG;
  std::vector<uint8_t> bytes;
  if (canvas->isWebGLBound()) {
    WebGLContext* webgl = webglOf(*canvas, JSVM::Runtime::fromEngine(s.engine()));
    if (webgl == nullptr) return true;
    int32_t code = kExportWebGLError;
    webgl->capturePixels(
        0, 0, o.width, o.height,
        [&](void*, BitmapInfo& info, unsigned char* pixels) {
          // Leaves `code` at its initial error, so no data URL is returned.
          if (pixels == nullptr) return;
          std::unique_ptr<ImageCodec::Encoder> encoder = canvas_export_encoder(o, kCanvasExportTag);
          if (encoder) code = encoder->encodeToMemory(info, pixels, bytes);
        },
        0);
    if (code == kExportOk) s.returnValue().setString(make_base64_data_url(type, bytes));
    return true;
  }
  int32_t code;
  {
    CanvasRenderingContext2D::PixelLock lock(canvas->getContext2D(), CanvasRenderingContext2D::PixelUse::reading());
    if (lock.pixels == nullptr) return false;
    code = canvas_export_rect_to_memory(lock.pixels, lock.width, lock.height, lock.stride, o, bytes);
  }
  if (code != kExportOk) return false;
  s.returnValue().setString(make_base64_data_url(type, bytes));
  return true;
}
SE_BIND_FUNC(_jsb_canvas_to_data_url)

}  // namespace

// Builds an object with either tempFilePath or errMsg, never both. The caller owns the reference
// and must release it.
se::Object* jsb_rt_canvas_export_result(int32_t code, const std::string& path) {
  se::Object* result = se::Object::newPlainObject();
  if (code == kExportOk) {
    result->setProperty("tempFilePath", se::ScriptValue(path));
  } else {
    result->setProperty("errMsg", se::ScriptValue(canvas_export_error_text(code)));
  }
  return result;
}

void jsb_rt_canvas_export_begin(void** record) {
  // An existing record is kept, so a second call does not lose the tickets already owed.
  if (*record == nullptr) *record = new ExportOrder;
}

void jsb_rt_canvas_export_end(void** record) {
  // Results still held are dropped with the record. Clearing the pointer lets a later begin make a
  // fresh one.
  delete static_cast<ExportOrder*>(*record);
  *record = nullptr;
}

// Files a result under its ticket, then delivers from the front of the queue as far as results are
// there. With 5, 6 and 7 owed, the arrival of 6 delivers nothing; when 5 arrives, 5 and 6 go out
// in that order and 7 stays owed.
void jsb_rt_canvas_export_deliver(void* record, se::Object* runtime, const Message& m) {
  auto* order = static_cast<ExportOrder*>(record);
  const auto code = static_cast<int32_t>(m.arg2);
  const uint64_t ticket = m.arg3;
  if (ticket == 0 || order == nullptr) return callOnToTempFilePath(runtime, code, m.str);
  // Also drops a second result for a ticket that has already been delivered.
  if (std::find(order->owed.begin(), order->owed.end(), ticket) == order->owed.end()) return;  // not ours
  order->held[ticket] = {code, m.str};
  // The script may export again from its callback: the queue is read afresh each time.
  while (!order->owed.empty()) {
    auto it = order->held.find(order->owed.front());
    if (it == order->held.end()) break;
    // Moved out and removed from both containers before the script runs, so an export started in
    // the callback finds the queue consistent and this result cannot go out twice.
    std::pair<int32_t, std::string> r = std::move(it->second);
    order->held.erase(it);
    order->owed.pop_front();
    callOnToTempFilePath(runtime, r.first, r.second);
  }
}

// jsb_rt_register_canvas calls this while it is still defining the class, before install().
void jsb_rt_canvas_define_export(se::ScriptClass* cls) {
  cls->defineFunction("_toTempFilePath", SE_FN(_jsb_canvas_to_temp_file_path));
  cls->defineFunction("toTempFilePathSync", SE_FN(_jsb_canvas_to_temp_file_path_sync));
  cls->defineFunction("toDataURL", SE_FN(_jsb_canvas_to_data_url));
}
