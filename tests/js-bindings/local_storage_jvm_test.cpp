// The global localStorage of games driven from Java as the host drives them, over the host's
// own ModuleLocalStorageJNI and its store file: items kept from one game to the next on the
// same user-data directory, the conversions to text, the argument checks, the sizes and the
// limit, the held object, and the store file: a log appended to, cut back after a crash, rewritten
// whole once it has grown, read from the earlier format, keeping every string as it was set.
#include <android/log.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/jvm/device_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

// Script run through eval works on localStorage, while the helpers look at the store file from
// outside by inode, size and bytes. Ending a game and starting another on the same userDir is how
// the tests prove that something reached the file and not just memory. An unchanged inode with a
// larger size means a change was appended; a new inode means the file was replaced. Files planted
// for a test, and a change of userDir, have to be in place before startGame, when the store is
// read.
class LocalStorageTest : public jvm::DeviceGameTest {
 protected:
  // The store file's inode: a new one after every replacement, 0 when there is none.
  ino_t storeInode() {
    struct stat st;
    // Two missing files would compare equal as 0, so a test that expects an unchanged inode should
    // first know that the store exists.
    return stat(storeFile().c_str(), &st) == 0 ? st.st_ino : 0;
  }
  static std::vector<std::string> namesIn(const std::string& dir) {
    // A directory that cannot be opened gives the same empty list as an empty one. readdir
    // promises no order, so callers that look at positions sort first.
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* ent = readdir(d)) {
        std::string name = ent->d_name;
        if (name != "." && name != "..") out.push_back(name);
      }
      closedir(d);
    }
    return out;
  }
  static off_t fileSize(const std::string& path) {
    struct stat st;
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
  }
  static std::string readFile(const std::string& path) {
    std::string out;
    if (FILE* f = fopen(path.c_str(), "rb")) {
      // Opened as binary and appended by count, so NUL bytes inside the store are kept; the
      // torn-record test copies the file through here.
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      fclose(f);
    }
    return out;
  }
  std::vector<std::string> userFiles() { return namesIn(userDir); }
  // The store file of userDir, with or without a game.
  std::string storePath() const { return userDir + "/.vantri-local-storage"; }
  // Every item as "key=value" in key order, joined by ','.
  std::string items() {
    // The function wrapper keeps out, i and k from becoming globals of the game. Neither '=' nor
    // ',' is escaped, so the result is unambiguous just for items without them.
    return eval(
        "(function () { var out = []; for (var i = 0; i < localStorage.length; ++i) {"
        " var k = localStorage.key(i); out.push(k + '=' + localStorage.getItem(k)); } return out.join(); })()");
  }
};

TEST_F(LocalStorageTest, ItemsLastFromOneGameToTheNextOnTheSameDirectoryOnly) {
  startGame("localStorage.mark = 'first engine';");
  // The && chain yields "true" only when each of the three calls returned a true value, and it
  // stops at the first that did not.
  EXPECT_EQ(eval("localStorage.setItem('a', 1) && localStorage.setItem('b', 2) && localStorage.setItem('c', 3)"),
            "true");
  EXPECT_EQ(eval("localStorage.setItem('a', 'one')"), "true") << "a replaced value keeps its place";
  EXPECT_EQ(eval("localStorage.removeItem('b')"), "true");
  EXPECT_EQ(eval("String(localStorage.removeItem('b'))"), "undefined") << "nothing to remove";
  EXPECT_EQ(items(), "a=one,c=3");
  endGame();

  startGame("");
  EXPECT_EQ(items(), "a=one,c=3");
  // With b removed, c has moved from index 2 to index 1.
  EXPECT_EQ(eval("localStorage.length + ' ' + localStorage.key(1)"), "2 c");
  EXPECT_EQ(eval("String(localStorage.mark)"), "undefined") << "a new engine holds a new LocalStorage";
  EXPECT_EQ(eval("localStorage.clear()"), "true");
  EXPECT_EQ(eval("localStorage.length + ' ' + localStorage.key(0)"), "0 null");
  endGame();

  startGame("");
  EXPECT_EQ(items(), "") << "the clear was kept too";
  EXPECT_EQ(eval("localStorage.setItem('only here', 'x')"), "true");
  endGame();

  // Set between games, as the next startGame is what takes up the new directory.
  userDir = folder.root + "/temp";  // another game's directory
  startGame("");
  EXPECT_EQ(eval("localStorage.length"), "0");
}

