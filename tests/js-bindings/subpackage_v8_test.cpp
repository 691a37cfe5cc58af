// Sub-packages of a game package: loaded from the package when the app detail file lists them,
// otherwise through the host, whose answers (message_id::kSubpackage) are played here as the
// host layer posts them.
#include <android/log.h>
#include <gtest/gtest.h>

#include "android/ModuleRuntimeSubpackageJNI.h"
#include "js-bindings/game_package.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

namespace {

using vantri_test::GamePackage;

// Runs as the package's game.js and turns each callback into one line of text, which the tests
// compare. Finished and progress notices go to separate lists. Each line begins with the object's
// keys, so an added, missing or reordered property fails a test as well as a wrong value. A test
// either calls rt._loadSubpackage, whose result can be read at the next evaluation, or posts a
// host answer, which it has to wait for.
constexpr const char* kRecorder =
    "var finished = [], progress = [];"
    "rt._onLoadSubpackageFinished = function (r) {"
    "  finished.push(Object.keys(r).join(',') + '|' + r.name + '|' + r.isSuccess + '|' + r.errMsg); };"
    "rt._onLoadSubpackageProgress = function (p) {"
    "  progress.push(Object.keys(p).join(',') + '|' + p.name + '|' + p.progress + '|' + p.totalBytesWritten +"
    "                '|' + p.totalBytesExpectedToWrite); };";

// Each test gets a fresh package with the recorder running. SetUp writes the files first and
// starts the game last, because the package description and the detail file have to be in place by
// then.
class SubpackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entries cover the forms a root can take: with and without a trailing slash, a single
    // script, a folder without main.js, one missing on disk, and three that name nothing inside
    // the package. The entry whose name is the number 7 must not disturb the lookup of the others.
    pkg.write("pkg/game.json",
              "{\"runtimeVersion\": \"2.0.0\", \"subpackages\": ["
              " {\"name\": \"stage1\", \"root\": \"stage1/\"},"
              " {\"name\": \"stage2\", \"root\": \"level2\"},"
              " {\"name\": 7, \"root\": \"broken\"},"
              " {\"name\": \"empty\", \"root\": \"emptydir\"},"
              " {\"name\": \"single\", \"root\": \"single.js\"},"
              " {\"name\": \"remote\", \"root\": \"remote\"},"
              " {\"name\": \"gone\", \"root\": \"gone\"},"
              " {\"name\": \"absolute\", \"root\": \"/etc\"},"
              " {\"name\": \"climbing\", \"root\": \"stage1/../../outside\"},"
              " {\"name\": \"nul\", \"root\": \"stage1\\u0000/x\"}]}");
    // The list holds roots as game.json spells them, not names: "level2" stands for the entry
    // named stage2. "remote" is left out, so it takes the way through the host.
    pkg.write("detail.json", "{\"subpackages\": [\"stage1/\", \"level2\", \"emptydir\", \"single.js\", \"gone\"]}");
    pkg.env.detailPath = pkg.root + "/detail.json";
    // The main scripts append to `ran` instead of setting it, so a script that ran twice would
    // show as "stage1;stage1;".
    pkg.write("pkg/stage1/main.js", "ran = (typeof ran === 'undefined' ? '' : ran) + 'stage1;';");
    pkg.write("pkg/level2/main.js", "ran = (typeof ran === 'undefined' ? '' : ran) + 'level2;';");
    pkg.write("pkg/level2main.js", "ran = (typeof ran === 'undefined' ? '' : ran) + 'glued;';");
    // The folder exists without a main.js, so the load stays local and fails when its entry script
    // is run, rather than going to the host.
    pkg.write("pkg/emptydir/other.js", "");
    pkg.write("pkg/single.js", "ran = (typeof ran === 'undefined' ? '' : ran) + 'single;';");
    pkg.write("pkg/game.js", kRecorder);
    vantri::platform::LogRecord::clear();
    ASSERT_TRUE(pkg.start());
  }

  std::string finished(int i) { return pkg.eval("finished[" + std::to_string(i) + "]"); }

  GamePackage pkg;
};

// One call and what it must leave behind. The key list that starts each recorded line is the same
// for all cases, so the loop adds it.
struct LocalCase {
  const char* call;
  const char* finished;  // name|isSuccess|errMsg
  const char* ran;       // what the main scripts recorded
};

