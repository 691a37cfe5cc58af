// A game in a JVM whose desktop host draws its 2D contexts with Java2D on the Bitmap stand-in,
// with com.vantri.game.testing.Context2DRecorder installed to record each host call.
//   class MyTest : public Context2DJvmFixture {
//     void SetUp() override {
//       Context2DJvmFixture::SetUp();
//       if (IsSkipped() || HasFatalFailure()) return;
//       startGame("mine", "var ctx = loadRuntime().createCanvas().getContext('2d');", false);
//       if (HasFatalFailure()) return;
//       calls();                                   // what the start made goes
//     }
//   };
//   EXPECT_EQ(callsOf("ctx.fillRect(1, 2, 3, 4)"), Lines{"_fillRect(1.0,2.0,3.0,4.0)"});
// TearDown destroys and destructs the game, then uninstalls the recorder.
#ifndef VANTRI_TESTS_CANVAS_CONTEXT2D_JVM_FIXTURE_H
#define VANTRI_TESTS_CANVAS_CONTEXT2D_JVM_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/game_test.h"

class Context2DJvmFixture : public vantri::jvm::GameTest {
 protected:
  using Lines = std::vector<std::string>;

  void TearDown() override {
    if (gameMade()) endGame();
    if (recorderClass != nullptr) {
      e->CallStaticVoidMethod(recorderClass, e->GetStaticMethodID(recorderClass, "uninstall", "()V"));
      vantri::jvm::expectNoException(e, "uninstall");
    }
    GameTest::TearDown();
  }
  void endGame() override {
    step("destroy");
    step("destruct");
  }

  // In SetUp: the game `script` in the folder `tag`, the recorder installed (and, with
  // `drawProbe`, GameDriver's draw probe before it), the game stepped to playing.
  void startGame(const char* tag, const char* script, bool drawProbe) {
    ASSERT_TRUE(makeGame(tag, script));
    if (drawProbe) {
      jclass driverClass = vantri::jvm::findClass(e, "com/vantri/game/testing/GameDriver");
      e->CallStaticVoidMethod(driverClass, e->GetStaticMethodID(driverClass, "installDrawProbe", "()V"));
      vantri::jvm::expectNoException(e, "installDrawProbe");
      e->DeleteLocalRef(driverClass);
    }
    recorderClass = vantri::jvm::findClass(e, "com/vantri/game/testing/Context2DRecorder");
    recorder = e->CallStaticObjectMethod(
        recorderClass, e->GetStaticMethodID(recorderClass, "install", "()Lcom/vantri/game/testing/Context2DRecorder;"));
    vantri::jvm::expectNoException(e, "install");
    ASSERT_TRUE(step("construct"));
    ASSERT_TRUE(step("create") && step("start") && step("play"));
  }
  // Runs statements (their names without `var` are the game's globals).
  void run(const std::string& code) { eval("(function () { " + code + "; })()"); }
  // The host calls since the last look.
  Lines calls() {
    auto arr = static_cast<jobjectArray>(
        e->CallObjectMethod(recorder, e->GetMethodID(recorderClass, "takeCalls", "()[Ljava/lang/String;")));
    vantri::jvm::expectNoException(e, "takeCalls");
    return vantri::jvm::takeStrings(e, arr);
  }
  // The host calls that `code` makes.
  Lines callsOf(const std::string& code) {
    calls();
    run(code);
    return calls();
  }

  jclass recorderClass = nullptr;
  jobject recorder = nullptr;
};

#endif  // VANTRI_TESTS_CANVAS_CONTEXT2D_JVM_FIXTURE_H