TEST_F(LocalStorageTest, SetItemStoresTheTextOfKeysAndValues) {
  startGame("");
  struct Case {
    const char* value;
    const char* text;
  };
  // The conversion is not that of JavaScript's String(): 0.1 is written with 17 significant digits
  // and -0 keeps its sign, where String() gives "0.1" and "0".
  const Case cases[] = {
      {"3", "3"},
      {"0.5", "0.5"},
      {"0.1", "0.10000000000000001"},
      {"true", "true"},
      {"null", "null"},
      {"undefined", "undefined"},
      {"'caf\\u00e9'", "caf\xC3\xA9"},
      {"-0", "-0"},
      {"1e21", "1e+21"},
  };
  for (const Case& c : cases) {
    std::string set = std::string("localStorage.setItem('k', ") + c.value + ")";
    EXPECT_EQ(eval(set), "true") << c.value;
    EXPECT_EQ(eval("localStorage.getItem('k')"), c.text) << c.value;
  }
  // Keys go through the same conversion, so the number 0.1 is found again under its 17-digit text.
  EXPECT_EQ(eval("localStorage.setItem(0.1, 1), localStorage.getItem('0.10000000000000001')"), "1");
  EXPECT_EQ(eval("localStorage.setItem(null, 'n'), localStorage.getItem(null)"), "n");
  // JSON.stringify tells a real null, printed bare, from a stored text "null", which would come
  // back in quotes.
  EXPECT_EQ(eval("JSON.stringify(localStorage.getItem('missing'))"), "null");
}

TEST_F(LocalStorageTest, ArgumentCountsAreCheckedAndTheHostIsNotCalled) {
  startGame("");
  // Gives clear(1) something to lose; on an empty store a wrongly accepted clear would go
  // unnoticed.
  ASSERT_EQ(eval("localStorage.setItem('keep', 'me')"), "true");
  ino_t before = storeInode();
  ASSERT_NE(before, 0u);
  LogRecord::clear();
  struct Case {
    const char* call;
    const char* line;
  };
  const Case cases[] = {
      {"localStorage.setItem('k')",
       "Failed to execute 'LocalStorage.setItem': Least 2 arguments required, but only 1 present."},
      {"localStorage.getItem()",
       "Failed to execute 'LocalStorage.getItem': Least 1 arguments required, but only 0 present."},
      {"localStorage.key()", "Failed to execute 'LocalStorage.key': Least 1 arguments required, but only 0 present."},
      {"localStorage.removeItem()",
       "Failed to execute 'LocalStorage.removeItem': Least 1 arguments required, but only 0 present."},
      {"localStorage.clear(1)",
       "Failed to execute 'LocalStorage.clear': Least 0 arguments required, but only 1 present."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eval(std::string("String(") + c.call + ")"), "undefined") << c.call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", c.line)) << c.call;
  }
  // The record was cleared once before the loop, so this is the total of the five cases, one line
  // apiece.
  EXPECT_EQ(LogRecord::count(ANDROID_LOG_ERROR, "jswrapper", "jsb: ERROR: File jsb_rt_local_storage.cpp"), 5u);
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke"));
  EXPECT_EQ(items(), "keep=me") << "clear(1) cleared nothing";
  EXPECT_EQ(storeInode(), before) << "the store file was not replaced";
}

TEST_F(LocalStorageTest, SizesReadInKibibytesRoundedUp) {
  startGame("");
  struct Case {
    int valueBytes;  // beside the one-byte key
    const char* kib;
  };
  // The key's byte counts too: a value of 1023 bytes makes 1024 and reads as 1, while 1024 makes
  // 1025 and reads as 2. Likewise 2047 gives 2048 bytes, still 2, and 2048 gives 2049, hence 3.
  const Case cases[] = {{0, "1"}, {1023, "1"}, {1024, "2"}, {1535, "2"}, {2047, "2"}, {2048, "3"}};
  EXPECT_EQ(eval("localStorage.currentSize"), "0");
  for (const Case& c : cases) {
    std::string set = "localStorage.setItem('k', 'v'.repeat(" + std::to_string(c.valueBytes) + "))";
    ASSERT_EQ(eval(set), "true");
    EXPECT_EQ(eval("localStorage.currentSize"), c.kib) << c.valueBytes + 1 << " bytes";
  }
  // Counted in characters this would be 768 and read as 1, so the answer 2 shows that UTF-8 bytes
  // are what is measured.
  EXPECT_EQ(eval("localStorage.setItem('k', '\\u00e9'.repeat(767))"), "true");  // 1 + 1534 bytes of UTF-8
  EXPECT_EQ(eval("localStorage.currentSize"), "2");
  EXPECT_EQ(eval("localStorage.limitSize"), "10240");
}