TEST_F(SubpackageTest, LocalSubpackagesRunTheirMainScriptAndFinish) {
  const LocalCase cases[] = {
      {"{name: 'stage1'}", "stage1|true|load subpackage success", "stage1;"},
      // A root without a trailing separator: main.js inside it, not "level2main.js" beside it.
      {"{name: 'stage2'}", "stage2|true|load subpackage success", "level2;"},
      // A name that matches no entry's name but one entry's root.
      {"{name: 'level2'}", "level2|true|load subpackage success", "level2;"},
      {"{name: 'single'}", "single|true|load subpackage success", "single;"},
      {"{name: 'empty'}", "empty|false|run root entry script error", ""},
      {"{name: ''}", "|false|loadSubpackage:fail module not found", ""},
      {"{}", "|false|loadSubpackage:fail module not found", ""},
      {"{name: 42}", "|false|loadSubpackage:fail module not found", ""},
  };
  for (const LocalCase& c : cases) {
    SCOPED_TRACE(c.call);
    // Both records are emptied for each case, so the length of 1 below means exactly one answer to
    // this call.
    pkg.eval("finished = []; ran = '';");
    EXPECT_EQ(pkg.eval("typeof rt._loadSubpackage(" + std::string(c.call) + ")"), "undefined");
    EXPECT_EQ(pkg.eval("finished.length"), "1");
    // The name reported is the one asked for, even when the entry was found by its root: {name:
    // 'level2'} answers level2, not stage2. A missing or non-string name is reported as empty
    // text.
    EXPECT_EQ(finished(0), std::string("name,isSuccess,errMsg|") + c.finished);
    EXPECT_EQ(pkg.eval("ran"), c.ran);
  }
  // The empty, missing and non-string names above finish as not found without an error line; an
  // unknown name that is a real string does log one, as the next test shows.
  EXPECT_FALSE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "module not found"));
}

TEST_F(SubpackageTest, UnknownNameFinishesNotFoundAndLogs) {
  pkg.eval("rt._loadSubpackage({name: 'nowhere'})");
  EXPECT_EQ(finished(0), "name,isSuccess,errMsg|nowhere|false|loadSubpackage:fail module not found");
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                          "Failed to execute 'loadSubpackage': loadSubpackage:fail module not found"));
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_subpackage.cpp"));
}

