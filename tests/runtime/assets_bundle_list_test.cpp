/*
 * Checks how a list of mounted bundles turns a path into an entry, which holds the bundle, the
 * path inside it and its stat, and how reads then go through that entry. The bundle added last is
 * searched first, and answers are cached under the path they were asked with, so the tests follow
 * what adding, invalidating and deleting do to that cache. Bundles over folders and over a zip
 * archive are mixed and share the fixture's event loop. The order of the add calls in the fixture
 * decides several of the expected answers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/bundle/AssetsBundleZip.h"
#include "runtime/runtime_fixtures.h"
#include "runtime/zip_writer.h"

namespace {

using vantri_test::writeFile;

// Mounts like a game's runtime: core assets (zip folder), temp, user, then the game package.
class BundleList : public vantri_test::TempDirTest {
 protected:
  // Creates the files before the mounts. shared.txt exists in both user and game with different
  // contents, so the text read tells which bundle answered. The raw pointers serve for comparison,
  // and the fixture itself deletes none of the bundles.
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* d : {"user", "user/save", "temp", "game", "game/img", "outside"}) {
      ASSERT_EQ(mkdir(at(d).c_str(), 0755), 0) << d;
    }
    writeFile(at("user/shared.txt"), "from user");
    writeFile(at("user/only-user.txt"), "user only");
    writeFile(at("game/shared.txt"), "from game");
    writeFile(at("game/img/a.png"), "png");
    writeFile(at("game/a..b"), "dots");
    writeFile(at("outside/x.png"), "outside");
    // assets/subway begins with the text of assets/sub, which the test on prefixes matched as text
    // depends on. classes.dex lies outside the mounted assets folder.
    vantri_test::writeZip(at("app.apk"), {{"assets/rt-script/_jsb-runtime.js", "runtime();"},
                                          {"assets/sub/inner.txt", "inner"},
                                          {"assets/subway/x", "subway"},
                                          {"classes.dex", "dex"}});
    list = std::make_unique<AssetsBundleList>(&loop);
    assets = AssetsBundleZip::create(&loop, Path(at("app.apk")), Path("assets"), Path("rt-assets:/"), false);
    ASSERT_NE(assets, nullptr);
    list->add(assets);
    list->add(AssetsBundleDirectory::create(&loop, Path(at("temp")), Path("rt-temp:/"), true));
    user = AssetsBundleDirectory::create(&loop, Path(at("user")), Path("rt-user:/"), true);
    list->add(user);
    game = AssetsBundleDirectory::create(&loop, Path(at("game")), Path(), false);
    list->add(game);
  }
  void TearDown() override {
    list.reset();
    TempDirTest::TearDown();
  }
  std::string read(const std::string& path) {
    AssetsBundleList::Entry* e = list->find(Path(path));
    if (e == nullptr || e->stat.kind != AssetsStat::KIND_FILE) return "<none>";
    std::string out;
    list->readString(*e, 0, e->stat.size, &out);
    return out;
  }

  std::unique_ptr<AssetsBundleList> list;
  AssetsBundle* assets = nullptr;
  AssetsBundle* user = nullptr;
  AssetsBundle* game = nullptr;
};

TEST_F(BundleList, SchemesRelativeAndAbsolutePathsResolve) {
  EXPECT_EQ(read("rt-assets:/rt-script/_jsb-runtime.js"), "runtime();");
  EXPECT_EQ(read("rt-user:/shared.txt"), "from user");
  EXPECT_EQ(read("shared.txt"), "from game");  // mounted later, searched first
  EXPECT_EQ(read("only-user.txt"), "user only");
  EXPECT_EQ(read(at("game/img/a.png")), "png");
  // The ".." is resolved before the path is matched to a root, so this becomes user/shared.txt.
  EXPECT_EQ(read(at("user/save/../shared.txt")), "from user");

  AssetsBundleList::Entry* e = list->find(Path(at("game/img/a.png")));
  ASSERT_NE(e, nullptr);
  // The absolute path is split at the game folder: what follows the root becomes the path in the
  // bundle.
  EXPECT_EQ(e->bundle, game);
  EXPECT_EQ(e->pathInBundle.str(), "img/a.png");
}

TEST_F(BundleList, ASchemePathIsBoundEvenBeforeItsFileExists) {
  // The prefix alone decides the bundle, so an entry comes back although nothing is there yet. Its
  // kind must therefore be checked before reading, as a non-null entry does not mean that a file
  // exists.
  AssetsBundleList::Entry* e = list->find(Path("rt-user:/save/new.json"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->bundle, user);
  EXPECT_EQ(e->pathInBundle.str(), "save/new.json");
  EXPECT_EQ(e->stat.kind, AssetsStat::KIND_NONE);
  // The user bundle is dynamic: the cached entry sees the file once it is written.
  writeFile(at("user/save/new.json"), "{}");
  e = list->find(Path("rt-user:/save/new.json"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->stat.kind, AssetsStat::KIND_FILE);
  EXPECT_EQ(e->stat.size, 2u);

  // Without a prefix there is nothing to bind a missing file to, so the search gives null and the
  // miss is not cached. A file that appears later can still be found.
  EXPECT_EQ(list->find(Path("nowhere.txt")), nullptr);
  EXPECT_EQ(list->findCached(Path("nowhere.txt")), nullptr);
  EXPECT_EQ(list->find(Path()), nullptr);
}

TEST_F(BundleList, ANewMountShadowsCachedAnswers) {
  // This read puts the user bundle's answer into the cache, which the new mount must then
  // override.
  EXPECT_EQ(read("only-user.txt"), "user only");
  ASSERT_EQ(mkdir(at("search").c_str(), 0755), 0);
  writeFile(at("search/only-user.txt"), "from search path");
  list->add(AssetsBundleDirectory::create(&loop, Path(at("search")), Path(), false));
  // Adding a bundle drops the cached answer. If it stayed, the file in the new first bundle would
  // remain hidden behind the old one.
  EXPECT_EQ(list->findCached(Path("only-user.txt")), nullptr);
  EXPECT_EQ(read("only-user.txt"), "from search path");
}

TEST_F(BundleList, InvalidateForgetsOneAnswer) {
  // The two reads reach the same file through different paths and so leave two cache entries.
  // Invalidating works on the path and not on the file, which is why the absolute one survives.
  EXPECT_EQ(read(at("game/shared.txt")), "from game");
  EXPECT_EQ(read("shared.txt"), "from game");
  list->invalidate(Path("shared.txt"));
  EXPECT_EQ(list->findCached(Path("shared.txt")), nullptr);
  EXPECT_NE(list->findCached(Path(at("game/shared.txt"))), nullptr);
}

TEST_F(BundleList, ARelativeAnswerWhoseFileWentIsSearchedAgain) {
  EXPECT_EQ(read("only-user.txt"), "user only");
  ASSERT_EQ(unlink(at("user/only-user.txt").c_str()), 0);
  // The cached stat is not believed blindly: the file is gone, the new search finds nothing in the
  // other bundles, and the stale entry is removed as well.
  EXPECT_EQ(list->find(Path("only-user.txt")), nullptr);
  EXPECT_EQ(list->findCached(Path("only-user.txt")), nullptr);
}

TEST_F(BundleList, AnEqualBundleReplacesTheOldOneAndAnotherPrefixKeepsBoth) {
  size_t before = list->bundles().size();
  // Same root and same prefix count as equal, so the number of bundles stays the same and the new
  // object takes the front place.
  list->add(AssetsBundleDirectory::create(&loop, Path(at("user")), Path("rt-user:/"), true));
  EXPECT_EQ(list->bundles().size(), before);
  // The replacement was created while the old bundle still existed, so the two addresses are bound
  // to differ.
  EXPECT_NE(list->bundles().front(), user);
  // The root is the same but the prefix is not, so this one is added beside the other.
  list->add(AssetsBundleDirectory::create(&loop, Path(at("user")), Path("rt-other:/"), true));
  EXPECT_EQ(list->bundles().size(), before + 1);
  AssetsBundle* front = list->bundles().front();
  list->add(game);  // the same object moves to the front
  EXPECT_EQ(list->bundles().size(), before + 1);
  EXPECT_EQ(list->bundles().front(), game);
  // Moving game to the front pushes the former first bundle to the second place and leaves the
  // count alone.
  EXPECT_EQ(list->bundles()[1], front);
  list->add(nullptr);
  EXPECT_EQ(list->bundles().size(), before + 1);
}


TEST_F(BundleList, PathsThatLeaveEveryRootAreNotServed) {
  // Switched on so that the refusals below hold even with the fallback for absolute paths.
  list->setAbsoluteFallback(true);
  // Outside every bundle: no bundle is made over "/", so nothing serves it.
  EXPECT_EQ(list->find(Path(at("outside/x.png"))), nullptr);
  EXPECT_EQ(list->find(Path("/etc/hostname")), nullptr);
  // ".." climbing out of a root, relative or after a scheme.
  EXPECT_EQ(read("../outside/x.png"), "<none>");
  EXPECT_EQ(read("img/../../outside/x.png"), "<none>");
  EXPECT_EQ(read("rt-user:/../outside/x.png"), "<none>");
  // Resolves to the outside folder, which lies under no mounted root.
  EXPECT_EQ(read(at("game/../outside/x.png")), "<none>");
  // Two dots in a name of an absolute path: not served (the remainder must hold no "..").
  EXPECT_EQ(list->find(Path(at("game/a..b"))), nullptr);
  // The relative form of the same file is served, so the stricter rule about two dots touches
  // absolute paths only.
  EXPECT_EQ(read("a..b"), "dots");
}

TEST_F(BundleList, APrefixMatchedAsTextStillCannotLeaveItsFolder) {
  // The prefix has no slash at its end, so it also matches the text of rt-assets:/subway. Being
  // added last, this bundle is asked before the one that covers the whole assets folder.
  AssetsBundle* sub = AssetsBundleZip::create(&loop, Path(at("app.apk")), Path("assets/sub"), Path("rt-assets:/sub"),
                                              false);
  ASSERT_NE(sub, nullptr);
  list->add(sub);
  EXPECT_EQ(read("rt-assets:/sub/inner.txt"), "inner");
  AssetsBundleList::Entry* e = list->find(Path("rt-assets:/subway/x"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->bundle, sub);
  // Taken relative to the prefix, the path has to climb out of sub. The entry is still bound to
  // this bundle, which then finds nothing, although the archive does hold assets/subway/x.
  EXPECT_EQ(e->pathInBundle.str(), "../subway/x");
  EXPECT_EQ(e->stat.kind, AssetsStat::KIND_NONE);
  std::string out;
  EXPECT_EQ(list->readString(*e, 0, 6, &out), 0);
}

TEST_F(BundleList, FindInBindsAPathToTheGivenBundle) {
  // Binds a file that does not exist yet, as a caller about to write it would need. The entry is
  // cached under the absolute path, and the later lookup returns the very same object.
  AssetsBundleList::Entry* e = list->findIn(user, Path(at("user/save/later.txt")));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->bundle, user);
  EXPECT_EQ(e->pathInBundle.str(), "save/later.txt");
  EXPECT_EQ(e->stat.kind, AssetsStat::KIND_NONE);
  EXPECT_EQ(list->findIn(user, Path()), nullptr);
  AssetsBundleList::Entry* cached = list->findCached(Path(at("user/save/later.txt")));
  EXPECT_EQ(cached, e);
}

TEST_F(BundleList, ForwardingReadsGoToTheEntrysBundle) {
  AssetsBundleList::Entry* e = list->find(Path("rt-assets:/sub/inner.txt"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(list->stat(*e).size, 5u);
  std::vector<uint8_t> bin;
  EXPECT_EQ(list->readBinary(*e, 0, 5, &bin), 5);
  std::string text;
  // Both start at -1 so that a status of 0 proves the callback ran.
  int64_t status = -1, result = -1;
  // The callback cannot capture and gets a single user pointer, so this bundles the two addresses
  // it writes to.
  struct Out {
    int64_t* status;
    int64_t* result;
  } out{&status, &result};
  ASSERT_NE(list->readStringAsync(*e, &text, 0, 5, &out,
                                  [](void* u, int64_t s, int64_t r) {
                                    *static_cast<Out*>(u)->status = s;
                                    *static_cast<Out*>(u)->result = r;
                                  }),
            nullptr);
  uv_run(&loop, UV_RUN_DEFAULT);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(text, "inner");
  // Clearing drops the cached entries along with the bundles, so the entry found above must not be
  // used from here on.
  list->clear();
  EXPECT_TRUE(list->bundles().empty());
  EXPECT_EQ(list->find(Path("rt-assets:/sub/inner.txt")), nullptr);
}

}  // namespace
