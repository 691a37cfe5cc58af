// The run-time binding of the platform's media library ("libmediandk.so", opened with dlopen so
// that the runtime also runs where it is missing): the SDK level, the library handle and three
// families of functions, each looked up on first use and kept for the life of the process.
//   MediaNdk& ndk = MediaNdk::get();
//   if (ndk.loadExtractorApi() == 0) AMediaExtractor* ex = ndk.extractor.newExtractor();
// A family counts as loaded when its first member is set; a member the library lacks stays null
// (only extractor.getSampleSize and codec.getOutputFormat may be missing). Loading is guarded by
// a mutex, so players of several games may load at once; the members are read without a lock
// once loaded. Tests may set the members themselves before any load (the process's fake
// library) and reset the binding between cases.
#ifndef VANTRI_AUDIO_MEDIANDK_H
#define VANTRI_AUDIO_MEDIANDK_H

#include <media/NdkMediaCodec.h>
#include <media/NdkMediaExtractor.h>
#include <media/NdkMediaFormat.h>

#include <mutex>
#include <string>

namespace vantri {
namespace audio {

class MediaNdk {
 public:
  static constexpr const char* kLibraryName = "libmediandk.so";

  // Members in look-up order; the first is the family's loaded marker.
  struct CodecApi {
    decltype(&AMediaCodec_createDecoderByType) createDecoderByType = nullptr;
    decltype(&AMediaCodec_configure) configure = nullptr;
    decltype(&AMediaCodec_start) start = nullptr;
    decltype(&AMediaCodec_dequeueInputBuffer) dequeueInputBuffer = nullptr;
    decltype(&AMediaCodec_getInputBuffer) getInputBuffer = nullptr;
    decltype(&AMediaCodec_queueInputBuffer) queueInputBuffer = nullptr;
    decltype(&AMediaCodec_dequeueOutputBuffer) dequeueOutputBuffer = nullptr;
    decltype(&AMediaCodec_getOutputBuffer) getOutputBuffer = nullptr;
    decltype(&AMediaCodec_releaseOutputBuffer) releaseOutputBuffer = nullptr;
    decltype(&AMediaCodec_stop) stop = nullptr;
    decltype(&AMediaCodec_delete) deleteCodec = nullptr;
    // Looked up after the eleven; the decoder checks a format change with it when present.
    decltype(&AMediaCodec_getOutputFormat) getOutputFormat = nullptr;
  };
  struct ExtractorApi {
    decltype(&AMediaExtractor_new) newExtractor = nullptr;
    decltype(&AMediaExtractor_delete) deleteExtractor = nullptr;
    decltype(&AMediaExtractor_setDataSourceFd) setDataSourceFd = nullptr;
    decltype(&AMediaExtractor_setDataSource) setDataSource = nullptr;
    decltype(&AMediaExtractor_getTrackCount) getTrackCount = nullptr;
    decltype(&AMediaExtractor_getTrackFormat) getTrackFormat = nullptr;
    decltype(&AMediaExtractor_getSampleSize) getSampleSize = nullptr;
    decltype(&AMediaExtractor_readSampleData) readSampleData = nullptr;
    decltype(&AMediaExtractor_selectTrack) selectTrack = nullptr;
    decltype(&AMediaExtractor_advance) advance = nullptr;
    decltype(&AMediaExtractor_seekTo) seekTo = nullptr;
    decltype(&AMediaExtractor_getSampleTime) getSampleTime = nullptr;
  };
  struct FormatApi {
    decltype(&AMediaFormat_new) newFormat = nullptr;        // with setString and setInt32: formats of records
    decltype(&AMediaFormat_delete) deleteFormat = nullptr;  // that carry none (the MP3 demuxer's)
    decltype(&AMediaFormat_getString) getString = nullptr;
    decltype(&AMediaFormat_getInt32) getInt32 = nullptr;
    decltype(&AMediaFormat_getInt64) getInt64 = nullptr;
    decltype(&AMediaFormat_setString) setString = nullptr;
    decltype(&AMediaFormat_setInt32) setInt32 = nullptr;
  };

  static MediaNdk& get();

  // "ro.build.version.sdk" read once.
  int sdkLevel();
  // The kept handle; else null below SDK level 21 (no log), else dlopen, logging a failure (the
  // next call tries again).
  void* openMediaNdk();
  // 0 when the family is loaded (now or before), -1 when the library cannot be opened.
  int loadCodecApi();
  int loadExtractorApi();
  int loadFormatApi();

  CodecApi codec;
  ExtractorApi extractor;
  FormatApi format;

  // Tests: forgets the SDK level, the handle (left open) and every member, and opens `library`
  // from now on.
  void resetForTesting(const std::string& library = kLibraryName);

 private:
  MediaNdk() = default;
  MediaNdk(const MediaNdk&) = delete;
  MediaNdk& operator=(const MediaNdk&) = delete;
  void* _open();

  std::recursive_mutex _mutex;
  void* _handle = nullptr;
  int _sdk = -1;
  std::string _library = kLibraryName;
};

}  // namespace audio
}  // namespace vantri

#endif  // VANTRI_AUDIO_MEDIANDK_H
