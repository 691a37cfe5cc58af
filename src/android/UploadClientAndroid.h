// The Android upload client: one host object com/vantri/game/UploadClientJNI per client, which
// sends every upload of the client as a multipart/form-data request and reports through the
// UploadClientJNI natives.
//   UploadClient* c = UploadClient::create(gameSystem, defaultTimeout);    // <init>
//   c->upload(url, id, "/data/user/a.png", "file", headers, form, -1);     // _upload(...)
//   c->abort(id);  delete c;                            // _abort; _cancelAllRequest, let go
//   _UploadClientAndroid::reportSuccess(handle, id, body, 200, lines);     // a host thread
// The host object gets a number in place of the client's address (TransferHostLink): a report
// after the client is gone reaches nothing. Script thread only, but the reports. Owns its host
// object's global reference; not the game system.
#ifndef VANTRI_ANDROID_UPLOAD_CLIENT_ANDROID_H
#define VANTRI_ANDROID_UPLOAD_CLIENT_ANDROID_H

#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "android/TransferHostLink.h"
#include "network/UploadClient.h"

class _UploadClientAndroid : public UploadClient {
 public:
  // What an upload hands the host.
  struct UploadArgs {
    const std::string& url;
    const std::string& identifier;
    const std::string& filePath;
    const std::string& name;
    const std::vector<std::string>& headerPairs;  // name, value, ... names ascending
    const std::vector<std::string>& formPairs;
    int64_t timeout;
  };
  // What the client asks of the host (the JNI calls on the host object by default).
  struct HostTransport {
    bool (*make)(const _UploadClientAndroid& client, jobject* host);
    bool (*upload)(_UploadClientAndroid& client, const UploadArgs& args);
    void (*abort)(_UploadClientAndroid& client, const std::string& identifier);
    // Removes the route (link().release), calls _cancelAllRequest and lets the host object go.
    void (*release)(_UploadClientAndroid& client);
  };

  _UploadClientAndroid(GameSystem* gameSystem, int64_t defaultTimeout);
  ~_UploadClientAndroid() override;

  bool upload(const std::string& url, const std::string& identifier, const std::string& filePath,
              const std::string& name, const Fields& headers, const Fields& formData, int64_t timeout) override;
  void abort(const std::string& identifier) override;

  int64_t defaultTimeout() const { return _defaultTimeout; }
  GameSystem* gameSystem() const { return _gameSystem; }
  TransferHostLink& link() { return _link; }
  const TransferHostLink& link() const { return _link; }

  // NativeInit: finds the host class and caches _upload, _abort and _cancelAllRequest.
  static void cacheHostMethods(JNIEnv* env);
  static void setHostTransportForTesting(const HostTransport* transport);

  // The host's reports (host threads), for the client the handle names.
  static void reportHeaders(jlong handle, std::string identifier, const std::vector<std::string>& lines);
  static void reportProgress(jlong handle, std::string identifier, int32_t sent, int64_t expected);
  static void reportFailure(jlong handle, std::string identifier, int32_t status, std::string message);
  static void reportSuccess(jlong handle, std::string identifier, std::string body, int32_t status,
                            const std::vector<std::string>& lines);

 private:
  int64_t _defaultTimeout;  // ms; -1 none
  GameSystem* _gameSystem;  // not owned
  TransferHostLink _link;   // the host object and its number
  bool _hostMade = false;
};

#endif  // VANTRI_ANDROID_UPLOAD_CLIENT_ANDROID_H
