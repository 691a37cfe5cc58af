// The FileSystemManager script class inside a real game (RuntimeGame on its own script thread,
// the package, user and temporary directories of the fixture): the single object, the
// constructor, argument reports, the stat call object, and a game that ends with requests out.
#include <android/log.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filesystem/unzip_step_gate.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/runtime_fixtures.h"
#include "runtime/zip_writer.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;
using vantri_test::TestGame;

namespace {

// The names in a directory, sorted, "." and ".." included; a root's staging directory only when
// a write left something in it.
std::vector<std::string> namesIn(const std::string& dir) {
  // A directory that can't be opened gives an empty list, which differs from an empty directory's
  // "." and "..".
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // The recursive call is reached for the staging directory's name alone, as the first test is
      // already true for other names. An empty staging directory lists "." and "..", so a size of
      // 2 hides it and 3 or more makes it show up in the caller's comparison.
      if (name != FileSystem::kStagingDirectory || namesIn(dir + "/" + name).size() > 2) names.push_back(name);
    }
    closedir(d);
  }
  // The order of readdir is unspecified, so sorting is what allows a comparison with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs script against a real game and checks the answers, the error log and the files on disk. The
// game is not started by SetUp: tests first add files or set a storage limit, then call start(),
// and from then on reach the script through eval and evalUntil. Tests about shutdown reset the
// game themselves and afterwards look at files and the log, because there is no game left to ask.
class FileBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    // The record is shared through static functions, so lines of an earlier test have to be
    // dropped before this one looks for its own.
    LogRecord::clear();
    // The sizes matter later: the stat test expects 10 for this file and 2 for dir/sub/b.txt.
    f.write("pkg/ten.txt", "0123456789");
    f.write("pkg/dir/a.txt", "a");
    f.write("pkg/dir/sub/b.txt", "bb");
    // `fsm` and `got` are script globals used by the tests; `got` collects what callbacks report,
    // so that a later eval can read it.
    f.write("pkg/game.js", "var fsm = loadRuntime().getFileSystemManager(); var got = [];");
  }
  TestGame* start() {
    TestGame* game = f.makeGame();
    // A fatal ASSERT can't be used here, because it returns without a value and this function has
    // to return the game.
    EXPECT_TRUE(game->changeState(GameSystem::RUNNING));
    return game;
  }
  std::string eval(const std::string& expr) { return probe::ask(f.game.get(), probe::kEval, expr); }
  // Used for results that arrive after the call has returned: the expression is asked until it
  // gives `want`, and false means it did not.
  bool evalUntil(const std::string& expr, const std::string& want) { return probe::askUntil(f.game.get(), expr, want); }
  static bool logged(const std::string& line) { return LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", line); }
  GameFixture f;
};

// The class is visible to scripts, so instanceof works, yet objects of it come from
// getFileSystemManager alone, which hands out the same one on both calls.
TEST_F(FileBindingTest, OneObjectThatScriptsCannotConstruct) {
  start();
  EXPECT_EQ(eval("fsm === loadRuntime().getFileSystemManager()"), "true");
  EXPECT_EQ(eval("fsm instanceof loadRuntime().FileSystemManager"), "true");
  // The thrown value is a plain string, not an Error, which is why typeof e is part of the
  // expected text.
  EXPECT_EQ(eval("(function () { try { new (loadRuntime().FileSystemManager)(); return 'made'; }"
                 " catch (e) { return typeof e + ':' + e; } })()"),
            "string:Illegal Constructor");
  EXPECT_TRUE(logged("[ERROR] Failed to invoke _jsb_fsm_constructor"));
  // The methods find the manager through the engine, not through `this`.
  EXPECT_EQ(eval("({ m: fsm.accessSync }).m('ten.txt')"), "undefined");
  // The names are joined without sorting, so the expected string fixes their order as well as the
  // set. Adding, removing or moving a method means changing this list. getFileInfo and unzip have
  // no Sync form.
  EXPECT_EQ(eval("Object.getOwnPropertyNames(Object.getPrototypeOf(fsm)).filter(function (n) {"
                 " return n !== 'constructor'; }).join()"),
            "access,accessSync,appendFile,appendFileSync,copyFile,copyFileSync,getFileInfo,mkdir,mkdirSync,readdir,"
            "readdirSync,readFile,readFileSync,rename,renameSync,rmdir,rmdirSync,saveFile,saveFileSync,stat,statSync,"
            "unlink,unlinkSync,unzip,writeFile,writeFileSync");
}

