/*
 * Ties a transfer client to its Java host object: calls go out through a global reference, and
 * reports come back by a registry number. The constructor registers the route, the owner then
 * supplies the host object, and release ends both before the link is destroyed. The report
 * builders fill a TransferReport and hand it to post, which finds the route and sends the message
 * to the game system.
 */
#include "android/TransferHostLink.h"

#include <memory>
#include <utility>

#include "android/module/DeviceModule.h"
#include "network/TransferReport.h"
#include "runtime/game/GameSystem.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/HandleRegistry.h"

TransferHostLink::TransferHostLink(GameSystem* gameSystem, uint16_t what) : _route{gameSystem, what} {
  // The registry is given the address of _route, so the link must stay in place while registered.
  _handle = routes().add(&_route);
}

TransferHostLink::~TransferHostLink() {
  removeRoute();
}

void TransferHostLink::removeRoute() {
  // Zero marks a removed route, so the destructor can run after release without removing it twice.
  if (_handle == 0) return;
  routes().remove(_handle);  // waits for a report in progress; none reaches this client after it
  _handle = 0;
}

std::vector<std::string> TransferHostLink::pairsOf(const std::map<std::string, std::string>& fields) {
  std::vector<std::string> pairs;
  pairs.reserve(fields.size() * 2);
  for (const auto& f : fields) {
    pairs.push_back(f.first);
    pairs.push_back(f.second);
  }
  return pairs;
}

void TransferHostLink::callWithText(JNIEnv* env, const JniMethod& method, const std::string& text) const {
  if (env == nullptr || _host == nullptr || !method) return;
  jstring jtext = std_string_to_jstring(env, text);
  method.callVoid(env, _host, jtext);
  env->DeleteLocalRef(jtext);
}

void TransferHostLink::release(JNIEnv* env, const JniMethod& method) {
  // Comes before the Java call so that reports caused by the cancellation are already dropped. It
  // also runs when there is no host object.
  removeRoute();
  if (env == nullptr || _host == nullptr) return;
  method.callVoid(env, _host);
  env->DeleteGlobalRef(_host);
  _host = nullptr;
}

bool TransferHostLink::post(jlong handle, uint16_t what, uint16_t kind, uint32_t arg2, uint64_t arg3,
                            TransferReport* report) {
  // Takes ownership before the first return, so a report that is not posted is deleted here.
  std::unique_ptr<TransferReport> owned(report);
  if (handle <= 0) return false;
  bool final = kind == TransferReport::kFailure || kind == TransferReport::kSuccess;
  bool posted = false;
  routes().with(static_cast<uint64_t>(handle), [&](Route& route) {
    if (route.what != what || route.gameSystem == nullptr) return;
    if (!final && !device_module::gateOpen(route.gameSystem)) return;
    Message msg(what, kind, arg2, arg3);
    msg.obj = std::move(owned);
    // Posted inside the callback, because removing the route waits for it: the client cannot let
    // go halfway through.
    route.gameSystem->postMessage(1, std::move(msg));
    posted = true;
  });
  return posted;
}

void TransferHostLink::reportHeaders(jlong handle, uint16_t what, std::string identifier,
                                     const std::vector<std::string>& lines) {
  auto* r = new TransferReport();
  r->identifier = std::move(identifier);
  r->headers = transferJoinLines(lines);
  post(handle, what, TransferReport::kHeaders, 0, 0, r);
}

void TransferHostLink::reportProgress(jlong handle, uint16_t what, std::string identifier, int32_t done,
                                      int64_t expected) {
  auto* r = new TransferReport();
  r->identifier = std::move(identifier);
  // The casts keep the bits: an expected size of -1 travels as 18446744073709551615 and turns back
  // into -1 when cast to int64_t.
  post(handle, what, TransferReport::kProgress, static_cast<uint32_t>(done), static_cast<uint64_t>(expected), r);
}

void TransferHostLink::reportFailure(jlong handle, uint16_t what, std::string identifier, int32_t status,
                                     std::string message) {
  auto* r = new TransferReport();
  r->identifier = std::move(identifier);
  r->message = std::move(message);
  post(handle, what, TransferReport::kFailure, static_cast<uint32_t>(status), 0, r);
}

void TransferHostLink::reportSuccess(jlong handle, uint16_t what, TransferReport* report, std::string identifier,
                                     int32_t status, const std::vector<std::string>& lines) {
  // Written to before post takes it over, so report must not be null.
  report->identifier = std::move(identifier);
  report->headers = transferJoinLines(lines);
  post(handle, what, TransferReport::kSuccess, static_cast<uint32_t>(status), 0, report);
}

size_t TransferHostLink::liveCount() {
  return routes().size();
}

HandleRegistry<TransferHostLink::Route>& TransferHostLink::routes() {
  static auto* r = new HandleRegistry<Route>();  // lives to exit: the host may report late
  return *r;
}
