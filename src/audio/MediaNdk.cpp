/*
 * Binds the Android media library at run time and fills three tables of function pointers from it.
 * Each load call returns early if its table is already marked as loaded; otherwise it goes through
 * _open, which checks the SDK level and keeps one shared handle. One recursive mutex covers
 * loading, the cached level and the reset, so callers should use a table only after its load call
 * has returned 0.
 */
#include "audio/MediaNdk.h"

#include <dlfcn.h>
#include <sys/system_properties.h>

#include <cstdlib>

#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {
namespace {

const char kTag[] = "rt_media_ndk";

// F is deduced from the table member, so the cast takes on the exact type of the function declared
// in the platform's header.
template <typename F>
void lookUp(void* handle, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(handle, name));
}

}  // namespace

MediaNdk& MediaNdk::get() {
  // Being never destroyed, the binding can still be used by destructors that run while the process
  // exits.
  static MediaNdk* ndk = new MediaNdk();  // never released
  return *ndk;
}

int MediaNdk::sdkLevel() {
  // This may run with the lock already held, since _open calls it from inside a load; a plain
  // mutex would deadlock here.
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (_sdk < 0) {
    char value[128] = "0";
    __system_property_get("ro.build.version.sdk", value);
    // Text that is not a number gives 0, which is kept and counts as below the minimum in _open.
    _sdk = std::atoi(value);
  }
  return _sdk;
}

void* MediaNdk::openMediaNdk() {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  return _open();
}

void* MediaNdk::_open() {
  if (_handle != nullptr) return _handle;
  if (sdkLevel() < 21) return nullptr;
  _handle = dlopen(_library.c_str(), RTLD_NOW);
  if (_handle == nullptr) rt_log(RT_LOG_ERROR, kTag, "load media ndk so fail");
  return _handle;
}

int MediaNdk::loadCodecApi() {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  // A set marker skips the library altogether, so a table filled in beforehand is left as it is.
  if (codec.createDecoderByType != nullptr) return 0;
  void* h = _open();
  if (h == nullptr) return -1;
  CodecApi c;
  lookUp(h, "AMediaCodec_createDecoderByType", &c.createDecoderByType);
  lookUp(h, "AMediaCodec_configure", &c.configure);
  lookUp(h, "AMediaCodec_start", &c.start);
  lookUp(h, "AMediaCodec_dequeueInputBuffer", &c.dequeueInputBuffer);
  lookUp(h, "AMediaCodec_getInputBuffer", &c.getInputBuffer);
  lookUp(h, "AMediaCodec_queueInputBuffer", &c.queueInputBuffer);
  lookUp(h, "AMediaCodec_dequeueOutputBuffer", &c.dequeueOutputBuffer);
  lookUp(h, "AMediaCodec_getOutputBuffer", &c.getOutputBuffer);
  lookUp(h, "AMediaCodec_releaseOutputBuffer", &c.releaseOutputBuffer);
  lookUp(h, "AMediaCodec_stop", &c.stop);
  lookUp(h, "AMediaCodec_delete", &c.deleteCodec);
  lookUp(h, "AMediaCodec_getOutputFormat", &c.getOutputFormat);
  // The table is filled locally and stored whole. The 0 below means that the library opened, not
  // that each name was found: a missing one leaves its member null.
  codec = c;
  return 0;
}

int MediaNdk::loadExtractorApi() {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (extractor.newExtractor != nullptr) return 0;
  void* h = _open();
  if (h == nullptr) {
    // _open is silent when the SDK level is too low, so this line is the only log of that case.
    rt_log(RT_LOG_ERROR, "rt_media_extractor_ndk", "media extractor initialization fail");
    return -1;
  }
  ExtractorApi e;
  lookUp(h, "AMediaExtractor_new", &e.newExtractor);
  lookUp(h, "AMediaExtractor_delete", &e.deleteExtractor);
  lookUp(h, "AMediaExtractor_setDataSourceFd", &e.setDataSourceFd);
  lookUp(h, "AMediaExtractor_setDataSource", &e.setDataSource);
  lookUp(h, "AMediaExtractor_getTrackCount", &e.getTrackCount);
  lookUp(h, "AMediaExtractor_getTrackFormat", &e.getTrackFormat);
  lookUp(h, "AMediaExtractor_getSampleSize", &e.getSampleSize);
  lookUp(h, "AMediaExtractor_readSampleData", &e.readSampleData);
  lookUp(h, "AMediaExtractor_selectTrack", &e.selectTrack);
  lookUp(h, "AMediaExtractor_advance", &e.advance);
  lookUp(h, "AMediaExtractor_seekTo", &e.seekTo);
  lookUp(h, "AMediaExtractor_getSampleTime", &e.getSampleTime);
  extractor = e;
  return 0;
}

int MediaNdk::loadFormatApi() {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  if (format.newFormat != nullptr) return 0;
  void* h = _open();
  if (h == nullptr) return -1;
  FormatApi f;
  lookUp(h, "AMediaFormat_new", &f.newFormat);
  lookUp(h, "AMediaFormat_delete", &f.deleteFormat);
  lookUp(h, "AMediaFormat_getString", &f.getString);
  lookUp(h, "AMediaFormat_getInt32", &f.getInt32);
  lookUp(h, "AMediaFormat_getInt64", &f.getInt64);
  lookUp(h, "AMediaFormat_setString", &f.setString);
  lookUp(h, "AMediaFormat_setInt32", &f.setInt32);
  format = f;
  return 0;
}

// Emptying the tables clears their markers, so the next load looks everything up again. As the old
// library is not closed, function pointers copied earlier stay callable.
void MediaNdk::resetForTesting(const std::string& library) {
  std::lock_guard<std::recursive_mutex> lock(_mutex);
  _handle = nullptr;
  _sdk = -1;
  _library = library;
  codec = CodecApi();
  extractor = ExtractorApi();
  format = FormatApi();
}

}  // namespace audio
}  // namespace vantri