TEST_F(FileBindingTest, ArgumentErrorsAreReportedAndDeliveredBeforeTheCallReturns) {
  start();
  // The rows fall into two kinds. Where gaveUp is true, the call stopped on its argument count or
  // kind and no callback was heard, so result is "". Where it is false, the options object was
  // accepted and the error went to its callbacks, or, for readFileSync with an empty encoding, an
  // object was returned. The space before the colon in texts such as 'fail permission denied :2'
  // belongs to errMsg.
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
      // The writing methods.
      {"fsm.writeFile({filePath: 'rt-user:/a', encoding: '', fail: f})", "invalid encoding:-1",
       "Failed to execute 'FileSystemManager.writeFile': Value '' is invalid of argument 'encoding'.", false},
      {"fsm.writeFile({filePath: 'rt-user:/a', fail: f})", "invalid data:-1",
       "Failed to execute 'FileSystemManager.writeFile': Value 'data' is not of type 'string/ArrayBuffer'.", false},
      {"fsm.writeFile({filePath: 'rt-user:/a', encoding: 'binary', data: 'x', fail: f})", "invalid data:-1",
       "Failed to execute 'FileSystemManager.writeFile': Value is not of type 'Object'.", false},
      {"fsm.writeFile({filePath: 'rt-user:/a', encoding: 'binary', data: {}, fail: f})", "invalid data:-1",
       "Failed to execute 'FileSystemManager.writeFile': Value 'data' is not of type 'ArrayBuffer'.", false},
      {"fsm.appendFile({filePath: 'rt-user:/a', data: 5, fail: f})", "invalid data:-1",
       "Failed to execute 'FileSystemManager.appendFile': Value 'data' is not of type 'string'.", false},
      {"fsm.appendFile({filePath: 'rt-user:/a', encoding: 5, data: 'x', fail: f})", "invalid encoding:-1",
       "Failed to execute 'FileSystemManager.appendFile': Value 'encoding' is not of type 'string'.", false},
      {"fsm.writeFile({filePath: 'rt-assets:/x', data: 'x', fail: f})", "fail no such file or directory :1", "", false},
      {"fsm.mkdir({dirPath: 5, fail: f})", "fail permission denied :2",
       "Failed to execute 'FileSystemManager.mkdir': Value 'dirPath' is not of type 'string'.", false},
      {"fsm.mkdir({dirPath: '', fail: f})", "fail permission denied :2", "", false},
      {"fsm.rmdir({dirPath: 5, fail: f})", "fail no such file or directory :1",
       "Failed to execute 'FileSystemManager.rmdir': Value 'dirPath' is not of type 'string'.", false},
      {"fsm.rmdir({dirPath: '', fail: f})", "fail permission denied :2", "", false},
      {"fsm.saveFile(5)", "", "Failed to execute 'FileSystemManager.saveFile': Value is not of type 'object'.", true},
      {"fsm.saveFile({tempFilePath: 'rt-temp:/x', fail: f})", "fail permission denied :2", "", false},
      {"fsm.saveFile({tempFilePath: '', filePath: 'x', fail: f})", "fail tempFilePath file not exist :11", "", false},
      {"fsm.saveFile({tempFilePath: 5, fail: f})", "fail tempFilePath file not exist :11",
       "Failed to execute 'FileSystemManager.saveFile': Value 'tempFilePath' is not of type 'string'.", false},
      {"fsm.saveFile({tempFilePath: 'rt-temp:/x', filePath: 5, fail: f})", "fail permission denied :2",
       "Failed to execute 'FileSystemManager.saveFile': Value 'filePath' is not of type 'string'.", false},
      {"fsm.rename({oldPath: '', newPath: 5, fail: f})", "fail no such file or directory :1",
       "Failed to execute 'FileSystemManager.rename': Value 'newPath' is not of type 'string'.", false},
      {"fsm.rename({oldPath: 'rt-user:/a', newPath: '', fail: f})", "fail no such file or directory :1", "", false},
      {"fsm.unlink({filePath: 'rt-assets:/a', fail: f})", "fail no such file or directory :1", "", false},
      {"fsm.copyFile({srcPath: 'ten.txt', fail: f})", "fail no such file or directory :1",
       "Failed to execute 'FileSystemManager.copyFile': Value 'destPath' is not of type 'string'.", false},
      {"fsm.unzip({zipFilePath: 5, targetPath: 'rt-user:/', fail: f})", "fail no such file or directory :1",
       "Failed to execute 'FileSystemManager.unzip': Value 'zipFilePath' is not of type 'string'.", false},
      {"fsm.unzip({zipFilePath: '', targetPath: 'rt-user:/', fail: f})", "fail no such file or directory :1", "",
       false},
      {"fsm.unzip({zipFilePath: 'a.zip', fail: f})", "fail no such file or directory :1",
       "Failed to execute 'FileSystemManager.unzip': Value 'targetPath' is not of type 'string'.", false},
      {"fsm.unzip({zipFilePath: 'a.zip', targetPath: '', fail: f})", "fail no such file or directory :1", "", false},
      {"fsm.unzip({zipFilePath: 'a.zip', targetPath: 'rt-assets:/x', fail: f})", "fail no such file or directory :1",
       "", false},
      {"fsm.unzip({zipFilePath: '/etc/passwd', targetPath: 'rt-user:/', fail: f})", "fail no such file or directory :1",
       "", false},
      {"fsm.unzip()", "",
       "Failed to execute 'FileSystemManager.unzip': Least 1 arguments required, but only 0 present.", true},
      {"fsm.appendFileSync('rt-user:/a', 'x')", "",
       "Failed to execute 'FileSystemManager.appendFileSync': Least 3 arguments required, but only 2 present.", true},
      {"fsm.writeFileSync('rt-user:/a', 'x', '')", "",
       "Failed to execute 'FileSystemManager.writeFileSync': Value '' is invalid of argument 'encoding'.", true},
      {"fsm.writeFileSync('rt-user:/a', new Uint8Array(2), 'binary')", "",
       "Failed to execute 'FileSystemManager.writeFileSync': Value is not of type 'ArrayBuffer'.", true},
      {"fsm.writeFileSync('rt-user:/a', 5)", "",
       "Failed to execute 'FileSystemManager.writeFileSync': Value is not of type 'string'.", true},
      {"fsm.copyFileSync('a')", "",
       "Failed to execute 'FileSystemManager.copyFileSync': Least 2 arguments required, but only 1 present.", true},
      {"fsm.renameSync('a', 5)", "", "Failed to execute 'FileSystemManager.renameSync': Value is not of type 'string'.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Without this, a failed-invoke line left by one row would break the next row that expects
    // none.
    LogRecord::clear();
    // `seen` is joined in the same script run, right after the call, so a callback delivered later
    // would leave it empty and fail the row. When fail and complete are both f, the same text
    // appears twice with a comma between, as in the readFile row with filePath 5.
    EXPECT_EQ(eval(std::string("(function () { var seen = [];"
                               " var f = function (r) { seen.push(r.errMsg + ':' + r.errCode); };") +
                   " var back = " + c.call + "; return typeof back === 'object' ? 'object' : seen.join(); })()"),
              c.result);
    // An empty line means that no report is expected for the row, and the report checks are
    // skipped.
    if (*c.line) {
      EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_file_"));
      EXPECT_TRUE(logged(c.line));
    }
    // This is compared in both directions, so rows with gaveUp false also prove that no
    // failed-invoke line was written.
    EXPECT_EQ(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "[ERROR] Failed to invoke _jsb_fsm_"), c.gaveUp);
  }
}

