/*
 * Decides between a platform codec and the built-in MP3 decoder. createAudioDecoder asks
 * isPlatformDecoderUsable, which checks the format value, loads the media functions and then asks
 * the host class through JNI. A failure at one of these steps counts as a no, which leaves
 * DecoderMP3 for layer III and null for other formats.
 */
#include "audio/AudioDecoderFactory.h"

#include <mutex>

#include "audio/AudioDecoderAndroid.h"
#include "audio/AudioFormatMime.h"
#include "audio/DecoderMP3.h"
#include "audio/MediaNdk.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/rt_log.h"

namespace vantri {
namespace audio {
namespace {

const char kTag[] = "rt_audio_decoder_android";
const char kHostClass[] = "com/vantri/game/ModuleMediaCodecJNI";

// The host's answer for a decoder of the MIME type; false when the host cannot be asked.
bool probeHost(const char* mime) {
  static std::mutex mutex;
  static jmethodID probe = nullptr;  // kept for the process once found
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) return false;
  jclass cls = JniHelper::findClass(env, kHostClass);
  if (cls == nullptr) return false;
  jmethodID id;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A failed lookup leaves probe null, so the next call tries again.
    if (probe == nullptr) {
      probe = env->GetStaticMethodID(cls, "_Probe", "(ZLjava/lang/String;)Z");
      if (probe == nullptr) JniHelper::checkException(env, "ModuleMediaCodecJNI._Probe lookup");
    }
    id = probe;
  }
  bool answer = false;
  if (id != nullptr) {
    jstring jmime = std_string_to_jstring(env, mime);
    jboolean r = env->CallStaticBooleanMethod(cls, id, JNI_FALSE, jmime);
    // An exception thrown by the host counts as a no.
    answer = !JniHelper::checkException(env, "ModuleMediaCodecJNI._Probe") && r == JNI_TRUE;
    // On an attached native thread, local references last until it detaches, so they would pile up
    // with repeated probes.
    env->DeleteLocalRef(jmime);
  }
  env->DeleteLocalRef(cls);
  return answer;
}

}  // namespace

bool isPlatformDecoderUsable(const AudioTrackInfo& info) {
  if (!audioFormatValid(info.format)) {
    rt_log(RT_LOG_WARN, kTag, "unsupported audio format: %d", info.format);
    return false;
  }
  MediaNdk& ndk = MediaNdk::get();
  if (ndk.loadCodecApi() != 0) return false;
  if (ndk.loadFormatApi() != 0) {
    rt_log(RT_LOG_ERROR, kTag, "invalid media format ndk");
    return false;
  }
  // The MIME type is not null here, because audioFormatMime applies the validity check already
  // passed above.
  return probeHost(audioFormatMime(info.format));
}

std::unique_ptr<Decoder> createAudioDecoder(const AudioTrackInfo& info) {
  // The own decoder takes what the own demuxer found: no platform format to configure a codec.
  if (info.format == MPEG_LAYER_III && info.platformFormat == nullptr) return std::make_unique<DecoderMP3>();
  // The check must run before the construction: it loads the codec and format functions that the
  // constructor takes from MediaNdk.
  if (isPlatformDecoderUsable(info)) return std::make_unique<_AudioDecoderAndroid>(info);
  if (info.format == MPEG_LAYER_III) return std::make_unique<DecoderMP3>();
  rt_log(RT_LOG_ERROR, kTag, "unsupported audio codec format");
  return nullptr;
}

}  // namespace audio
}  // namespace vantri
