// Probe natives over the decoder factory and the platform chain, for the JVM tests that need the
// host's real ModuleMediaCodecJNI._Probe.
#include <dlfcn.h>
#include <jni.h>

#include <memory>
#include <string>

#include "audio/AudioChainDecode.h"
#include "audio/AudioDecoderAndroid.h"
#include "audio/AudioDecoderFactory.h"
#include "audio/DecoderMP3.h"
#include "audio/DemuxerMP3.h"
#include "audio/FileSourceReader.h"
#include "audio/MediaDemuxerAndroid.h"
#include "audio/MediaNdk.h"
#include "scripting/jni/jni_string.h"

using namespace vantri::audio;

namespace {

std::string kindOf(const Decoder* d) {
  if (d == nullptr) return "null";
  if (dynamic_cast<const _AudioDecoderAndroid*>(d) != nullptr) return "android";
  if (dynamic_cast<const DecoderMP3*>(d) != nullptr) return "mp3";
  return "other";
}

}  // namespace

// chain 0: the platform demuxer's record of path; 1: the own MP3 demuxer's; 2: an all-zero
// record. Answers "KIND:FORMAT" for the decoder createAudioDecoder makes, or "nodemuxer".
extern "C" JNIEXPORT jstring JNICALL Java_com_vantri_game_testing_Probe_audioDecoderFor(JNIEnv* env, jclass,
                                                                                        jstring jpath, jint chain) {
  std::string path = jstring_to_std_string(env, jpath);
  AudioTrackInfo track = {};
  std::unique_ptr<_MediaDemuxerAndroid> platform;
  std::unique_ptr<DemuxerMP3> own;
  FileSourceReader reader;
  std::string result;
  if (chain == 0) {
    platform = createPlatformDemuxer(path);
    AudioPacketList empty;
    if (!platform || platform->parseFormat(&empty, &track) != OK) result = "nodemuxer";
  } else if (chain == 1) {
    uint32_t kind = 0;
    AudioPacketList* list = nullptr;
    reader.setBytesCallback([](void* user, AudioPacketList* l, uint32_t) { *static_cast<AudioPacketList**>(user) = l; },
                            &list);
    if (!reader.open(path) || reader.processBytes(16384) != OK || probeContainer(list, kind) != OK ||
        !(own = createContainerDemuxer(kind)) || own->parseFormat(list, &track) != OK)
      result = "nodemuxer";
  }
  if (result.empty()) result = kindOf(createAudioDecoder(track).get()) + ":" + std::to_string(track.format);
  return std_string_to_jstring(env, result);
}

// The stand-in's switch that lists MPEG audio tracks.
extern "C" JNIEXPORT jboolean JNICALL Java_com_vantri_game_testing_Probe_mediaMpegAudio(JNIEnv*, jclass, jboolean on) {
  void* handle = MediaNdk::get().openMediaNdk();
  auto set = handle ? reinterpret_cast<void (*)(int)>(dlsym(handle, "vantri_media_set_mpeg_audio")) : nullptr;
  if (set == nullptr) return JNI_FALSE;
  set(on ? 1 : 0);
  return JNI_TRUE;
}

// Decodes the whole file through the platform chain with the decoder the factory chooses;
// the PCM's length in bytes, or -1 when no chain was made.
extern "C" JNIEXPORT jlong JNICALL Java_com_vantri_game_testing_Probe_platformDecodeLength(JNIEnv* env, jclass,
                                                                                           jstring jpath) {
  PlatformChainResult r;
  uint32_t st = audioPlatformChainDecodeFile(jstring_to_std_string(env, jpath), 0, &r);
  return st == END_OF_STREAM ? static_cast<jlong>(r.pcm.size()) : -1;
}