// The path does not exist, so fail runs first and throws; complete must still be called with the
// same error, code 1.
TEST_F(FileBindingTest, ACallbackThatThrowsIsReportedAndTheNextOneStillRuns) {
  start();
  // Assigning to an undeclared name makes `completed` a global, which later evals can read.
  eval(
      "fsm.access({ path: 'missing', fail: function () { throw new Error('fail threw'); },"
      " complete: function (r) { completed = r.errCode; } })");
  // typeof gives "undefined" for a name that does not exist yet, where reading the name itself
  // would throw while the callback is still pending.
  ASSERT_TRUE(evalUntil("typeof completed", "number"));
  EXPECT_EQ(eval("completed"), "1");
  EXPECT_TRUE(logged("fail threw"));
  // Callbacks that are not functions are passed over.
  eval("fsm.access({ path: 'ten.txt', success: 5, fail: 'x', complete: function () { quiet = true; } })");
  // complete sets `quiet` although success and fail are not functions, so bad callbacks do not
  // stop the good one.
  EXPECT_TRUE(evalUntil("typeof quiet", "boolean"));
}

// The object passed to stat carries the options in args[0] and may carry two converters,
// getStatsObj for a single record and getObjectStats for a map of records. What a converter
// returns becomes `stats` in the result.
TEST_F(FileBindingTest, StatHandsItsRecordsToTheCallObjectsConverters) {
  start();
  // The four calls cover a file, a directory with recursive set, a missing path and an args value
  // that is array-like but no array. The last has no converters, and the missing path has only a
  // complete callback.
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
  // The four answers may arrive in any order; the joined text matches once all four globals hold
  // objects.
  ASSERT_TRUE(evalUntil("typeof one + typeof tree + typeof missing + typeof bare", "objectobjectobjectobject"));
  // Two entries for three calls with converters: the file gives one record even with recursive
  // true, the directory gives a map, and the missing path reaches neither converter.
  EXPECT_EQ(eval("got.sort().join()"), "map,record");
  // Object.keys is not sorted here, so the order of the record's fields is checked too.
  EXPECT_EQ(eval("[one.errMsg, Object.keys(one.stats).join(), one.stats.mode, one.stats.size, one.stats.isFile,"
                 " one.stats.lastModifiedTime === one.stats.lastAccessedTime].join()"),
            "stat:ok,lastAccessedTime,lastModifiedTime,mode,size,isFile,33206,10,true,true");
  // Keys are relative to the directory asked for: '/' is that directory itself, and a subdirectory
  // ends in a slash, as 'sub/' does.
  EXPECT_EQ(eval("Object.keys(tree.stats).sort().join()"), "/,a.txt,sub/,sub/b.txt");
  EXPECT_EQ(eval("[tree.stats['/'].mode, tree.stats['/'].isFile, tree.stats['sub/b.txt'].size].join()"),
            "16822,false,2");
  EXPECT_EQ(eval("missing.errMsg + '|' + missing.errCode"), "fail no such file or directory |1");
  // Without converters the records themselves come back.
  EXPECT_EQ(eval("bare.stats.mode"), "16822");
  // The pattern replaces runs of six or more digits, which masks the two changing times but leaves
  // 33206 and 10 to be compared exactly.
  EXPECT_EQ(eval("JSON.stringify(fsm.statSync('ten.txt')).replace(/\\d{6,}/g, 'T')"),
            "{\"lastAccessedTime\":T,\"lastModifiedTime\":T,\"mode\":33206,\"size\":10,\"isFile\":true}");
}