TEST_F(LocalStorageTest, SetItemBeyondTheLimitIsRefusedAndChangesNothing) {
  startGame("");
  // The key 'a' and its value take 10485759 bytes, one short of the limit of 10485760. The key 'b'
  // with an empty value fills that last byte.
  const std::string fill = "localStorage.setItem('a', 'x'.repeat(10 * 1024 * 1024 - 2))";  // 10 MiB with 'b'
  ASSERT_EQ(eval(fill), "true");
  EXPECT_EQ(eval("localStorage.setItem('b', '')"), "true") << "exactly at the limit";
  // Both refused calls would add a single byte: a new one-byte key here, then one byte of value
  // for the existing 'b'.
  EXPECT_EQ(eval("String(localStorage.setItem('c', ''))"), "undefined");
  EXPECT_EQ(eval("String(localStorage.setItem('b', 'y'))"), "undefined");
  EXPECT_EQ(eval("localStorage.length + ' ' + JSON.stringify(localStorage.getItem('b'))"), "2 \"\"");
  EXPECT_EQ(eval("localStorage.currentSize"), "10240");
  // Replacing the large value frees its bytes, so the key refused before is now accepted.
  EXPECT_EQ(eval("localStorage.setItem('a', 'short') && localStorage.setItem('c', 'fits')"), "true");
  endGame();
  startGame("");
  EXPECT_EQ(items(), "a=short,b=,c=fits");
}

TEST_F(LocalStorageTest, KeyTakesItsIndexAsTheHostNeedsIt) {
  startGame("");
  ASSERT_EQ(eval("localStorage.setItem('k0', 0) && localStorage.setItem('k1', 1) && localStorage.setItem('k2', 2)"),
            "true");
  struct Case {
    const char* index;
    const char* key;
  };
  // Texts are read up to the first character that is no digit ('1abc' gives 1, 'x' gives 0) and
  // fractions are cut (1.9 gives 1). Indexes outside 0 to 2 give null, 1e10 among them, so a large
  // number does not wrap round to a valid index.
  const Case cases[] = {{"'2'", "k2"},    {"1.9", "k1"},  {"true", "k1"}, {"false", "k0"}, {"'x'", "k0"},
                        {"'1abc'", "k1"}, {"-1", "null"}, {"3", "null"},  {"null", "k0"},  {"1e10", "null"}};
  for (const Case& c : cases) {
    // JSON.stringify puts a found key in quotes and leaves null bare, so the expected text is
    // built the same way.
    EXPECT_EQ(eval(std::string("JSON.stringify(localStorage.key(") + c.index + "))"),
              std::string(c.key) == "null" ? "null" : "\"" + std::string(c.key) + "\"")
        << c.index;
  }
}

TEST_F(LocalStorageTest, TheGlobalHoldsOneLocalStorageAndOnlyObjects) {
  startGame("var first = localStorage;");
  EXPECT_EQ(eval("localStorage === localStorage && localStorage === first && first instanceof LocalStorage"), "true");
  // The catch returns the thrown value itself, which reads as the bare text without the "Error: "
  // that an Error object puts before its message.
  EXPECT_EQ(eval("(function () { try { new LocalStorage(); return 'made'; } catch (e) { return e; } })()"),
            "Illegal Constructor");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _jsb_local_storage_ctor"));
  // An assignment while one is held lets it go; the next read makes a fresh one.
  EXPECT_EQ(eval("localStorage = 5, localStorage !== first && localStorage instanceof LocalStorage"), "true");
  // Assigned while none is held: an object is held, anything else is not.
  EXPECT_EQ(eval("localStorage = 0, localStorage = 7, localStorage instanceof LocalStorage"), "true");
  // Two assignments are needed: the first releases the held object and the second, made while none
  // is held, stores mine.
  EXPECT_EQ(eval("mine = {}, localStorage = 0, localStorage = mine, localStorage === mine"), "true");
  // 'text' is not held, so the read makes a fresh object; had it been kept, typeof would say
  // "string".
  EXPECT_EQ(eval("localStorage = 0, localStorage = 'text', typeof localStorage"), "object");
  EXPECT_EQ(eval("localStorage.setItem('after', 'all') && localStorage.getItem('after')"), "all");
}

