// The package bundle over a real zip file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "android/AppPackageBundle.h"
#include "runtime/runtime_fixtures.h"
#include "runtime/zip_writer.h"

namespace {

// Gives each test a zip with classes.dex beside the assets folder and three scripts at different
// depths inside it. The worker script is written deflated, so reading it also covers
// decompression.
class AppPackageBundleTest : public vantri_test::TempDirTest {
 protected:
  void SetUp() override {
    vantri_test::TempDirTest::SetUp();
    package = at("base.apk");
    vantri_test::writeZip(package, {{"classes.dex", "dex"},
                                    {"assets/rt-script/_jsb-runtime.js", "runtime();"},
                                    {"assets/core/rt-script/_jsb-worker.js", "worker();", vantri_test::kDeflated},
                                    {"assets/game/game.js", "game();"}});
  }
  // A missing file comes back as a text that no entry holds, so tests compare found and missing
  // paths in the same way.
  std::string read(AssetsBundle* bundle, const std::string& path) {
    AssetsStat st = bundle->stat(Path(path));
    if (st.kind != AssetsStat::KIND_FILE) return "(missing)";
    std::string text;
    bundle->readString(Path(path), 0, st.size, &text);
    return text;
  }
  std::string package;
};

TEST_F(AppPackageBundleTest, EmptySubPathServesTheAssetsFolder) {
  std::unique_ptr<AssetsBundleZip> bundle(openAppPackageBundle(&loop, package, ""));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->mountPrefix().str(), "rt-assets:/");
  EXPECT_FALSE(bundle->isDynamic());
  EXPECT_EQ(read(bundle.get(), "rt-script/_jsb-runtime.js"), "runtime();");
  EXPECT_EQ(read(bundle.get(), "core/rt-script/_jsb-worker.js"), "worker();");
  EXPECT_EQ(read(bundle.get(), "classes.dex"), "(missing)") << "only the assets folder is served";
}

// The prefix "core" is added to the path asked for: rt-script/_jsb-worker.js now names
// assets/core/rt-script/_jsb-worker.js, while the runtime script lies outside that folder and is
// not found.
TEST_F(AppPackageBundleTest, SubPathServesItsFolderUnderItsPrefix) {
  std::unique_ptr<AssetsBundleZip> bundle(openAppPackageBundle(&loop, package, "core"));
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->mountPrefix().str(), "rt-assets:/core");
  EXPECT_EQ(read(bundle.get(), "rt-script/_jsb-worker.js"), "worker();");
  EXPECT_EQ(read(bundle.get(), "rt-script/_jsb-runtime.js"), "(missing)");
}

TEST_F(AppPackageBundleTest, UnusablePackagesGiveNull) {
  vantri_test::writeFile(at("notes.txt"), "not a zip archive");
  // A valid archive, so the null result must come from the absent assets folder and not from a
  // failed parse.
  vantri_test::writeZip(at("bare.zip"), {{"res/a.png", "png"}});
  ASSERT_EQ(mkdir(at("folder.apk").c_str(), 0755), 0);
  struct Case {
    const char* name;
    std::string packagePath;
    std::string subPath;
  };
  // "core/../../" goes down one level and up two, ending at the package root above assets; a test
  // of the first component alone would let it pass.
  for (const Case& c : {Case{"missing file", at("absent.apk"), ""}, Case{"a directory", at("folder.apk"), ""},
                        Case{"not a zip", at("notes.txt"), ""}, Case{"no assets folder", at("bare.zip"), ""},
                        Case{"no such sub-folder", package, "nope"},
                        Case{"sub-path climbing out of assets", package, "../"},
                        Case{"sub-path climbing out midway", package, "core/../../"}}) {
    // Names the row in a failure message, as the loop goes on after a failed EXPECT_EQ.
    SCOPED_TRACE(c.name);
    std::unique_ptr<AssetsBundleZip> bundle(openAppPackageBundle(&loop, c.packagePath, c.subPath));
    EXPECT_EQ(bundle, nullptr);
  }
}

}  // namespace