// Changing the data after each call shows when the bytes are taken, and views at different offsets
// show which bytes are taken.
TEST_F(FileBindingTest, BinaryDataIsTakenAtTheCallAndAViewWritesOnlyWhatItViews) {
  // The limit is set before start(), since that is where the game is made.
  f.env.storageLimit = 1 << 20;
  start();
  // The first write must keep 1 to 6 although options.data is replaced and byte 0 becomes 9 right
  // after it. The view starts at offset 2 with length 3 and gives 3, 4, 5; the DataView at offset
  // 4 with length 2 gives 5, 6. The holder object hands over its whole buffer, by then 9, 2, 3, 4,
  // 5, 6. The final fill(0) comes after all four calls and must show in no file.
  eval(
      "(function () {"
      "  var ab = new Uint8Array([1, 2, 3, 4, 5, 6]).buffer;"
      "  var options = { filePath: 'rt-user:/whole.bin', encoding: 'binary', data: ab,"
      "    complete: function (r) { got.push('whole ' + r.errCode); } };"
      "  fsm.writeFile(options);"
      "  options.data = 'replaced';"  // after the call: changes nothing
      "  new Uint8Array(ab)[0] = 9;"
      "  fsm.writeFile({ filePath: 'rt-user:/view.bin', encoding: 'binary', data: new Uint8Array(ab, 2, 3),"
      "    complete: function (r) { got.push('view ' + r.errCode); } });"
      "  fsm.writeFile({ filePath: 'rt-user:/dataview.bin', encoding: 'binary', data: new DataView(ab, 4, 2),"
      "    complete: function (r) { got.push('dataview ' + r.errCode); } });"
      "  fsm.writeFile({ filePath: 'rt-user:/holder.bin', encoding: 'binary', data: { buffer: ab },"
      "    complete: function (r) { got.push('holder ' + r.errCode); } });"
      "  new Uint8Array(ab).fill(0);"
      "})()");
  ASSERT_TRUE(evalUntil("got.length", "4"));
  // A successful result has no errCode, so complete reads undefined; a failure would put a number
  // here.
  EXPECT_EQ(eval("got.sort().join()"), "dataview undefined,holder undefined,view undefined,whole undefined");
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/whole.bin")), std::string("\x01\x02\x03\x04\x05\x06", 6));
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/view.bin")), std::string("\x03\x04\x05", 3));
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/dataview.bin")), std::string("\x05\x06", 2));
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/holder.bin")), std::string("\x09\x02\x03\x04\x05\x06", 6));
  // The synchronous form takes an ArrayBuffer only, whole, during the call.
  EXPECT_EQ(eval("fsm.writeFileSync('rt-user:/sync.bin', new Uint8Array([7, 8]).buffer, 'binary')"), "undefined");
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/sync.bin")), std::string("\x07\x08", 2));
}

