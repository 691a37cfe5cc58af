// The host's feature query against the shipped library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/jvm_fixture.h"

namespace jvm = vantri::jvm;

namespace {

class FeaturesTest : public jvm::JvmTest {
 protected:
  jvm::Config config() const override {
    jvm::Config c;
    c.library = jvm::Library::Runtime;
    return c;
  }
  // Takes the caller's JNIEnv because one is valid only on its own thread; the UI-thread query
  // passes the env it is given there.
  std::vector<std::string> query(JNIEnv* e) {
    jclass cls = jvm::findClass(e, "com/vantri/game/VantriGameCoreHandleImpl");
    auto names = static_cast<jobjectArray>(e->CallStaticObjectMethod(
        cls, e->GetStaticMethodID(cls, "NativeGetFeatures", "()[Ljava/lang/String;")));
    std::vector<std::string> out;
    // An exception or a null array gives an empty list, which then fails the comparison with the
    // expected names.
    if (jvm::expectNoException(e, "NativeGetFeatures") || names == nullptr) return out;
    for (jsize i = 0; i < e->GetArrayLength(names); ++i) {
      auto s = static_cast<jstring>(e->GetObjectArrayElement(names, i));
      out.push_back(jvm::toStdString(e, s));
      // Released inside the loop, so that local references do not pile up with the length of the
      // array.
      e->DeleteLocalRef(s);
    }
    e->DeleteLocalRef(names);
    e->DeleteLocalRef(cls);
    return out;
  }
};

TEST_F(FeaturesTest, ListsEveryKnownNameInByteOrder) {
  const std::vector<std::string> expected = {
      "canvas.context2d",       "canvas.context2d.textbaseline.alphabetic",
      "canvas.family_from_font", "canvas.webgl",
      "debug.js_debugger",      "debug.vconsole",
      "image.load_from_url",    "image.tiff",
      "image.webp",             "network.download",
      "network.upload",         "network.xml_http_request",
      "vm.web_assembly"};
  JNIEnv* e = jvm::env();
  EXPECT_EQ(query(e), expected);
  EXPECT_EQ(query(e), expected) << "the same for every call";
  std::vector<std::string> onUi;
  // onUi is captured by reference and read just after, so this relies on onUiThread() returning
  // only when the lambda has run.
  jvm::onUiThread([&](JNIEnv* ui) { onUi = query(ui); });
  EXPECT_EQ(onUi, expected);
}

}  // namespace