TEST_F(LocalStorageTest, ChangesAreAppendedToTheStoreAndBrokenFilesAreSetAside) {
  // Three leftovers are planted before the start: an unreadable store, and a temporary file both
  // beside it and in the staging directory.
  folder.write("user/.vantri-local-storage", "not a store");
  folder.write("user/.vantri-local-storage.tmp-123", "left by a crash");
  folder.write("user/.vantri-staging/.vantri-local-storage.tmp-456", "left by a crash");
  startGame("");
  EXPECT_EQ(eval("localStorage.length"), "0");
  std::vector<std::string> files = userFiles();
  // The temporary file beside the store is gone and the unreadable store has a new name. Sorting
  // fixes the positions, as "local" comes before "staging".
  ASSERT_EQ(files.size(), 2u);
  std::sort(files.begin(), files.end());
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // ending open.
  EXPECT_EQ(files[0].rfind(".vantri-local-storage.corrupt-", 0), 0u) << files[0];
  EXPECT_EQ(files[1], ".vantri-staging");
  ASSERT_EQ(eval("localStorage.setItem('n', 0)"), "true");
  // Taken after the first setItem, which creates the store; the changes in the loop have to keep
  // this inode.
  ino_t first = storeInode();
  off_t size = fileSize(storeFile());
  for (int i = 1; i < 3; ++i) {
    ASSERT_EQ(eval("localStorage.setItem('n', " + std::to_string(i) + ")"), "true");
    EXPECT_EQ(storeInode(), first) << "a change is appended to the store as it is";
    EXPECT_GT(fileSize(storeFile()), size);
    size = fileSize(storeFile());
  }
  struct stat st;
  ASSERT_EQ(stat(storeFile().c_str(), &st), 0);
  // Read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(userFiles().size(), 3u) << "the store, the broken one and the staging directory";
  EXPECT_TRUE(namesIn(userDir + "/.vantri-staging").empty()) << "no temporary file is left";
}

TEST_F(LocalStorageTest, AChangeCutShortByACrashIsDroppedAndTheOthersKept) {
  startGame("");
  ASSERT_EQ(eval("localStorage.setItem('a', 'one') && localStorage.setItem('b', 'two')"), "true");
  endGame();
  off_t whole = fileSize(storePath());
  // Half of a third record, as a crash in the middle of its write leaves it.
  std::string store = readFile(storePath());
  // Takes 12 bytes beginning 20 before the end, so the piece stops short of the last record's end.
  // The store has to hold at least 20 bytes, since a smaller size would wrap round and make substr
  // throw.
  std::string torn = store.substr(store.size() - 20, 12);
  folder.write("user/.vantri-local-storage", store + torn);
  LogRecord::clear();
  startGame("");
  EXPECT_EQ(items(), "a=one,b=two");
  EXPECT_EQ(fileSize(storePath()), whole) << "cut back to the last whole change";
  // Written after the cut, so the new record follows the last whole one; the next game has to read
  // past the old end to find c.
  EXPECT_EQ(eval("localStorage.setItem('c', 'three')"), "true");
  endGame();
  startGame("");
  EXPECT_EQ(items(), "a=one,b=two,c=three");
}

