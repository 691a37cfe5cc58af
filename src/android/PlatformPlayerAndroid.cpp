/*
 * Plays audio by forwarding operations to one Java object per player and turning that object's
 * answers into player events. cacheHostMethods looks up the methods and then installs create,
 * which yields a player only once its host object exists. Operations go out through _callHost;
 * answers come back through withHandle, which finds the player by its registry number. Volume,
 * loop and autoplay are remembered here, so setSrc can build a new host object after destroy and
 * carry on with the same settings.
 */
#include "android/PlatformPlayerAndroid.h"

#include <algorithm>
#include <cstdarg>
#include <utility>

#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/jni/jni_string.h"
#include "scripting/utils/HandleRegistry.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kClass = "com/vantri/game/ModuleRuntimeAudioJNI";
constexpr const char* kTag = "rt_audio";

// Indexes into kRows, so the order must match: kSetSrc is 1 and picks _setSrc.
enum Method {
  kCreateAudio,
  kSetSrc,
  kPlay,
  kPause,
  kResume,
  kStop,
  kRemoveAudio,
  kSetVolume,
  kSetLoop,
  kSetCurrentTime,
  kMethodCount
};
constexpr JniMethodRow kRows[] = {
    {"_CreateAudio", "(J)Lcom/vantri/game/ModuleRuntimeAudioJNI;", JniMethodRow::kStatic, nullptr,
     JniMethodRow::kExceptionOnly},
    {"_setSrc", "(Ljava/lang/String;)V"},
    {"_play", "()V"},
    {"_pause", "()V"},
    {"_resume", "()V"},
    {"_stop", "()V"},
    {"_removeAudio", "()V"},
    {"_setVolume", "(F)V"},
    {"_setLoop", "(Z)V"},
    {"_setCurrentTime", "(I)V"},
};
// Looked up by NativeInit, before the factory that reads them is installed.
JniMethodTable<kMethodCount> g_methods(kClass, "ModuleRuntimeAudioJNI", kRows);

HandleRegistry<PlatformPlayerAndroid>& registry() {
  static auto* r = new HandleRegistry<PlatformPlayerAndroid>();  // lives to exit: hosts may answer late
  return *r;
}

}  // namespace

void PlatformPlayerAndroid::cacheHostMethods(JNIEnv* env, jclass cls) {
  g_methods.lookUp(env, cls);
  PlatformPlayer::setFactory(&PlatformPlayerAndroid::create);
}

vantri::audio::PlatformPlayer* PlatformPlayerAndroid::create(
    uint32_t playerId, MessageHandler* handler, std::shared_ptr<vantri::audio::PlaybackPosition> position) {
  if (!g_methods[kCreateAudio]) return nullptr;
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) return nullptr;
  std::unique_ptr<PlatformPlayerAndroid> player(new PlatformPlayerAndroid(playerId, handler, std::move(position), env));
  // On failure the unique_ptr deletes the player; its destructor finds no host object and makes no
  // Java call.
  if (!player->_attachHost()) return nullptr;
  return player.release();
}

bool PlatformPlayerAndroid::withHandle(jlong handle, const std::function<void(PlatformPlayerAndroid&)>& fn) {
  return registry().with(static_cast<uint64_t>(handle), fn);
}

PlatformPlayerAndroid::PlatformPlayerAndroid(uint32_t playerId, MessageHandler* handler,
                                             std::shared_ptr<vantri::audio::PlaybackPosition> position, JNIEnv* env)
    : PlatformPlayer(playerId, handler, std::move(position)), _env(env) {}

PlatformPlayerAndroid::~PlatformPlayerAndroid() {
  _playing = false;
  _detachHost();
}

bool PlatformPlayerAndroid::_attachHost() {
  jclass cls = JniHelper::findClass(_env, kClass);
  if (cls == nullptr) return false;
  // Registered before the Java call because the host factory takes the number as its argument; a
  // failed call takes it out again.
  uint64_t handle = registry().add(this);
  jobject obj = nullptr;
  bool made = g_methods[kCreateAudio].callStatic(_env, cls, &obj, static_cast<jlong>(handle));
  _env->DeleteLocalRef(cls);
  if (!made || obj == nullptr) {
    registry().remove(handle);
    rt_log(RT_LOG_ERROR, kTag, "the host made no audio player, playerID=%d", static_cast<int>(playerId()));
    return false;
  }
  _host = _env->NewGlobalRef(obj);
  _env->DeleteLocalRef(obj);
  _handle = handle;
  return true;
}

