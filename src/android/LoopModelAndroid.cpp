#include "android/LoopModelAndroid.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <limits>
#include <utility>
#include <vector>

#include "scripting/jni/JniHelper.h"
#include "scripting/jni/JniMethodTable.h"
#include "scripting/utils/rt_log.h"

namespace {

constexpr const char* kTag = "rt_message";
constexpr const char* kHostClass = "com/vantri/game/LoopModelJNI";

// The host methods, each looked up where it is used: the first two for every new host object,
// on the class FindClass gives (the host's class loader is handed over only after the load), a
// miss reported under the look-up's name; the last at every delayed post, through the loader.
enum Method { kInit, kSetNativePtr, kPostDelay, kMethodCount };
constexpr JniMethodRow kRows[kMethodCount] = {
    {"<init>", "()V", JniMethodRow::kInstance, "GetMethodID <init>", JniMethodRow::kExceptionOnly},
    {"_jniSetNativePtr", "(J)V", JniMethodRow::kInstance, "GetMethodID _jniSetNativePtr", JniMethodRow::kExceptionOnly},
    {"_jniPostDelay", "(IJ)V"},
};

// Live models by handle. Handles are never reused, so a late callback for a destroyed model
// cannot reach a newer one that happens to live at the same address.
std::mutex gRegistryMutex;
std::unordered_map<jlong, LoopModelAndroid*>& registry() {
  static auto* models = new std::unordered_map<jlong, LoopModelAndroid*>();
  return *models;
}
jlong gNextHandle = 1;

}  // namespace

LoopModelAndroid::LoopModelAndroid(MessageLooper* looper) : MessageLooper::LoopModel(looper) {
  pending_.max_load_factor(1.0f);
  {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    handle_ = gNextHandle++;
    registry()[handle_] = this;
  }
  if (!createHostObject()) return;  // no pipe: nothing wakes the main thread

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    rt_log(RT_LOG_ERROR, kTag, "Failed to create the wake-up pipe: errno %d", errno);
    return;
  }
  readFd_ = fds[0];
  writeFd_ = fds[1];
  // A stalled UI thread must never block a poster: a full pipe already means "wake up".
  fcntl(writeFd_, F_SETFL, fcntl(writeFd_, F_GETFL) | O_NONBLOCK);
  fcntl(readFd_, F_SETFL, fcntl(readFd_, F_GETFL) | O_NONBLOCK);
  alooper_ = ALooper_forThread();
  ALooper_addFd(alooper_, readFd_, 1, ALOOPER_EVENT_INPUT, &LoopModelAndroid::onPipeReadable, this);
}

bool LoopModelAndroid::createHostObject() {
  JNIEnv* env = JniHelper::getEnv();
  if (env == nullptr) return false;
  // FindClass directly: the host's class loader is handed over only after the load.
  jclass cls = env->FindClass(kHostClass);
  if (cls == nullptr) {
    JniHelper::checkException(env, "FindClass");
    rt_log(RT_LOG_ERROR, kTag, "Failed to find class %s", kHostClass);
    return false;
  }
  bool ok = false;
  jmethodID init = vantri::jni::findMethod(env, cls, kHostClass, kRows[kInit]).id();
  if (init == nullptr) {
    rt_log(RT_LOG_ERROR, kTag, "Failed to find method id of %s", kRows[kInit].name);
  } else {
    jobject obj = env->NewObject(cls, init);
    if (JniHelper::checkException(env, "LoopModelJNI.<init>") && obj != nullptr) {
      env->DeleteLocalRef(obj);
      obj = nullptr;
    }
    if (obj == nullptr) {
      rt_log(RT_LOG_ERROR, kTag, "Failed to new object %s", kHostClass);
    } else {
      host_ = env->NewGlobalRef(obj);
      jmethodID setPtr = vantri::jni::findMethod(env, cls, kHostClass, kRows[kSetNativePtr]).id();
      if (setPtr == nullptr) {
        rt_log(RT_LOG_ERROR, kTag, "Failed to find method id of %s", kRows[kSetNativePtr].name);
      } else {
        env->CallVoidMethod(host_, setPtr, handle_);
        ok = !JniHelper::checkException(env, "LoopModelJNI._jniSetNativePtr");
      }
      env->DeleteLocalRef(obj);
    }
  }
  env->DeleteLocalRef(cls);
  return ok;
}