// The game is ended while its writes and copies are still queued, all aimed at a file that already
// exists, so a request that got through would replace 'kept'.
TEST_F(FileBindingTest, AGameThatEndsWithWritesOutLeavesTheOldFilesAndNothingHalfWritten) {
  f.env.storageLimit = 1 << 20;
  f.write("user/keep.txt", "kept");
  start();
  uv_loop_t loop;
  // This loop belongs to the test and serves the blocker, apart from the game's own loop.
  ASSERT_EQ(uv_loop_init(&loop), 0);
  {
    // The inner scope ends the blocker before the loop is closed, because uv_loop_close fails with
    // UV_EBUSY while handles or requests are still open.
    vantri_test::PoolBlocker blocker(&loop);
    // 600 requests are sent from one script run, and `heard` is still 0 when it returns.
    EXPECT_EQ(eval("(function () { heard = 0;"
                   "  for (var i = 0; i < 300; ++i) {"
                   "    fsm.writeFile({ filePath: 'rt-user:/keep.txt', data: 'new ' + i, complete: function () { "
                   "++heard; } });"
                   "    fsm.copyFile({ srcPath: 'ten.txt', destPath: 'rt-user:/keep.txt', complete: function () { "
                   "++heard; } });"
                   "  }"
                   "  return heard; })()"),
              "0");
    // The order matters: the game has to end while the pool is still held. libuv can cancel a
    // request that waits in the queue but not one that is already running, so releasing first
    // could let a write reach keep.txt.
    f.game.reset();
    blocker.release();
    uv_run(&loop, UV_RUN_DEFAULT);
  }
  EXPECT_EQ(uv_loop_close(&loop), 0);
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/keep.txt")), "kept");
  // A temporary file left in the staging directory would add that directory's name to this list.
  EXPECT_EQ(namesIn(f.temp.file("user")), (std::vector<std::string>{".", "..", "keep.txt"}));
}

