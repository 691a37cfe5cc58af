// An asynchronous read of one zip entry on libuv's work pool (internal to the zip bundle).
// The work opens a private handle on the archive, goes straight to the entry's kept position
// and reads; it touches no loop and nothing of the bundle. The request owns itself and is
// deleted after its callback, which runs on the loop's thread with (status, bytes read).
#ifndef VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_ZIP_ASYNC_H
#define VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_ZIP_ASYNC_H

#include <minizip/unzip.h>

#include "runtime/bundle/AssetsBundle.h"

template <typename Buffer>
class _AssetsBundleZipAsync : public AssetsBundleAsync {
 public:
  // Null when the work cannot be queued.
  static _AssetsBundleZipAsync* start(uv_loop_s* loop, const Path& archive, const unz64_file_pos& position,
                                      uint64_t want, Buffer* out, void* userData, AssetsBundle::ReadCallback cb);
  void cancel() override;

 private:
  _AssetsBundleZipAsync() = default;
  static void work(uv_work_t* req);
  static void afterWork(uv_work_t* req, int status);

  AssetsBundle::ReadCallback _callback = nullptr;
  void* _userData = nullptr;
  std::string _archive;
  unz64_file_pos _position{0, 0};
  uint64_t _want = 0;
  int64_t _result = 0;
  uv_work_t _work;
  Buffer* _out = nullptr;
};

using _AssetsBundleZipReadBinaryAsync = _AssetsBundleZipAsync<std::vector<uint8_t>>;
using _AssetsBundleZipReadStringAsync = _AssetsBundleZipAsync<std::string>;

#endif  // VANTRI_RUNTIME_BUNDLE_ASSETS_BUNDLE_ZIP_ASYNC_H
