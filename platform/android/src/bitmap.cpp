// AndroidBitmap_* over the Java Bitmap stand-in (host/src/android/graphics/Bitmap.java): its
// fields mWidth, mHeight, mFormat (the AndroidBitmapFormat code), mPixels (premultiplied ARGB
// words, rows top down) and mLockedPixels (the native copy while locked, 0 otherwise).
#include <android/bitmap.h>
#include <stdint.h>
#include <stdlib.h>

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

}  // namespace

extern "C" int AndroidBitmap_getInfo(JNIEnv* env, jobject jbitmap, AndroidBitmapInfo* info) {
  if (env == nullptr || jbitmap == nullptr || info == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  Fields f;
  if (!fieldsOf(env, jbitmap, &f)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  return readInfo(env, jbitmap, f, info);
}

extern "C" int AndroidBitmap_lockPixels(JNIEnv* env, jobject jbitmap, void** addrPtr) {
  if (env == nullptr || jbitmap == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  Fields f;
  AndroidBitmapInfo info;
  if (!fieldsOf(env, jbitmap, &f) || readInfo(env, jbitmap, f, &info) != ANDROID_BITMAP_RESULT_SUCCESS ||
      info.format != ANDROID_BITMAP_FORMAT_RGBA_8888 || env->GetLongField(jbitmap, f.locked) != 0) {
    return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  }
  const uint64_t count = static_cast<uint64_t>(info.width) * info.height;
  jintArray pixels = pixelsOf(env, jbitmap, f, count);
  if (pixels == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  // One byte more than nothing, so that an empty bitmap still locks at a real address.
  auto* copy = static_cast<uint8_t*>(malloc(count * 4 + 1));
  if (copy == nullptr) {
    env->DeleteLocalRef(pixels);
    return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
  }
  if (count > 0) {
    auto* words = static_cast<const uint32_t*>(env->GetPrimitiveArrayCritical(pixels, nullptr));
    if (words == nullptr) {
      env->ExceptionClear();
      env->DeleteLocalRef(pixels);
      free(copy);
      return ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
    }
    for (uint64_t i = 0; i < count; ++i) {
      const uint32_t argb = words[i];
      uint8_t* px = copy + i * 4;
      px[0] = static_cast<uint8_t>(argb >> 16);
      px[1] = static_cast<uint8_t>(argb >> 8);
      px[2] = static_cast<uint8_t>(argb);
      px[3] = static_cast<uint8_t>(argb >> 24);
    }
    env->ReleasePrimitiveArrayCritical(pixels, const_cast<uint32_t*>(words), JNI_ABORT);
  }
  env->DeleteLocalRef(pixels);
  env->SetLongField(jbitmap, f.locked, static_cast<jlong>(reinterpret_cast<intptr_t>(copy)));
  if (addrPtr != nullptr) *addrPtr = copy;
  return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_unlockPixels(JNIEnv* env, jobject jbitmap) {
  if (env == nullptr || jbitmap == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  Fields f;
  AndroidBitmapInfo info;
  if (!fieldsOf(env, jbitmap, &f)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  auto* copy = reinterpret_cast<uint8_t*>(static_cast<intptr_t>(env->GetLongField(jbitmap, f.locked)));
  if (copy == nullptr) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
  env->SetLongField(jbitmap, f.locked, 0);
  int result = readInfo(env, jbitmap, f, &info);
  const uint64_t count = static_cast<uint64_t>(info.width) * info.height;
  jintArray pixels = result == ANDROID_BITMAP_RESULT_SUCCESS ? pixelsOf(env, jbitmap, f, count) : nullptr;
  if (pixels != nullptr && count > 0) {
    auto* words = static_cast<uint32_t*>(env->GetPrimitiveArrayCritical(pixels, nullptr));
    if (words != nullptr) {
      for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* px = copy + i * 4;
        words[i] = static_cast<uint32_t>(px[3]) << 24 | static_cast<uint32_t>(px[0]) << 16 |
                   static_cast<uint32_t>(px[1]) << 8 | px[2];
      }
      env->ReleasePrimitiveArrayCritical(pixels, words, 0);
    } else {
      env->ExceptionClear();
      result = ANDROID_BITMAP_RESULT_JNI_EXCEPTION;
    }
  }
  if (pixels != nullptr) env->DeleteLocalRef(pixels);
  free(copy);
  return result;
}
