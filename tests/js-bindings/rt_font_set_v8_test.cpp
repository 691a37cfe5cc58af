// The font functions of the runtime object inside a real game without a host (no JVM: the font
// set loads nothing and measures -1): the families loadFont derives, the url('...') form, the
// argument and path reports, and _getTextLineHeight with its callback. The host's side runs in
// tests/desktop/images_run_test.sh.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

#include "js-bindings/rt-font-set/jsb_rt_font_set.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;

namespace {

TEST(FontFamily, IsTheFileNameWithoutItsLastExtension) {
  struct Case {
    const char* path;
    const char* family;
  } cases[] = {
      {"fonts/My Font.ttf", "My Font"}, {"a.b.otf", "a.b"},         {"fonts/Plain", "Plain"}, {"fonts/.ttf", ""},
      {"rt-user:/f/x.woff", "x"},       {"/abs/dir/name.", "name"}, {"fonts/", ""},           {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(_font_family_of_path(c.path), c.family) << c.path;
}

class FontSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    f.write("pkg/fonts/My Font.ttf", "not really a font");
    f.write("pkg/game.js",
            "var rt = loadRuntime(); var heard = []; rt._OnGetTextLineHeight = function (h) {"
            " heard.push(h + ':' + (this === rt)); };");
    game = f.makeGame();
    ASSERT_TRUE(game->changeState(GameSystem::RUNNING));
  }
  std::string eval(const std::string& expr) { return probe::ask(game, probe::kEval, expr); }
  static bool reported(const std::string& line) { return LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line); }

  GameFixture f;
  vantri_test::TestGame* game = nullptr;
};

TEST_F(FontSetTest, LoadFontReportsEachFailure) {
  struct Case {
    const char* call;
    const char* line;  // the report after the location line; "" none
  } cases[] = {
      {"rt.loadFont()", "Failed to execute 'loadFont': Least 1 arguments required, but only 0 present."},
      {"rt.loadFont(5)", "Failed to execute 'loadFont': Value 'path or fontFamily' is not of type 'String'."},
      {"rt.loadFont('F', 5)", "Failed to execute 'loadFont': Value 'path' is not of type 'String'."},
      {"rt.loadFont('fonts/.ttf')", "path or fontFamily is empty"},
      {"rt.loadFont('', 'fonts/My Font.ttf')", "path or fontFamily is empty"},
      {"rt.loadFont('F', \"url('')\")", "path or fontFamily is empty"},
      {"rt.loadFont('F', 'fonts/none.ttf')", "font file is not exist"},
      // The pattern takes single quotes only: the whole text is the path, which is not found.
      {"rt.loadFont('F', 'url(\"fonts/My Font.ttf\")')", "font file is not exist"},
      {"rt.loadFont('F', 'rt-user:/../../../etc/passwd')",
       "Failed to execute 'fontPath': fail no such file or directory "},
      // Found, but this game has no host to load it: undefined without a report.
      {"rt.loadFont('fonts/My Font.ttf')", ""},
      {"rt.loadFont('F', \"x url(  '  fonts/My Font.ttf  ' ) y\")", ""},
      {"rt.loadFont('F', 'fonts/My Font.ttf', 'ignored')", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    LogRecord::clear();
    EXPECT_EQ(eval(c.call), "undefined");
    if (*c.line) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_font_set.cpp"));
      EXPECT_TRUE(reported(c.line));
      EXPECT_TRUE(reported("[ERROR] Failed to invoke _jsb_load_font"));
    } else {
      EXPECT_FALSE(reported("Failed to invoke"));
    }
  }
}

TEST_F(FontSetTest, LineHeightsAreCheckedAndHeard) {
  struct Case {
    const char* args;
    const char* line;
  } cases[] = {
      {"", "Failed to execute 'getTextLineHeight': Least 5 arguments required, but only 0 present."},
      {"'normal', 'normal', 20, 'F'",
       "Failed to execute 'getTextLineHeight': Least 5 arguments required, but only 4 present."},
      {"1, 'normal', 20, 'F', 'x'", "Failed to execute 'getTextLineHeight': Value 'style' is not of type 'String'."},
      {"'normal', 700, 20, 'F', 'x'", "Failed to execute 'getTextLineHeight': Value 'weight' is not of type 'String'."},
      {"'normal', 'normal', '20', 'F', 'x'",
       "Failed to execute 'getTextLineHeight': Value 'size' is not of type 'number'."},
      {"'normal', 'normal', 20, null, 'x'",
       "Failed to execute 'getTextLineHeight': Value 'family' is not of type 'String'."},
      {"'normal', 'normal', 20, 'F', 3",
       "Failed to execute 'getTextLineHeight': Value 'content' is not of type 'String'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("rt._getTextLineHeight(") + c.args + ")"), "undefined");
    EXPECT_TRUE(reported(c.line));
  }
  EXPECT_EQ(eval("heard.join()"), "");
  // Without content or family nothing is asked: -1, heard with the runtime object as this.
  EXPECT_EQ(eval("rt._getTextLineHeight('normal', 'normal', 20, 'F', '')"), "-1");
  EXPECT_EQ(eval("rt._getTextLineHeight('normal', 'normal', 20, '', 'x')"), "-1");
  // Without a host the font set measures -1 too.
  EXPECT_EQ(eval("rt._getTextLineHeight('normal', 'normal', 20, 'F', 'x')"), "-1");
  EXPECT_EQ(eval("heard.join()"), "-1:true,-1:true,-1:true");
  // A callback that is not a function is passed over.
  EXPECT_EQ(eval("(rt._OnGetTextLineHeight = 5, rt._getTextLineHeight('a', 'b', 1, 'c', 'd'))"), "-1");
}

}  // namespace
