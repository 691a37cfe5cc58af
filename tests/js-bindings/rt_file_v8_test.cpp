// The FileSystemManager script class inside a real game (RuntimeGame on its own script thread,
// the package, user and temporary directories of the fixture): the single object, the
// constructor, argument reports, the stat call object, and a game that ends with requests out.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/runtime_fixtures.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;
using vantri_test::TestGame;

namespace {

class FileBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    f.write("pkg/ten.txt", "0123456789");
    f.write("pkg/dir/a.txt", "a");
    f.write("pkg/dir/sub/b.txt", "bb");
    f.write("pkg/game.js", "var fsm = loadRuntime().getFileSystemManager(); var got = [];");
  }
  TestGame* start() {
    TestGame* game = f.makeGame();
    EXPECT_TRUE(game->changeState(GameSystem::RUNNING));
    return game;
  }
  std::string eval(const std::string& expr) { return probe::ask(f.game.get(), probe::kEval, expr); }
  bool evalUntil(const std::string& expr, const std::string& want) { return probe::askUntil(f.game.get(), expr, want); }
  static bool logged(const std::string& line) { return LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line); }
  GameFixture f;
};

TEST_F(FileBindingTest, OneObjectThatScriptsCannotConstruct) {
  start();
  EXPECT_EQ(eval("fsm === loadRuntime().getFileSystemManager()"), "true");
  EXPECT_EQ(eval("fsm instanceof loadRuntime().FileSystemManager"), "true");
  EXPECT_EQ(eval("(function () { try { new (loadRuntime().FileSystemManager)(); return 'made'; }"
                 " catch (e) { return typeof e + ':' + e; } })()"),
            "string:Illegal Constructor");
  EXPECT_TRUE(logged("[ERROR] Failed to invoke _jsb_fsm_constructor"));
  // The methods find the manager through the engine, not through `this`.
  EXPECT_EQ(eval("({ m: fsm.accessSync }).m('ten.txt')"), "undefined");
  EXPECT_EQ(eval("Object.getOwnPropertyNames(Object.getPrototypeOf(fsm)).filter(function (n) {"
                 " return n !== 'constructor'; }).join()"),
            "access,accessSync,getFileInfo,readdir,readdirSync,readFile,readFileSync,stat,statSync");
}

TEST_F(FileBindingTest, ArgumentErrorsAreReportedAndDeliveredBeforeTheCallReturns) {
  start();
  struct Case {
    const char* call;
    const char* result;  // what the call's fail/complete saw before it returned ("" nothing)
    const char* line;    // the report (after the location line)
    bool gaveUp;         // the failed-invoke line of the body follows
  } cases[] = {
      {"fsm.access()", "",
       "Failed to execute 'FileSystemManager.access': Least 1 arguments required, but only 0 present.", true},
      {"fsm.readFile(5)", "", "Failed to execute 'FileSystemManager.readFile': Value is not of type 'Object'.", true},
      {"fsm.readFile({filePath: 5, fail: f, complete: f})",
       "fail no such file or directory :1,fail no such file or directory :1",
       "Failed to execute 'FileSystemManager.readFile': Value 'filePath' is not of type 'string'.", false},
      {"fsm.readFile({filePath: 'ten.txt', encoding: 'latin1', fail: f})", "invalid encoding:-1",
       "Failed to execute 'FileSystemManager.readFile': Value 'latin1' is invalid of argument 'encoding'.", false},
      {"fsm.readFile({filePath: 'ten.txt', encoding: undefined, fail: f})", "invalid encoding:-1",
       "Failed to execute 'FileSystemManager.readFile': Value 'encoding' is not of type 'string'.", false},
      {"fsm.readFile({filePath: 'ten.txt', position: '10', fail: f})", "invalid position:-1",
       "Failed to execute 'FileSystemManager.readFile': Value 'position' is not of type 'number'.", false},
      {"fsm.readFile({filePath: 'ten.txt', length: null, fail: f})", "invalid length:-1",
       "Failed to execute 'FileSystemManager.readFile': Value 'length' is not of type 'number'.", false},
      {"fsm.readFileSync('ten.txt', 5)", "",
       "Failed to execute 'FileSystemManager.readFileSync': Value is not of type 'string'.", true},
      {"fsm.readFileSync('ten.txt', 'binary', 'x')", "",
       "Failed to execute 'FileSystemManager.readFileSync': Value is not of type 'number'.", true},
      {"fsm.readFileSync('ten.txt', '')", "object", "", false},
      {"fsm.statSync()", "",
       "Failed to execute 'FileSystemManager.statSync': Least 1 arguments required, but only 0 present.", true},
      {"fsm.stat({args: []})", "",
       "Failed to execute 'FileSystemManager.stat': Least 1 arguments required, but only 0 present.", true},
      {"fsm.stat({args: [5]})", "", "Failed to execute 'FileSystemManager.stat': Value is not of type 'Object'.", true},
      {"fsm.readdir({dirPath: '', fail: f})", "fail no such file or directory :1", "", false},
      {"fsm.access({path: 'rt-user:/../../x', fail: f})", "fail no such file or directory :1", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("(function () { var seen = [];"
                               " var f = function (r) { seen.push(r.errMsg + ':' + r.errCode); };") +
                   " var back = " + c.call + "; return typeof back === 'object' ? 'object' : seen.join(); })()"),
              c.result);
    if (*c.line) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_file_read"));
      EXPECT_TRUE(logged(c.line));
    }
    EXPECT_EQ(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _jsb_fsm_"), c.gaveUp);
  }
}