TEST_F(LocalStorageTest, AnyStringComesBackAsItWasSetAcrossRuns) {
  startGame("");
  // Lone surrogates, a pair, a NUL, characters of every UTF-8 length; as values and as keys.
  const std::string texts =
      "['\\uD800', 'a\\uDC00b', '\\uDBFF\\uDFFF', '\\uDC00\\uD800', 'x\\u0000y', 'caf\\u00e9 \\u4e2d \\ud83d\\ude00', '']";
  // Each text is stored once as a value under 'v' + i and once as a key with '#' added, which
  // gives the empty text a key that is not empty. The comparison is made inside the game and only
  // a count comes out, so eval's own conversion to text cannot hide a damaged surrogate.
  EXPECT_EQ(eval("(function () { var t = " + texts + ", ok = 0;"
                 "  t.forEach(function (s, i) { localStorage.setItem('v' + i, s); localStorage.setItem(s + '#', i); });"
                 "  t.forEach(function (s, i) { if (localStorage.getItem('v' + i) === s &&"
                 "    localStorage.getItem(s + '#') === String(i)) ++ok; });"
                 "  return ok + '/' + t.length; })()"),
            "7/7");
  endGame();
  startGame("");
  // In the new game the keys are read back through key(i) and matched with indexOf, so this checks
  // the names as listed and not just lookups by name.
  EXPECT_EQ(eval("(function () { var t = " + texts + ", ok = 0, keys = [];"
                 "  for (var i = 0; i < localStorage.length; ++i) keys.push(localStorage.key(i));"
                 "  t.forEach(function (s, i) { if (localStorage.getItem('v' + i) === s && keys.indexOf(s + '#') >= 0) ++ok; });"
                 "  return ok + '/' + t.length; })()"),
            "7/7");
}

TEST_F(LocalStorageTest, AStoreOfTheEarlierFormatIsReadAndBecomesALog) {
  // One snapshot: "VLS1", the count, each key and value as a length and UTF-8, a CRC-32.
  auto be32 = [](uint32_t v) {
    // The list of four chars keeps zero bytes, which a C string would end at: be32(2) is 00 00 00
    // 02.
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::string body = "VLS1" + be32(2);
  // Keys and values alternate, so four texts make the two items counted in the header.
  for (const std::string& t : {std::string("best"), std::string("42"), std::string("name"), std::string("caf\xC3\xA9")}) {
    body += be32(static_cast<uint32_t>(t.size())) + t;
  }
  uint32_t crc = 0xFFFFFFFFu;  // CRC-32 (zip's), bit by bit
  for (unsigned char c : body) {
    crc ^= c;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied exactly when a one is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  // The CRC covers the body alone. It is written after four zero bytes, so the last eight bytes
  // together read as one big-endian number with an empty upper half.
  folder.write("user/.vantri-local-storage", body + be32(0) + be32(static_cast<uint32_t>(crc)));
  startGame("");
  EXPECT_EQ(items(), "best=42,name=caf\xC3\xA9");
  // Checked before the first change, so opening the old store is enough to convert it.
  EXPECT_EQ(readFile(storeFile()).substr(0, 4), "VLS2");
  ASSERT_EQ(eval("localStorage.setItem('more', 'x')"), "true");
  endGame();
  startGame("");
  EXPECT_EQ(items(), "best=42,name=caf\xC3\xA9,more=x");
}

TEST_F(LocalStorageTest, AGrownLogIsRewrittenWholeWhileChangesGoOn) {
  // Joining 1025 empty elements puts 'v' in the 1024 gaps between them.
  startGame("var big = new Array(1025).join('v');");
  // About 2.6 MB of changes to one item: past twice what the items need, and 1 MB more.
  EXPECT_EQ(eval("(function () { for (var i = 0; i < 1300; ++i) if (!localStorage.setItem('k' + (i % 3), big + i))"
                 "  return 'refused ' + i; localStorage.setItem('last', 'x'); return 'done'; })()"),
            "done");
  endGame();  // waits for a rewrite under way
  // What is left to keep is three values of about 1 KB and one short item, far below 1048576
  // bytes.
  EXPECT_LT(fileSize(storePath()), 1 << 20) << "the log was rewritten with the items alone";
  startGame("");
  // slice(1024) leaves the number of the last change to each key: of the final three, 1299 falls
  // on k0, 1297 on k1 and 1298 on k2.
  EXPECT_EQ(eval("[localStorage.length, localStorage.getItem('k0').slice(1024), localStorage.getItem('k1').slice(1024),"
                 " localStorage.getItem('k2').slice(1024), localStorage.getItem('last')].join()"),
            "4,1299,1297,1298,x");
}

}  // namespace
