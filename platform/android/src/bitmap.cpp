// AndroidBitmap_* over the Java Bitmap stand-in (host/src/android/graphics/Bitmap.java): its
// fields mWidth, mHeight, mFormat (the AndroidBitmapFormat code), mPixels (premultiplied ARGB
// words, rows top down) and mLockedPixels (the native copy while locked, 0 otherwise). The copy
// holds what the lock was for (its rectangle and whether it may be written) just before its
// pixels; only the rectangle is converted, in and, after a lock that may write, back.
#include <android/bitmap.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

struct Fields {
  jfieldID width = nullptr;
  jfieldID height = nullptr;
  jfieldID format = nullptr;
  jfieldID pixels = nullptr;
  jfieldID locked = nullptr;
};

// The field ids of the bitmap's class; false (no exception left) when it is not the stand-in.
bool fieldsOf(JNIEnv* env, jobject bitmap, Fields* f) {
  jclass cls = env->GetObjectClass(bitmap);
  if (cls == nullptr) {
    env->ExceptionClear();
    return false;
  }
  f->width = env->GetFieldID(cls, "mWidth", "I");
  f->height = f->width != nullptr ? env->GetFieldID(cls, "mHeight", "I") : nullptr;
  f->format = f->height != nullptr ? env->GetFieldID(cls, "mFormat", "I") : nullptr;
  f->pixels = f->format != nullptr ? env->GetFieldID(cls, "mPixels", "[I") : nullptr;
  f->locked = f->pixels != nullptr ? env->GetFieldID(cls, "mLockedPixels", "J") : nullptr;
  env->DeleteLocalRef(cls);
  if (f->locked == nullptr) {
    env->ExceptionClear();
    return false;
  }
  return true;
}

uint32_t bytesPerPixel(int32_t format) {
  switch (format) {
    case ANDROID_BITMAP_FORMAT_RGBA_8888:
      return 4;
    case ANDROID_BITMAP_FORMAT_RGB_565:
    case ANDROID_BITMAP_FORMAT_RGBA_4444:
      return 2;
    case ANDROID_BITMAP_FORMAT_A_8:
      return 1;
    default:
      return 0;
  }
}

int readInfo(JNIEnv* env, jobject bitmap, const Fields& f, AndroidBitmapInfo* info) {
  jint width = env->GetIntField(bitmap, f.width);
  jint height = env->GetIntField(bitmap, f.height);
  jint format = env->GetIntField(bitmap, f.format);
  if (width < 0 || height < 0) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  uint64_t stride = static_cast<uint64_t>(width) * bytesPerPixel(format);
  if (stride > UINT32_MAX) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  info->width = static_cast<uint32_t>(width);
  info->height = static_cast<uint32_t>(height);
  info->stride = static_cast<uint32_t>(stride);
  info->format = format;
  info->flags = ANDROID_BITMAP_FLAGS_ALPHA_PREMUL;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

// The pixel array with exactly `count` words, or null (no exception left).
jintArray pixelsOf(JNIEnv* env, jobject bitmap, const Fields& f, uint64_t count) {
  auto* pixels = static_cast<jintArray>(env->GetObjectField(bitmap, f.pixels));
  if (pixels == nullptr) return nullptr;
  if (static_cast<uint64_t>(env->GetArrayLength(pixels)) != count) {
    env->DeleteLocalRef(pixels);
    return nullptr;
  }
  return pixels;
}

// The lock's own record, kHeaderBytes before the pixels it hands out.
struct LockRecord {
  uint32_t left;
  uint32_t top;
  uint32_t right;
  uint32_t bottom;
  int access;
};
constexpr size_t kHeaderBytes = 64;  // keeps the pixels as aligned as malloc's block
static_assert(sizeof(LockRecord) <= kHeaderBytes, "the record fits before the pixels");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "RGBA bytes are read as little-endian words");

// Premultiplied ARGB words <-> R, G, B, A bytes: as little-endian words, red and blue change
// places (the same step both ways).
inline uint32_t swapRedBlue(uint32_t w) {
  return (w & 0xff00ff00u) | ((w >> 16) & 0xffu) | ((w & 0xffu) << 16);
}

void swapRun(uint32_t* to, const uint32_t* from, size_t count) {
  for (size_t i = 0; i < count; ++i) to[i] = swapRedBlue(from[i]);
}

// Copies the record's rectangle between the Java words (width a row) and the RGBA rows
// (stride width * 4): into the rows when `in`, else back into the words.
void copyRect(uint32_t* words, uint8_t* rows, uint32_t width, const LockRecord& r, bool in) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const size_t columns = r.right - r.left;
  if (r.left == 0 && r.right == width) {  // whole rows: one run
    uint32_t* w = words + static_cast<size_t>(r.top) * width;
    auto* p = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(r.top) * width * 4);
    const size_t count = static_cast<size_t>(r.bottom - r.top) * width;
    in ? swapRun(p, w, count) : swapRun(w, p, count);
    return;
  }
  for (uint32_t y = r.top; y < r.bottom; ++y) {
    uint32_t* w = words + static_cast<size_t>(y) * width + r.left;
    auto* p = reinterpret_cast<uint32_t*>(rows + (static_cast<size_t>(y) * width + r.left) * 4);
    in ? swapRun(p, w, columns) : swapRun(w, p, columns);
  }
}

