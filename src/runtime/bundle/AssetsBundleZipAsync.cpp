/*
 * Reads one zip entry on a pool thread and reports the outcome on the loop's thread. start() fills
 * in the request before queuing it, work() leaves the byte count in it, and afterWork() passes
 * that to the callback and frees the request.
 */
#include "runtime/bundle/AssetsBundleZipAsync.h"

#include "runtime/bundle/ZipArchiveFile.h"
#include "runtime/bundle/ZipEntryRead.h"
#include "scripting/utils/rt_log.h"

template <typename Buffer>
_AssetsBundleZipAsync<Buffer>* _AssetsBundleZipAsync<Buffer>::start(uv_loop_s* loop, const Path& archive,
                                                                    const unz64_file_pos& position, uint64_t want,
                                                                    Buffer* out, void* userData,
                                                                    AssetsBundle::ReadCallback cb) {
  auto* self = new _AssetsBundleZipAsync();
  self->_callback = cb;
  self->_userData = userData;
  self->_archive = archive.str();
  self->_position = position;
  self->_want = want;
  // Only the pointer is kept, so the caller's buffer has to outlive the request, up to the
  // callback.
  self->_out = out;
  self->_work.data = self;
  if (uv_queue_work(loop, &self->_work, work, afterWork) != 0) {
    delete self;
    return nullptr;
  }
  return self;
}

template <typename Buffer>
void _AssetsBundleZipAsync<Buffer>::cancel() {
  // Takes effect only while the work is still queued: afterWork then gets UV_ECANCELED with a
  // result of 0. Work that has begun runs to its end.
  uv_cancel(reinterpret_cast<uv_req_t*>(&_work));
}

template <typename Buffer>
void _AssetsBundleZipAsync<Buffer>::work(uv_work_t* req) {
  auto* self = static_cast<_AssetsBundleZipAsync*>(req->data);
  unzFile zip = zip_archive_open(self->_archive.c_str());
  if (zip == nullptr) {
    rt_log(RT_LOG_ERROR, "rt_file_assets", "Call unzOpen failed! %s", self->_archive.c_str());
    return;
  }
  ZipEntryReader reader;
  self->_result = reader.read(zip, self->_position, self->_want, self->_out);
  unzClose(zip);
}

template <typename Buffer>
void _AssetsBundleZipAsync<Buffer>::afterWork(uv_work_t* req, int status) {
  auto* self = static_cast<_AssetsBundleZipAsync*>(req->data);
  if (self->_callback != nullptr) self->_callback(self->_userData, status, self->_result);
  delete self;
}

// The member definitions are in this source file, so each Buffer type in use needs its
// instantiation here.
template class _AssetsBundleZipAsync<std::vector<uint8_t>>;
template class _AssetsBundleZipAsync<std::string>;