// Calls with unusable arguments are refused with a log entry and never reach the finished
// callback, unlike a usable object whose name is not found.
TEST_F(SubpackageTest, BadArgumentsReportAndFailTheCall) {
  pkg.eval("rt._loadSubpackage()");
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                          "Failed to execute 'loadSubpackage': Least 1 arguments required, but only 0 present."));
  pkg.eval("rt._loadSubpackage('stage1')");
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper",
                                          "Failed to execute 'loadSubpackage': Value is not of type 'Object'."));
  // The log is not cleared between the two calls, so the count of 2 covers one failure each.
  EXPECT_EQ(vantri::platform::LogRecord::count(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _load_subpackage"), 2u);
  EXPECT_EQ(pkg.eval("finished.length"), "0");
}

// Not present in the package (not listed, or listed but missing on disk): the host is asked.
// Without a host to ask, no answer can come: each load finishes at once, once.
TEST_F(SubpackageTest, AbsentSubpackagesGoToTheHost) {
  pkg.eval("rt._loadSubpackage({name: 'remote'}); rt._loadSubpackage({name: 'gone'});");
  // The line is logged when a load is handed on to the host, so it tells this path from a local
  // one.
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_subpackage", "load subpackage remote"));
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_subpackage", "load subpackage gone"));
  EXPECT_EQ(pkg.eval("finished.length"), "2");
  EXPECT_EQ(finished(0), "name,isSuccess,errMsg|remote|false|loadSubpackage:fail no host to load it");
  EXPECT_EQ(finished(1), "name,isSuccess,errMsg|gone|false|loadSubpackage:fail no host to load it");
}

// A root that is absolute, climbs out of the package or holds a NUL names no folder of the
// package: not found, once, and nothing runs (neither from the package nor through the host).
// A name with a NUL matches no entry whose name is the text before it.
TEST_F(SubpackageTest, RootsOutsideThePackageAndNulTextsAreNotFound) {
  pkg.eval(
      "ran = '';"
      "['absolute', 'climbing', 'nul', 'stage1\\0junk'].forEach(function (n) { rt._loadSubpackage({name: n}); });");
  EXPECT_EQ(pkg.eval("finished.length"), "4");
  EXPECT_EQ(finished(0), "name,isSuccess,errMsg|absolute|false|loadSubpackage:fail module not found");
  EXPECT_EQ(finished(1), "name,isSuccess,errMsg|climbing|false|loadSubpackage:fail module not found");
  EXPECT_EQ(finished(2), "name,isSuccess,errMsg|nul|false|loadSubpackage:fail module not found");
  // The comparison is made inside the script because the text contains a NUL, at which a C string
  // literal on this side would end.
  EXPECT_EQ(
      pkg.eval("finished[3] === 'name,isSuccess,errMsg|stage1\\0junk|false|loadSubpackage:fail module not found'"),
      "true");
  EXPECT_EQ(pkg.eval("ran"), "");
  // No line about handing a load to the host: these names were settled before that step, although
  // their roots are absent from the detail file too.
  EXPECT_FALSE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_subpackage", "load subpackage"));
  // A host that answers success with such a root gets the same.
  ModuleRuntimeSubpackageJNI::postAnswer(pkg.game.get(), 2, 0, 0, "../outside/remote");
  ASSERT_TRUE(pkg.waitFor("finished.length === 5"));
  EXPECT_EQ(finished(4), "name,isSuccess,errMsg|remote|false|loadSubpackage:fail module not found");
}

// The first number is the kind of answer: 0 is progress with bytes written and expected, 1 a
// failure with "message/name", 2 a success with "root/name".
TEST_F(SubpackageTest, HostAnswersReachTheScripts) {
  using ModuleRuntimeSubpackageJNI::postAnswer;
  postAnswer(pkg.game.get(), 0, 0, 0, "remote");
  // Progress is a whole percentage: 512 of 2048 gives 25. The answer before it has a total of 0
  // and must give 0 rather than divide by it.
  postAnswer(pkg.game.get(), 0, 512, 2048, "remote");
  // The total is 2 to the power of 33, which does not fit 32 bits; it has to reach the script as
  // 8589934592, with a percentage rounded down to 0.
  postAnswer(pkg.game.get(), 0, 3, 0x200000000ull, "remote");
  postAnswer(pkg.game.get(), 1, 0, 0, "timeout/level2");
  // Without a slash the whole text serves as both name and message.
  postAnswer(pkg.game.get(), 1, 0, 0, "no separator");
  // The folder has to be there before the success answer is posted, because handling that answer
  // runs its main.js.
  pkg.write("pkg/remote/main.js", "ran = 'remote;';");
  postAnswer(pkg.game.get(), 2, 0, 0, "remote/remote");
  // Answers are handled in the order posted, so once the third finish is in, the progress lines
  // are complete too.
  ASSERT_TRUE(pkg.waitFor("finished.length === 3"));
  EXPECT_EQ(pkg.eval("progress.join(' ')"),
            "name,progress,totalBytesWritten,totalBytesExpectedToWrite|remote|0|0|0 "
            "name,progress,totalBytesWritten,totalBytesExpectedToWrite|remote|25|512|2048 "
            "name,progress,totalBytesWritten,totalBytesExpectedToWrite|remote|0|3|8589934592");
  EXPECT_EQ(finished(0), "name,isSuccess,errMsg|level2|false|timeout");
  EXPECT_EQ(finished(1), "name,isSuccess,errMsg|no separator|false|no separator");
  EXPECT_EQ(finished(2), "name,isSuccess,errMsg|remote|true|load subpackage success");
  EXPECT_EQ(pkg.eval("ran"), "remote;");
}

// The root is acceptable as a path but no such folder exists, which gives "io exception"; a root
// that leaves the package gives "module not found" instead.
TEST_F(SubpackageTest, SuccessForAMissingFolderFinishesWithIoException) {
  ModuleRuntimeSubpackageJNI::postAnswer(pkg.game.get(), 2, 0, 0, "nothere/remote");
  ASSERT_TRUE(pkg.waitFor("finished.length === 1"));
  EXPECT_EQ(finished(0), "name,isSuccess,errMsg|remote|false|io exception");
}

TEST_F(SubpackageTest, UnknownAnswerKindIsLoggedUnhandled) {
  Message msg(message_id::kSubpackage, 9);
  pkg.game->postMessage(1, std::move(msg));
  // Evaluating anything waits for the game thread, so the message posted before it has been
  // handled when the log is read.
  pkg.eval("1");
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_subpackage", "case 9 not exist"));
  EXPECT_TRUE(vantri::platform::LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 6008"));
}

TEST_F(SubpackageTest, HostAnswersOutsideRunningOrPlayingAreDropped) {
  using ModuleRuntimeSubpackageJNI::postAnswer;
  ASSERT_TRUE(pkg.game->changeState(GameSystem::RUNNING));  // paused: still delivered
  postAnswer(pkg.game.get(), 1, 0, 0, "paused/a");
  ASSERT_TRUE(pkg.waitFor("finished.length === 1"));
  ASSERT_TRUE(pkg.game->changeState(GameSystem::WAITING));  // stopped: dropped
  postAnswer(pkg.game.get(), 1, 0, 0, "stopped/b");
  // This makes the game thread pass the posted answer while the state is still WAITING. Without it
  // the change back to RUNNING could come first and the answer would be delivered.
  pkg.eval("1");
  ASSERT_TRUE(pkg.game->changeState(GameSystem::RUNNING));
  postAnswer(pkg.game.get(), 1, 0, 0, "running/c");
  ASSERT_TRUE(pkg.waitFor("finished.length === 2"));
  EXPECT_EQ(finished(0), "name,isSuccess,errMsg|a|false|paused");
  // The second entry is c, not b, which shows that the answer posted while stopped was dropped and
  // not kept for later.
  EXPECT_EQ(finished(1), "name,isSuccess,errMsg|c|false|running");
}

}  // namespace
