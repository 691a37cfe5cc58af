// The game's uploads: each hands a file and form fields to the platform's host, which sends them
// as one multipart/form-data request and reports the response's headers, the progress and the
// end (with the response body) as TransferReport messages kUpload to the game thread
// (network/TransferReport.h).
//   UploadClient* c = UploadClient::create(gameSystem, -1);
//   c->upload(url, "up-1", "/data/user/a.png", "file", {}, {{"user", "7"}}, 30000);
//   c->abort("up-1");  delete c;
// The file path is a real path the caller has already confined. Script thread only. Defined by
// the platform (android/UploadClientAndroid.h); the caller owns the client.
#ifndef VANTRI_NETWORK_UPLOAD_CLIENT_H
#define VANTRI_NETWORK_UPLOAD_CLIENT_H

#include <cstdint>
#include <map>
#include <string>

class GameSystem;

class UploadClient {
 public:
  // Header and form fields, names ascending byte-wise.
  using Fields = std::map<std::string, std::string>;

  static UploadClient* create(GameSystem* gameSystem, int64_t defaultTimeout);

  UploadClient() = default;
  virtual ~UploadClient() = default;
  UploadClient(const UploadClient&) = delete;
  UploadClient& operator=(const UploadClient&) = delete;

  // False when the host did not take the upload; nothing is reported for it then.
  virtual bool upload(const std::string& url, const std::string& identifier, const std::string& filePath,
                      const std::string& name, const Fields& headers, const Fields& formData, int64_t timeout) = 0;
  virtual void abort(const std::string& identifier) = 0;
};

#endif  // VANTRI_NETWORK_UPLOAD_CLIENT_H
