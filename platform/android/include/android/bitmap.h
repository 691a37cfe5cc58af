// Desktop stand-in for the NDK bitmap interface over the Java Bitmap stand-in
// (host/src/android/graphics/Bitmap.java), whose pixels are premultiplied ARGB words in a Java
// int array.
//   AndroidBitmapInfo info;
//   if (AndroidBitmap_getInfo(env, bitmap, &info) == ANDROID_BITMAP_RESULT_SUCCESS) ...;
//   void* pixels = nullptr;
//   if (AndroidBitmap_lockPixels(env, bitmap, &pixels) == ANDROID_BITMAP_RESULT_SUCCESS) {
//     ...  // info.height rows of info.stride bytes: R, G, B, A, premultiplied by alpha
//     AndroidBitmap_unlockPixels(env, bitmap);   // the rows go back into the Java pixels
//   }
// Locking copies the pixels into a native block that the bitmap holds until it is unlocked;
// unlocking copies them back and frees the block. Only RGBA_8888 bitmaps lock; a bitmap is
// locked at most once at a time (a second lock fails). Failures leave no Java exception pending.
// Call on the thread whose environment is given, as the NDK requires.
//
// The stand-in adds one function of its own, for callers that touch a part of the pixels only
// (ANDROID_BITMAP_LOCK_PIXELS_RECT is defined where it is declared; a device's lock is in place
// and needs none):
//   AndroidBitmapRect rect = {x, y, x + 1, y + 1};
//   AndroidBitmap_lockPixelsRect(env, bitmap, &rect, ANDROID_BITMAP_LOCK_READ, &pixels);
//   ...  // the block is laid out as above, but only the rectangle's pixels are there
//   AndroidBitmap_unlockPixels(env, bitmap);   // nothing goes back after a read lock
#ifndef VANTRI_PLATFORM_ANDROID_BITMAP_H
#define VANTRI_PLATFORM_ANDROID_BITMAP_H

#include <jni.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ANDROID_BITMAP_RESULT_SUCCESS = 0,
  ANDROID_BITMAP_RESULT_BAD_PARAMETER = -1,
  ANDROID_BITMAP_RESULT_JNI_EXCEPTION = -2,
  ANDROID_BITMAP_RESULT_ALLOCATION_FAILED = -3,
};

enum AndroidBitmapFormat {
  ANDROID_BITMAP_FORMAT_NONE = 0,
  ANDROID_BITMAP_FORMAT_RGBA_8888 = 1,
  ANDROID_BITMAP_FORMAT_RGB_565 = 4,
  ANDROID_BITMAP_FORMAT_RGBA_4444 = 7,
  ANDROID_BITMAP_FORMAT_A_8 = 8,
};

// Flags: the alpha kind in the low bits (premultiplied, the only kind the stand-in makes).
enum {
  ANDROID_BITMAP_FLAGS_ALPHA_PREMUL = 0,
  ANDROID_BITMAP_FLAGS_ALPHA_OPAQUE = 1,
  ANDROID_BITMAP_FLAGS_ALPHA_UNPREMUL = 2,
  ANDROID_BITMAP_FLAGS_ALPHA_MASK = 3,
};

typedef struct {
  uint32_t width;
  uint32_t height;
  uint32_t stride;  // bytes from one row to the next
  int32_t format;   // AndroidBitmapFormat
  uint32_t flags;
} AndroidBitmapInfo;

int AndroidBitmap_getInfo(JNIEnv* env, jobject jbitmap, AndroidBitmapInfo* info);
int AndroidBitmap_lockPixels(JNIEnv* env, jobject jbitmap, void** addrPtr);
int AndroidBitmap_unlockPixels(JNIEnv* env, jobject jbitmap);

// Desktop stand-in only, not an NDK function. AndroidBitmap_lockPixels for a caller that touches
// only the pixels of `rect` (left and top included, right and bottom not; clipped to the
// bitmap; null: all of them) and, with ANDROID_BITMAP_LOCK_READ, only reads them: the block has
// the same size and rows, but only the rectangle's pixels are copied into it, and the unlock
// copies back only the rectangle, or nothing after a read lock. Pixels outside the rectangle
// hold no values.
#define ANDROID_BITMAP_LOCK_PIXELS_RECT 1
enum {
  ANDROID_BITMAP_LOCK_READ = 1,
  ANDROID_BITMAP_LOCK_READ_WRITE = 3,
};
typedef struct {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} AndroidBitmapRect;
int AndroidBitmap_lockPixelsRect(JNIEnv* env, jobject jbitmap, const AndroidBitmapRect* rect, int access,
                                 void** addrPtr);

#ifdef __cplusplus
}
#endif

#endif  // VANTRI_PLATFORM_ANDROID_BITMAP_H