TEST_F(FileBindingTest, UnzipReportsThroughSuccessFailAndComplete) {
  f.env.storageLimit = 1 << 20;
  // The archive holds a folder entry and a deflated file inside it, so the unzip has to create
  // both the new target folder and d below it.
  vantri_test::writeZip(f.temp.file("pkg/a.zip"), {{"d/", ""}, {"d/x.txt", "unzipped", vantri_test::kDeflated}});
  f.write("user/file.txt", "f");
  start();
  // Three unzips start from one script run: one that works, one whose target is an existing file,
  // and one whose archive path is a directory. 'returned' is pushed right after the first call.
  eval(
      "(function () {"
      "  function watch(name) { return { success: function (r) { got.push(name + ' success ' + JSON.stringify(r)); },"
      "    fail: function (r) { got.push(name + ' fail ' + r.errCode + ' ' + r.errMsg); },"
      "    complete: function () { got.push(name + ' complete'); } }; }"
      "  var o = watch('into a new folder'); o.zipFilePath = 'a.zip'; o.targetPath = 'rt-user:/out'; fsm.unzip(o);"
      "  got.push('returned');"
      "  o = watch('onto a file'); o.zipFilePath = 'a.zip'; o.targetPath = 'rt-user:/file.txt'; fsm.unzip(o);"
      "  o = watch('a directory'); o.zipFilePath = 'rt-user:/'; o.targetPath = 'rt-user:/out2'; fsm.unzip(o);"
      "})()");
  // Seven entries are one 'returned' plus two callbacks for each of the three unzips.
  ASSERT_TRUE(evalUntil("got.length", "7"));
  // The first unzip's callbacks come after its call has returned, unlike the argument errors
  // tested above.
  EXPECT_EQ(eval("got[0]"), "returned");
  // The unzips can finish in any order, so the entries after the first are sorted before they are
  // compared. The success callback receives an empty object.
  EXPECT_EQ(
      eval("got.slice(1).sort().join('|')"),
      "a directory complete|a directory fail 5 not a file |into a new folder complete|into a new folder success {}"
      "|onto a file complete|onto a file fail 2 fail permission denied ");
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/out/d/x.txt")), "unzipped");
}