void PlatformPlayerAndroid::_detachHost() {
  if (_host == nullptr) return;
  // The number goes first so that answers stop finding this player, and _host is cleared last
  // because _callHost skips a null host. A second call, such as the destructor after destroy,
  // returns at once.
  registry().remove(_handle);
  _handle = 0;
  _callHost(kRemoveAudio);
  _env->DeleteGlobalRef(_host);
  _host = nullptr;
}

// The arguments after method are passed through unchecked and must match the row's Java signature
// in number and type.
void PlatformPlayerAndroid::_callHost(int method, ...) {
  const JniMethod m = g_methods[method];
  if (_host == nullptr || !m) return;
  va_list args;
  va_start(args, method);
  _env->CallVoidMethodV(_host, m.id(), args);
  va_end(args);
  m.threw(_env);
}

void PlatformPlayerAndroid::destroy() {
  _playing = false;
  _detachHost();
}

void PlatformPlayerAndroid::pause(bool byUser) {
  // A pause not made by the user keeps _playing, so a later resume reaches the host; after a user
  // pause resume does nothing.
  if (byUser) _playing = false;
  _callHost(kPause);
}

bool PlatformPlayerAndroid::play() {
  _playing = true;
  _callHost(kPlay);
  return true;
}

void PlatformPlayerAndroid::resume() {
  if (_playing) _callHost(kResume);
}

void PlatformPlayerAndroid::seek(int32_t ms) {
  notifySeeking();
  setCurrentTime(static_cast<uint32_t>(ms));
  _callHost(kSetCurrentTime, static_cast<jint>(ms));
}

void PlatformPlayerAndroid::setAutoPlay(bool autoPlay) {
  _autoPlay = autoPlay;
  if (autoPlay) play();
}

void PlatformPlayerAndroid::setLoop(bool loop) {
  _loop = loop;
  _callHost(kSetLoop, loop ? JNI_TRUE : JNI_FALSE);
}

bool PlatformPlayerAndroid::setSrc(const std::string& src) {
  if (_host == nullptr) {
    if (!_attachHost()) {
      notifyError(-1, "platform player unavailable");
      return true;
    }
    // The new host object has not been told the earlier settings, so they are sent again before
    // the source.
    setLoop(_loop);
    setVolume(_volume);
  }
  jstring text = std_string_to_jstring(_env, src);
  _callHost(kSetSrc, text);
  if (text != nullptr) _env->DeleteLocalRef(text);
  if (_autoPlay) play();
  return true;
}

// Applies only before playback: a player that is playing or already has a position keeps it.
void PlatformPlayerAndroid::setStartTime(int32_t ms) {
  if (!_playing && currentTime() == 0) seek(ms);
}

void PlatformPlayerAndroid::setVolume(float volume) {
  _volume = volume;
  // C varargs promote float to double, and JNI reads an F parameter from them as a double.
  _callHost(kSetVolume, static_cast<jdouble>(volume));
}

void PlatformPlayerAndroid::stop() {
  _callHost(kStop);
  setCurrentTime(0);
  // Tested before _playing is cleared, so a second stop in a row announces nothing.
  if (_playing) notifyStop();
  _playing = false;
}

void PlatformPlayerAndroid::onReadyToPlay(int32_t durationMs) {
  _duration.store(durationMs, std::memory_order_relaxed);
  notifyCanPlay(durationMs);
}

void PlatformPlayerAndroid::onBufferUpdate(int32_t percent) {
  if (percent == 0) notifyWaiting();
  int32_t d = duration();
  if (d == -1) return;
  // In 64 bits: a long stream's duration times the percentage does not fit in 32.
  int64_t ms = static_cast<int64_t>(d) * percent / 100;
  // A duration of 200000 ms at 25 percent gives 50000 ms buffered.
  notifyBuffered(static_cast<int32_t>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX)));
}

void PlatformPlayerAndroid::onUpdateCurrentTime(int32_t ms) {
  setCurrentTime(ms > 0 ? static_cast<uint32_t>(ms) : 0);
}
