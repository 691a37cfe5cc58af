// The host's download and upload classes played by the test: it takes the place of
// DownloadClientJNI and UploadClientJNI under the Android clients (through their transport
// seams), records what the clients hand over, and the test makes the host's reports with the
// clients' own report functions (as the natives do, from any thread).
//   vantri_test::FakeTransferHost host;                 // installed until its end
//   ... a game calls _downloadFile ...
//   FakeTransferHost::Call c;  ASSERT_TRUE(host.waitCall(1, &c));
//   _DownloadClientAndroid::reportProgress(c.handle, c.identifier, 50, 200);
// Header-only, one at a time per process.
#ifndef VANTRI_TESTS_NETWORK_FAKE_TRANSFER_HOST_H
#define VANTRI_TESTS_NETWORK_FAKE_TRANSFER_HOST_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "android/DownloadClientAndroid.h"
#include "android/UploadClientAndroid.h"
#include "scripting/jni/JniMethodTable.h"

namespace vantri_test {

class FakeTransferHost {
 public:
  struct Call {
    bool upload = false;
    jlong handle = 0;  // the number the host object was made with
    std::string url, identifier, target;  // target: the download's target, the upload's file
    std::string name;                     // the upload's field name
    std::vector<std::string> headers, form;
    int64_t timeout = 0;
  };
  struct Made {
    bool upload = false;
    jlong handle = 0;
    std::string tempDir;
    int32_t sizeLimit = 0;
    int64_t defaultTimeout = 0;
  };

  FakeTransferHost() {
    std::lock_guard<std::mutex> lock(mutex());
    current() = this;
    _DownloadClientAndroid::setHostTransportForTesting(&downloads());
    _UploadClientAndroid::setHostTransportForTesting(&uploads());
  }
  ~FakeTransferHost() {
    _DownloadClientAndroid::setHostTransportForTesting(nullptr);
    _UploadClientAndroid::setHostTransportForTesting(nullptr);
    std::lock_guard<std::mutex> lock(mutex());
    current() = nullptr;
  }
  FakeTransferHost(const FakeTransferHost&) = delete;
  FakeTransferHost& operator=(const FakeTransferHost&) = delete;

  // Waits until at least n transfers were handed over; *out receives the n-th.
  bool waitCall(size_t n, Call* out = nullptr, int timeoutMs = 5000) {
    std::unique_lock<std::mutex> lock(mutex());
    bool ok = cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return calls_.size() >= n; });
    if (ok && out != nullptr) *out = calls_[n - 1];
    return ok;
  }
  size_t callCount() {
    std::lock_guard<std::mutex> lock(mutex());
    return calls_.size();
  }
  std::vector<Made> made() {
    std::lock_guard<std::mutex> lock(mutex());
    return made_;
  }
  std::vector<std::string> aborted() {
    std::lock_guard<std::mutex> lock(mutex());
    return aborted_;
  }
  int released() {
    std::lock_guard<std::mutex> lock(mutex());
    return released_;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static FakeTransferHost*& current() {
    static FakeTransferHost* h = nullptr;
    return h;
  }
  static void record(Call c) {
    std::lock_guard<std::mutex> lock(mutex());
    if (FakeTransferHost* h = current()) {
      h->calls_.push_back(std::move(c));
      h->cv_.notify_all();
    }
  }
  static void recordMade(Made m) {
    std::lock_guard<std::mutex> lock(mutex());
    if (FakeTransferHost* h = current()) h->made_.push_back(std::move(m));
  }
  static void recordAbort(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex());
    if (FakeTransferHost* h = current()) h->aborted_.push_back(id);
  }
  static void recordRelease() {
    std::lock_guard<std::mutex> lock(mutex());
    if (FakeTransferHost* h = current()) ++h->released_;
  }

  static const _DownloadClientAndroid::HostTransport& downloads() {
    static const _DownloadClientAndroid::HostTransport t{
        [](const _DownloadClientAndroid& c, const std::string& tempDir, int32_t limit, jobject*) {
          recordMade(Made{false, static_cast<jlong>(c.link().handle()), tempDir, limit, c.defaultTimeout()});
          return true;
        },
        [](_DownloadClientAndroid& c, const _DownloadClientAndroid::DownloadArgs& a) {
          record(Call{false, static_cast<jlong>(c.link().handle()), a.url, a.identifier, a.targetPath, "",
                      a.headerPairs, {}, a.timeout});
          return true;
        },
        [](_DownloadClientAndroid&, const std::string& id) { recordAbort(id); },
        [](_DownloadClientAndroid& c) {
          c.link().release(nullptr, JniMethod());
          recordRelease();
        }};
    return t;
  }
  static const _UploadClientAndroid::HostTransport& uploads() {
    static const _UploadClientAndroid::HostTransport t{
        [](const _UploadClientAndroid& c, jobject*) {
          recordMade(Made{true, static_cast<jlong>(c.link().handle()), "", 0, c.defaultTimeout()});
          return true;
        },
        [](_UploadClientAndroid& c, const _UploadClientAndroid::UploadArgs& a) {
          record(Call{true, static_cast<jlong>(c.link().handle()), a.url, a.identifier, a.filePath, a.name,
                      a.headerPairs, a.formPairs, a.timeout});
          return true;
        },
        [](_UploadClientAndroid&, const std::string& id) { recordAbort(id); },
        [](_UploadClientAndroid& c) {
          c.link().release(nullptr, JniMethod());
          recordRelease();
        }};
    return t;
  }

  std::condition_variable cv_;
  std::vector<Call> calls_;
  std::vector<Made> made_;
  std::vector<std::string> aborted_;
  int released_ = 0;
};

}  // namespace vantri_test

#endif  // VANTRI_TESTS_NETWORK_FAKE_TRANSFER_HOST_H