TEST_F(FileBindingTest, AGameThatEndsHalfWayThroughAnUnzipLeavesTheTargetAsItWas) {
  f.env.storageLimit = 1 << 20;
  std::vector<vantri_test::ZipItem> items;
  for (int i = 0; i < 4; ++i) items.push_back({"f" + std::to_string(i) + ".txt", std::string(1000, 'a' + i)});
  // This entry has the name of a file already in the target, so an unzip that completed or was not
  // undone would leave 'new' in place of 'kept'.
  items.push_back({"keep.txt", "new"});
  vantri_test::writeZip(f.temp.file("pkg/a.zip"), items);
  f.write("user/t/keep.txt", "kept");
  start();
  {
    // The gate holds the unzip part of the way through and has to outlive the reset below, hence
    // the inner scope.
    vantri_test::UnzipStepGate gate(2);
    eval("fsm.unzip({ zipFilePath: 'a.zip', targetPath: 'rt-user:/t', complete: function () { got.push('heard'); } })");
    // Ending the game before the unzip has reached the gate would not exercise the undo, so the
    // test stops here if the wait fails.
    ASSERT_TRUE(gate.wait());
    f.game.reset();  // the engine's clean-up cancels the unzip; the stage sees it and undoes itself
  }
  // None of f0.txt to f3.txt may remain, and neither may a staging directory with something in it.
  EXPECT_EQ(namesIn(f.temp.file("user/t")), (std::vector<std::string>{".", "..", "keep.txt"}));
  EXPECT_EQ(vantri_test::readFile(f.temp.file("user/t/keep.txt")), "kept");
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_message", "LoopModel closed with handles still open!"));
}

// Reads that are still queued when the game ends must run no callbacks and must leave no handle
// open on the game's loop.
TEST_F(FileBindingTest, AGameThatEndsWithReadsOutHearsNothingAndLeaksNothing) {
  for (int i = 0; i < 3; ++i) f.write("user/f" + std::to_string(i) + ".txt", "user data");
  start();
  uv_loop_t loop;
  ASSERT_EQ(uv_loop_init(&loop), 0);
  {
    // With every thread of the work pool held, the reads wait in its queue for the whole game.
    vantri_test::PoolBlocker blocker(&loop);
    // Each read has two callbacks that count, so even one read completing early would make `hits`
    // nonzero.
    EXPECT_EQ(eval("(function () { hits = 0;"
                   "  fsm.access({ path: 'ten.txt', success: function () { accessed = true; } });"
                   "  for (var i = 0; i < 1000; ++i) fsm.readFile({ filePath: 'rt-user:/f' + (i % 3) + '.txt',"
                   "    encoding: 'utf8', success: function () { ++hits; }, complete: function () { ++hits; } });"
                   "  return hits; })()"),
              "0");
    // access answers while every pool thread is held, so its result does not depend on the pool.
    // It also shows that the game's loop is turning, which gives meaning to the zero hits checked
    // next.
    EXPECT_TRUE(evalUntil("typeof accessed", "boolean")) << "the timer route still runs";
    EXPECT_EQ(eval("hits"), "0");
    f.game.reset();  // the engine's clean-up cancels the reads; the thread's loop sees them end
    blocker.release();
    // Running the test's loop to its end lets the blocker's own requests finish, so that the loop
    // can be closed.
    uv_run(&loop, UV_RUN_DEFAULT);
  }
  // Zero means that nothing is left on the test's loop; the game's loop is judged by the log check
  // that follows.
  EXPECT_EQ(uv_loop_close(&loop), 0);
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_message", "LoopModel closed with handles still open!"));
}

// No blocker is used here, so when the game ends some reads may be running, some queued and some
// done. The mix changes from run to run, and the test therefore checks just that the loop closed
// with no handles open.
TEST_F(FileBindingTest, AGameThatEndsWhileReadsRunFreesEveryRequest) {
  // 1 << 20 bytes, or 1048576, make each read long enough that 1000 of them are unlikely to be
  // finished when the game is reset.
  f.write("user/big.bin", std::string(1 << 20, 'x'));
  start();
  EXPECT_EQ(eval("(function () { for (var i = 0; i < 1000; ++i) fsm.readFile({ filePath: 'rt-user:/big.bin',"
                 " success: function () {} }); return 'sent'; })()"),
            "sent");
  // A read that is already running can't be cancelled in libuv, so the shutdown has to wait for it
  // before the loop closes.
  f.game.reset();
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_message", "LoopModel closed with handles still open!"));
}

}  // namespace
