// The game's downloads: each hands a URL to the platform's host, which writes the body into a
// fresh file of the game's temporary directory and reports the download's headers, progress and
// end as TransferReport messages kDownload to the game thread (network/TransferReport.h).
//   DownloadClient* c = DownloadClient::create(gameSystem, 60000);   // the runtime's one client
//   c->download(url, "id-1", {{"X-A", "1"}}, -1, "/data/user/dl/a.bin");   // -1: the default time-out
//   c->abort("id-1");                                                // the host still ends it
//   delete c;                                                        // the host lets go of everything
// Identifiers are the script's; nothing here reads them. Script thread only. Defined by the
// platform (android/DownloadClientAndroid.h); the caller owns the client.
#ifndef VANTRI_NETWORK_DOWNLOAD_CLIENT_H
#define VANTRI_NETWORK_DOWNLOAD_CLIENT_H

#include <cstdint>
#include <map>
#include <string>

class GameSystem;

class DownloadClient {
 public:
  // Request headers, names ascending byte-wise.
  using Headers = std::map<std::string, std::string>;

  // The platform's client; its downloads run with `defaultTimeout` (ms, -1 none) unless given one.
  static DownloadClient* create(GameSystem* gameSystem, int64_t defaultTimeout);

  DownloadClient() = default;
  virtual ~DownloadClient() = default;
  DownloadClient(const DownloadClient&) = delete;
  DownloadClient& operator=(const DownloadClient&) = delete;

  // Hands the download to the host (target "" keeps the file in the temporary directory); false
  // when the host did not take it, and then nothing is reported for it.
  virtual bool download(const std::string& url, const std::string& identifier, const Headers& headers,
                        int64_t timeout, const std::string& targetPath) = 0;
  virtual void abort(const std::string& identifier) = 0;
};

#endif  // VANTRI_NETWORK_DOWNLOAD_CLIENT_H
