// Natives of the desktop host's com.vantri.game.desktop.FrameCapture: the run command keeps the
// presented frames of a game and writes the last one as a PNG file.
#include <jni.h>

#include <string>

#include "android/GameSystemAndroidImpl.h"
#include "graphics/GraphicContext.h"
#include "image/BitmapInfo.h"
#include "image/ImagePNGEncoder.h"
#include "scripting/jni/JniHelper.h"
#include "scripting/jni/jni_string.h"

namespace {

GraphicContext* graphicContextOf(jlong gameHandle) {
  auto gs = GameSystemAndroidImpl::fromHandle(gameHandle);
  return gs != nullptr ? gs->graphicContext() : nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vantri_game_desktop_FrameCapture_nativeKeepFrames(JNIEnv*, jclass, jlong gameHandle,
                                                                                  jboolean keep) {
  if (GraphicContext* gc = graphicContextOf(gameHandle)) gc->keepPresentedFrames(keep == JNI_TRUE);
}

// Null when written, else what went wrong.
JNIEXPORT jstring JNICALL Java_com_vantri_game_desktop_FrameCapture_nativeWritePng(JNIEnv* env, jclass,
                                                                                   jlong gameHandle, jstring path) {
  GraphicContext* gc = graphicContextOf(gameHandle);
  GraphicContext::PresentedFrame frame;
  if (gc == nullptr || !gc->copyPresentedFrame(&frame)) return std_string_to_jstring(env, "no frame was presented");
  const uint32_t width = static_cast<uint32_t>(frame.width);
  const uint32_t height = static_cast<uint32_t>(frame.height);
  // Straight RGBA as GL read it, bottom row first; the picture keeps the surface's alpha.
  BitmapInfo info{0, static_cast<uint32_t>(PixelFormat::RGBA8888), height, 0, static_cast<uint64_t>(width) * 4, width,
                  0};
  ImagePNGEncoder encoder;
  const std::string file = jstring_to_std_string(env, path);
  if (encoder.encodeToFile(info, frame.rgba.data(), file) != 0) {
    return std_string_to_jstring(env, "could not write " + file);
  }
  return nullptr;
}

}  // extern "C"
