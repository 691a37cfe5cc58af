// What a download or an upload client shares with its host object (DownloadClientJNI,
// UploadClientJNI): the number the host object gets in place of the client's address, the
// object's global reference, the two calls both host classes have, and the natives' post of a
// report to the game thread.
//   TransferHostLink link(gameSystem, message_id::kDownload);     // a route in the registry
//   jobject local = env->NewObject(cls, ctor, ..., static_cast<jlong>(link.handle()), ...);
//   link.setHost(env->NewGlobalRef(local));
//   link.callWithText(env, g_methods[kAbort], "id-1");             // _abort(identifier)
//   TransferHostLink::reportFailure(handle, message_id::kDownload, "id-1", 404, "HTTP 404");  // a native
//   link.release(env, g_methods[kCancelAll]);                      // _cancelAllRequest, then let go
// A report names its client by the number only: the native looks the number up in the registry,
// so a report after the client is gone (or for a client of the other kind) finds nothing and is
// dropped. Headers and progress pass only while the game is RUNNING or PLAYING; failures and
// successes are always posted (the game thread holds them until the game runs: a transfer that
// ends while the game is stopped still completes). Script thread, but post (host threads). Owns
// its route and its global reference.
#ifndef VANTRI_ANDROID_TRANSFER_HOST_LINK_H
#define VANTRI_ANDROID_TRANSFER_HOST_LINK_H

#include <jni.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class JniMethod;
struct TransferReport;
class GameSystem;
template <typename T>
class HandleRegistry;

class TransferHostLink {
 public:
  TransferHostLink(GameSystem* gameSystem, uint16_t what);
  // Removes the route (waiting for a report in progress); the host object must be released.
  ~TransferHostLink();
  TransferHostLink(const TransferHostLink&) = delete;
  TransferHostLink& operator=(const TransferHostLink&) = delete;

  // The number handed to the host; 0 once the route is gone.
  uint64_t handle() const { return _handle; }
  GameSystem* gameSystem() const { return _route.gameSystem; }
  jobject host() const { return _host; }
  void setHost(jobject global) { _host = global; }

  // Fields as the host takes them: name, value, name, value, ... in the map's (ascending) order.
  static std::vector<std::string> pairsOf(const std::map<std::string, std::string>& fields);

  // Calls the void method (String) with the text on the host object, when there is one.
  void callWithText(JNIEnv* env, const JniMethod& method, const std::string& text) const;
  // Removes the route, calls the void method () on the host object, then deletes its reference.
  void release(JNIEnv* env, const JniMethod& method);

  // Posts the report (taken) along the route of `handle` as what/kind/arg2/arg3; false when
  // the route is gone, belongs to another kind of client, or the gate held back a header or
  // progress report.
  static bool post(jlong handle, uint16_t what, uint16_t kind, uint32_t arg2, uint64_t arg3, TransferReport* report);
  // The reports both kinds of client have, built and posted.
  static void reportHeaders(jlong handle, uint16_t what, std::string identifier, const std::vector<std::string>& lines);
  static void reportProgress(jlong handle, uint16_t what, std::string identifier, int32_t done, int64_t expected);
  static void reportFailure(jlong handle, uint16_t what, std::string identifier, int32_t status, std::string message);
  // A success: `report` (taken) holds what the kind adds; the identifier and the lines go in here.
  static void reportSuccess(jlong handle, uint16_t what, TransferReport* report, std::string identifier,
                            int32_t status, const std::vector<std::string>& lines);
  // Routes the host can still reach, for tests.
  static size_t liveCount();

 private:
  struct Route {
    GameSystem* gameSystem;  // not owned
    uint16_t what;
  };
  static HandleRegistry<Route>& routes();
  void removeRoute();

  Route _route;
  uint64_t _handle = 0;
  jobject _host = nullptr;  // global reference; null until made (or with a test host)
};

#endif  // VANTRI_ANDROID_TRANSFER_HOST_LINK_H