int lockRect(JNIEnv* env, jobject jbitmap, const AndroidBitmapRect* rect, int access, void** addrPtr) {
  if (env == nullptr || jbitmap == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  if (access != ANDROID_BITMAP_LOCK_READ && access != ANDROID_BITMAP_LOCK_READ_WRITE) {
    return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  }
  Fields f;
  AndroidBitmapInfo info;
  if (!fieldsOf(env, jbitmap, &f) || readInfo(env, jbitmap, f, &info) != ANDROID_BITMAP_RESULT_SUCCESS ||
      info.format != ANDROID_BITMAP_FORMAT_RGBA_8888 || env->GetLongField(jbitmap, f.locked) != 0) {
    return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  }
  const uint64_t count = static_cast<uint64_t>(info.width) * info.height;
  jintArray pixels = pixelsOf(env, jbitmap, f, count);
  if (pixels == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  LockRecord record{0, 0, info.width, info.height, access};
  if (rect != nullptr) {
    auto clip = [](int32_t v, uint32_t most) {
      return static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(v, 0), most));
    };
    record.left = clip(rect->left, info.width);
    record.top = clip(rect->top, info.height);
    record.right = std::max(record.left, clip(rect->right, info.width));
    record.bottom = std::max(record.top, clip(rect->bottom, info.height));
  }
  // One byte more than nothing, so that an empty bitmap still locks at a real address. Only
  // the rectangle's pages are written: the rest of a large block costs no memory.
  auto* block = static_cast<uint8_t*>(malloc(kHeaderBytes + count * 4 + 1));
  if (block == nullptr) {
    env->DeleteLocalRef(pixels);
    return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
  }
  memcpy(block, &record, sizeof record);
  uint8_t* copy = block + kHeaderBytes;
  if (record.right > record.left && record.bottom > record.top) {
    auto* words = static_cast<uint32_t*>(env->GetPrimitiveArrayCritical(pixels, nullptr));
    if (words == nullptr) {
      env->ExceptionClear();
      env->DeleteLocalRef(pixels);
      free(block);
      return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
    }
    copyRect(words, copy, info.width, record, true);
    env->ReleasePrimitiveArrayCritical(pixels, words, JNI_ABORT);
  }
  env->DeleteLocalRef(pixels);
  env->SetLongField(jbitmap, f.locked, static_cast<jlong>(reinterpret_cast<intptr_t>(copy)));
  if (addrPtr != nullptr) *addrPtr = copy;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

}  // namespace

extern "C" int AndroidBitmap_getInfo(JNIEnv* env, jobject jbitmap, AndroidBitmapInfo* info) {
  if (env == nullptr || jbitmap == nullptr || info == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  Fields f;
  if (!fieldsOf(env, jbitmap, &f)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  return readInfo(env, jbitmap, f, info);
}

extern "C" int AndroidBitmap_lockPixels(JNIEnv* env, jobject jbitmap, void** addrPtr) {
  return lockRect(env, jbitmap, nullptr, ANDROID_BITMAP_LOCK_READ_WRITE, addrPtr);
}

extern "C" int AndroidBitmap_lockPixelsRect(JNIEnv* env, jobject jbitmap, const AndroidBitmapRect* rect, int access,
                                            void** addrPtr) {
  return lockRect(env, jbitmap, rect, access, addrPtr);
}

extern "C" int AndroidBitmap_unlockPixels(JNIEnv* env, jobject jbitmap) {
  if (env == nullptr || jbitmap == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  Fields f;
  AndroidBitmapInfo info;
  if (!fieldsOf(env, jbitmap, &f)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  auto* copy = reinterpret_cast<uint8_t*>(static_cast<intptr_t>(env->GetLongField(jbitmap, f.locked)));
  if (copy == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  env->SetLongField(jbitmap, f.locked, 0);
  uint8_t* block = copy - kHeaderBytes;
  LockRecord record;
  memcpy(&record, block, sizeof record);
  int result = readInfo(env, jbitmap, f, &info);
  const uint64_t count = static_cast<uint64_t>(info.width) * info.height;
  const bool back = record.access == ANDROID_BITMAP_LOCK_READ_WRITE && record.right > record.left &&
                    record.bottom > record.top && record.right <= info.width && record.bottom <= info.height;
  jintArray pixels = result == ANDROID_BITMAP_RESULT_SUCCESS && back ? pixelsOf(env, jbitmap, f, count) : nullptr;
  if (pixels != nullptr) {
    auto* words = static_cast<uint32_t*>(env->GetPrimitiveArrayCritical(pixels, nullptr));
    if (words != nullptr) {
      copyRect(words, copy, info.width, record, false);
      env->ReleasePrimitiveArrayCritical(pixels, words, 0);
    } else {
      env->ExceptionClear();
      result = ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
    }
    env->DeleteLocalRef(pixels);
  }
  free(block);
  return result;
}
