// The Android download client: one host object com/vantri/game/DownloadClientJNI per client,
// made with the game's temporary directory and the download size limit, which runs every
// download of the client and reports through the DownloadClientJNI natives.
//   DownloadClient* c = DownloadClient::create(gameSystem, defaultTimeout);   // <init>
//   c->download(url, id, headers, -1, target);       // _download(url, id, pairs, timeout, target)
//   c->abort(id);                                    // _abort(id)
//   delete c;                                        // _cancelAllRequest, the reference let go
//   _DownloadClientAndroid::reportProgress(handle, id, 1024, 4096);   // a host thread (the natives)
// The host object gets a number in place of the client's address (TransferHostLink): a report
// after the client is gone reaches nothing. Script thread only, but the reports. Owns its host
// object's global reference; not the game system.
#ifndef VANTRI_ANDROID_DOWNLOAD_CLIENT_ANDROID_H
#define VANTRI_ANDROID_DOWNLOAD_CLIENT_ANDROID_H

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "android/TransferHostLink.h"
#include "network/DownloadClient.h"

class _DownloadClientAndroid : public DownloadClient {
 public:
  // What a download hands the host.
  struct DownloadArgs {
    const std::string& url;
    const std::string& identifier;
    const std::vector<std::string>& headerPairs;  // name, value, ... names ascending
    int64_t timeout;
    const std::string& targetPath;
  };
  // What the client asks of the host (the JNI calls on the host object by default).
  struct HostTransport {
    // Makes the host object (*host a global reference, or left null by a host that needs none);
    // false when it could not be made.
    bool (*make)(const _DownloadClientAndroid& client, const std::string& tempDir, int32_t sizeLimit, jobject* host);
    bool (*download)(_DownloadClientAndroid& client, const DownloadArgs& args);
    void (*abort)(_DownloadClientAndroid& client, const std::string& identifier);
    // Removes the route (link().release), calls _cancelAllRequest and lets the host object go.
    void (*release)(_DownloadClientAndroid& client);
  };

  _DownloadClientAndroid(GameSystem* gameSystem, int64_t defaultTimeout);
  ~_DownloadClientAndroid() override;

  bool download(const std::string& url, const std::string& identifier, const Headers& headers, int64_t timeout,
                const std::string& targetPath) override;
  void abort(const std::string& identifier) override;

  int64_t defaultTimeout() const { return _defaultTimeout; }
  GameSystem* gameSystem() const { return _gameSystem; }
  TransferHostLink& link() { return _link; }
  const TransferHostLink& link() const { return _link; }

  // The size limit as the host's int: bytes from 0 (none) up, clamped at INT32_MAX, never wrapped.
  static int32_t sizeLimitForHost(int64_t bytes);

  // NativeInit: the identifiers of _download, _abort and _cancelAllRequest on the host class.
  static void cacheHostMethods(JNIEnv* env, jclass cls);
  // Test seam: replaces the JNI host (null restores it).
  static void setHostTransportForTesting(const HostTransport* transport);

  // The host's reports (host threads), for the client the handle names.
  static void reportHeaders(jlong handle, std::string identifier, const std::vector<std::string>& lines);
  static void reportProgress(jlong handle, std::string identifier, int32_t written, int64_t expected);
  static void reportFailure(jlong handle, std::string identifier, int32_t status, std::string message);
  static void reportSuccess(jlong handle, std::string identifier, std::string tempFilePath, std::string targetFilePath,
                            int32_t status, const std::vector<std::string>& lines);

 private:
  int64_t _defaultTimeout;  // ms; -1 none
  GameSystem* _gameSystem;  // not owned
  TransferHostLink _link;   // the host object and its number
  bool _hostMade = false;
};

#endif  // VANTRI_ANDROID_DOWNLOAD_CLIENT_ANDROID_H