LoopModelAndroid::~LoopModelAndroid() {
  {
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    registry().erase(handle_);
  }
  if (host_ != nullptr) {
    JNIEnv* env = JniHelper::getEnv();
    if (env != nullptr) env->DeleteGlobalRef(host_);
    host_ = nullptr;
  }
  if (alooper_ != nullptr && readFd_ != -1) ALooper_removeFd(alooper_, readFd_);
  if (readFd_ != -1) close(readFd_);
  if (writeFd_ != -1) close(writeFd_);
  readFd_ = writeFd_ = -1;
  std::unordered_map<int32_t, Message> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(pending_);
  }
  dropped.clear();  // undelivered; their payloads go with them
}

void LoopModelAndroid::run() {
  MessageLooper::drain(looper());
  uv_run(loop(), UV_RUN_NOWAIT);
}

void LoopModelAndroid::wakeup() {
  if (writeFd_ == -1) return;
  const char byte = '0';
  ssize_t n;
  do {
    n = write(writeFd_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  // EAGAIN: the pipe is full, so the UI thread has bytes to read and will run anyway.
}

void LoopModelAndroid::postDelayed(Message&& msg, uint32_t delayMs) {
  int32_t number;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    number = nextNumber();
    pending_.emplace(number, std::move(msg));
  }
  if (host_ == nullptr) return;  // no host object: the message stays parked, undelivered
  JniMethodInfo info;
  if (!JniHelper::getMethodInfo(info, kHostClass, kRows[kPostDelay].name, kRows[kPostDelay].signature)) return;
  info.env->CallVoidMethod(host_, info.methodID, static_cast<jint>(number),
                           static_cast<jlong>(delayMs));
  if (JniHelper::checkException(info.env, "LoopModelJNI._jniPostDelay")) {
    // The host will not time it: drop the message rather than park it for ever.
    Message dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = pending_.find(number);
      if (it != pending_.end()) {
        dropped = std::move(it->second);
        pending_.erase(it);
      }
    }
  }
  info.env->DeleteLocalRef(info.classID);
}

int32_t LoopModelAndroid::nextNumber() {
  // The host passes the number back as a Java int: after the largest comes 1 again. A number
  // whose message is still parked is passed over, so no post takes another's place.
  do {
    lastNumber_ = lastNumber_ == std::numeric_limits<int32_t>::max() ? 1 : lastNumber_ + 1;
  } while (pending_.count(lastNumber_) != 0);
  return lastNumber_;
}

void LoopModelAndroid::setLastNumberForTesting(int32_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  lastNumber_ = number;
}

void LoopModelAndroid::removeMessages(MessageHandler* handler) {
  std::vector<Message> dropped;  // destroyed outside the lock: payload destructors may post
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->second.target == handler) {
        dropped.push_back(std::move(it->second));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void LoopModelAndroid::onTimeout(int32_t number) {
  Message msg;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pending_.find(number);
    if (it == pending_.end()) return;  // never posted, or delivered already
    msg = std::move(it->second);
    pending_.erase(it);
  }
  dispatchMessage(msg);
}

int LoopModelAndroid::onPipeReadable(int fd, int events, void* data) {
  auto* self = static_cast<LoopModelAndroid*>(data);
  char bytes[5];
  ssize_t n = read(fd, bytes, sizeof bytes);
  (void)n;
  self->pipeCallbacks_.fetch_add(1);
  self->run();  // may destroy the model: nothing below touches it
  return 1;
}

LoopModelAndroid* LoopModelAndroid::fromHandle(jlong handle) {
  std::lock_guard<std::mutex> lock(gRegistryMutex);
  auto it = registry().find(handle);
  return it == registry().end() ? nullptr : it->second;
}

size_t LoopModelAndroid::pendingCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}
