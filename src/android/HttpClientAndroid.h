// The Android HTTP client: hands each request to the host's ModuleHttpClientJNI object (the
// game system's httpClient slot) and turns the host's reports, which its natives pass on
// from host threads, into the request's hooks.
//   HttpClient* client = new _HttpClientAndroid(gameSystem);   // the game runtime's, via its registrations
//   _HttpClientAndroid::reportResponseStart(gs, id, url, 200, {"Content-Type", "text/plain"});
// The host knows a request only by its number (_HttpRequest::id, never reused); every report
// looks the number up among the live requests, so a late, repeated or unknown number reaches
// nothing. Start, response-start and progress reports pass only while the game is RUNNING or
// PLAYING; the final report (failure or content) always reaches the end hook, unless the
// request was aborted or its game system is gone, in which case it is deleted there.
// The live requests are guarded by one process-wide lock, under which the hooks are called,
// so that abort and abortAll leave no hook running. The client owns nothing but its share of
// that table; the table owns aborted requests until their final report.
#ifndef VANTRI_ANDROID_HTTP_CLIENT_ANDROID_H
#define VANTRI_ANDROID_HTTP_CLIENT_ANDROID_H

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "network/HttpClient.h"

class GameSystem;

class _HttpClientAndroid : public HttpClient {
 public:
  // What the client asks of the host (the JNI calls of _send and _abort by default).
  struct HostTransport {
    // False when the host did not take the request (then it reports nothing for it).
    bool (*send)(GameSystem* gs, uint64_t id, const char* method, const std::string& url, int64_t timeoutMs,
                 const std::vector<std::string>& headerPairs, const std::vector<char>& body);
    void (*abort)(GameSystem* gs, uint64_t id);
  };

  explicit _HttpClientAndroid(GameSystem* gameSystem) : _gameSystem(gameSystem) {}
  ~_HttpClientAndroid() override;

  _HttpRequest* send(void* handler, void* userData, int32_t method, const std::string& url, int64_t timeoutMs,
                     const HttpHeaders& headers, const std::vector<char>& body, HttpHook onRequestStart,
                     HttpHook onResponseStart, HttpHook onResponseProgress, HttpHook onResponseEnd) override;
  bool cancel(_HttpRequest* request) override;
  bool abort(_HttpRequest* request) override;
  void abortAll(void* handler) override;

  // ModuleHttpClientJNI.NativeInit: the identifiers of _send and _abort on the host class.
  static void cacheHostMethods(JNIEnv* env, jclass cls);
  // Test seam: replaces the JNI host (null restores it).
  static void setHostTransportForTesting(const HostTransport* transport);
  // Requests the host still holds (sent and not yet finally reported), for tests.
  static size_t liveRequestCount();

  // The host's reports (host threads); `gs` is the game system the host named, null when its
  // handle is unknown. Header pairs are name, value, ...; an unpaired last name is ignored.
  static void reportRequestStart(GameSystem* gs, uint64_t id);
  static void reportResponseStart(GameSystem* gs, uint64_t id, std::string url, int32_t status,
                                  const std::vector<std::string>& headerPairs);
  static void reportProgress(GameSystem* gs, uint64_t id, uint64_t loaded, uint64_t total);
  static void reportFailure(GameSystem* gs, uint64_t id, int32_t code, std::string message, int32_t kind);
  static void reportContent(GameSystem* gs, uint64_t id, HttpBody&& body);
  static void reportContent(GameSystem* gs, uint64_t id, const std::vector<char>& body);
  // The body the host writes into as it arrives (ModuleHttpClientJNI.nativeResponseBodyBuffer):
  // grown to `capacity` bytes, the bytes so far kept; its memory, or null when the request is
  // not live (or aborted) or the memory cannot be had. The block stays the request's until its
  // final report, and moves when it grows: the host writes only into the block it was given
  // last, and never after its final report.
  static char* bodyBuffer(uint64_t id, size_t capacity);
  // The final report of a body written into bodyBuffer: its first `size` bytes.
  static void reportBufferedContent(GameSystem* gs, uint64_t id, size_t size);

 private:
  void abortWhere(void* handler, bool anyHandler);
  GameSystem* _gameSystem;  // not owned
};

#endif  // VANTRI_ANDROID_HTTP_CLIENT_ANDROID_H