TEST_F(FileBindingTest, ACallbackThatThrowsIsReportedAndTheNextOneStillRuns) {
  start();
  eval(
      "fsm.access({ path: 'missing', fail: function () { throw new Error('fail threw'); },"
      " complete: function (r) { completed = r.errCode; } })");
  ASSERT_TRUE(evalUntil("typeof completed", "number"));
  EXPECT_EQ(eval("completed"), "1");
  EXPECT_TRUE(logged("fail threw"));
  // Callbacks that are not functions are passed over.
  eval("fsm.access({ path: 'ten.txt', success: 5, fail: 'x', complete: function () { quiet = true; } })");
  EXPECT_TRUE(evalUntil("typeof quiet", "boolean"));
}

TEST_F(FileBindingTest, StatHandsItsRecordsToTheCallObjectsConverters) {
  start();
  eval(
      "(function () {"
      "  function call(options) { return { args: [options],"
      "    getStatsObj: function (r) { got.push('record'); return r; },"
      "    getObjectStats: function (m) { got.push('map'); return m; } }; }"
      "  fsm.stat(call({ path: 'ten.txt', recursive: true, success: function (r) { one = r; } }));"
      "  fsm.stat(call({ path: 'dir', recursive: 1, success: function (r) { tree = r; } }));"
      "  fsm.stat(call({ path: 'missing', complete: function (r) { missing = r; } }));"
      "  fsm.stat({ args: { length: 1, 0: { path: 'dir', success: function (r) { bare = r; } } } });"
      "})()");
  ASSERT_TRUE(evalUntil("typeof one + typeof tree + typeof missing + typeof bare", "objectobjectobjectobject"));
  EXPECT_EQ(eval("got.sort().join()"), "map,record");
  EXPECT_EQ(eval("[one.errMsg, Object.keys(one.stats).join(), one.stats.mode, one.stats.size, one.stats.isFile,"
                 " one.stats.lastModifiedTime === one.stats.lastAccessedTime].join()"),
            "stat:ok,lastAccessedTime,lastModifiedTime,mode,size,isFile,33206,10,true,true");
  EXPECT_EQ(eval("Object.keys(tree.stats).sort().join()"), "/,a.txt,sub/,sub/b.txt");
  EXPECT_EQ(eval("[tree.stats['/'].mode, tree.stats['/'].isFile, tree.stats['sub/b.txt'].size].join()"),
            "16822,false,2");
  EXPECT_EQ(eval("missing.errMsg + '|' + missing.errCode"), "fail no such file or directory |1");
  // Without converters the records themselves come back.
  EXPECT_EQ(eval("bare.stats.mode"), "16822");
  EXPECT_EQ(eval("JSON.stringify(fsm.statSync('ten.txt')).replace(/\\d{6,}/g, 'T')"),
            "{\"lastAccessedTime\":T,\"lastModifiedTime\":T,\"mode\":33206,\"size\":10,\"isFile\":true}");
}

TEST_F(FileBindingTest, AGameThatEndsWithReadsOutHearsNothingAndLeaksNothing) {
  for (int i = 0; i < 3; ++i) f.write("user/f" + std::to_string(i) + ".txt", "user data");
  start();
  uv_loop_t loop;
  ASSERT_EQ(uv_loop_init(&loop), 0);
  {
    // With every thread of the work pool held, the reads wait in its queue for the whole game.
    vantri_test::PoolBlocker blocker(&loop);
    EXPECT_EQ(eval("(function () { hits = 0;"
                   "  fsm.access({ path: 'ten.txt', success: function () { accessed = true; } });"
                   "  for (var i = 0; i < 1000; ++i) fsm.readFile({ filePath: 'rt-user:/f' + (i % 3) + '.txt',"
                   "    encoding: 'utf8', success: function () { ++hits; }, complete: function () { ++hits; } });"
                   "  return hits; })()"),
              "0");
    EXPECT_TRUE(evalUntil("typeof accessed", "boolean")) << "the timer route still runs";
    EXPECT_EQ(eval("hits"), "0");
    f.game.reset();  // the engine's clean-up cancels the reads; the thread's loop sees them end
    blocker.release();
    uv_run(&loop, UV_RUN_DEFAULT);
  }
  EXPECT_EQ(uv_loop_close(&loop), 0);
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_message", "LoopModel closed with handles still open!"));
}

TEST_F(FileBindingTest, AGameThatEndsWhileReadsRunFreesEveryRequest) {
  f.write("user/big.bin", std::string(1 << 20, 'x'));
  start();
  EXPECT_EQ(eval("(function () { for (var i = 0; i < 1000; ++i) fsm.readFile({ filePath: 'rt-user:/big.bin',"
                 " success: function () {} }); return 'sent'; })()"),
            "sent");
  f.game.reset();
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_message", "LoopModel closed with handles still open!"));
}

}  // namespace
