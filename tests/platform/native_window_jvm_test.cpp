// The native window of the Java Surface stand-in, through ANativeWindow_fromSurface in a real
// JVM.
#include <android/native_window_jni.h>
#include <gtest/gtest.h>

#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/native_window.h"

namespace jvm = vantri::jvm;
using vantri::platform::NativeWindow;

class NativeWindowFromSurfaceTest : public jvm::JvmTest {
 protected:
  // Returns a local reference that the caller must delete. The class reference is dropped here, as
  // the new object does not depend on it.
  jobject newSurface(JNIEnv* e, jint width, jint height) {
    jclass cls = jvm::findClass(e, "android/view/Surface");
    jobject s = e->NewObject(cls, e->GetMethodID(cls, "<init>", "(II)V"), width, height);
    jvm::expectNoException(e, "new Surface");
    e->DeleteLocalRef(cls);
    return s;
  }
  // Calls the Java method and not a native one, so it gives up what the Surface itself holds. The
  // jobject stays a valid reference afterwards, and the test passes it in once more.
  void release(JNIEnv* e, jobject surface) {
    jclass cls = e->GetObjectClass(surface);
    e->CallVoidMethod(surface, e->GetMethodID(cls, "release", "()V"));
    jvm::expectNoException(e, "Surface.release");
    e->DeleteLocalRef(cls);
  }
};

TEST_F(NativeWindowFromSurfaceTest, GivesTheSurfacesWindowWithAReferenceForTheCaller) {
  JNIEnv* e = jvm::env();
  const int32_t live = NativeWindow::liveCount();
  jobject surface = newSurface(e, 320, 200);
  ASSERT_NE(surface, nullptr);
  // Constructing the Surface already creates its window, before any native code asks for it.
  EXPECT_EQ(NativeWindow::liveCount(), live + 1);
  ANativeWindow* w = ANativeWindow_fromSurface(e, surface);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ANativeWindow_getWidth(w), 320);
  EXPECT_EQ(ANativeWindow_getHeight(w), 200);
  // One reference belongs to the Surface and one to this caller.
  EXPECT_EQ(NativeWindow::referenceCount(w), 2);
  ANativeWindow* again = ANativeWindow_fromSurface(e, surface);
  EXPECT_EQ(again, w);  // one window per surface
  // Gives back the reference of the second lookup. Without this the count after the surface's
  // release would be 2, not 1.
  ANativeWindow_release(again);
  release(e, surface);  // the window outlives the surface while the caller holds it
  EXPECT_EQ(NativeWindow::referenceCount(w), 1);
  EXPECT_EQ(ANativeWindow_getWidth(w), 320);
  EXPECT_EQ(ANativeWindow_fromSurface(e, surface), nullptr);  // released surface
  ANativeWindow_release(w);
  EXPECT_EQ(NativeWindow::liveCount(), live);
  EXPECT_EQ(ANativeWindow_fromSurface(e, nullptr), nullptr);
  // Not a surface: no window, no exception left behind.
  jclass object = jvm::findClass(e, "java/lang/Object");
  // AllocObject skips the constructor, which is enough here because only the object's class
  // matters.
  jobject plain = e->AllocObject(object);
  EXPECT_EQ(ANativeWindow_fromSurface(e, plain), nullptr);
  EXPECT_FALSE(e->ExceptionCheck());
  e->DeleteLocalRef(plain);
  e->DeleteLocalRef(object);
  e->DeleteLocalRef(surface);
}
