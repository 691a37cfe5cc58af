// A fresh directory under the system's temporary directory ($TMPDIR, else /tmp) that lives as
// long as its owner: every test and bench that writes files makes one, and nothing is left behind.
//   vantri_test::TempDir dir("image");         // $TMPDIR/vantri-image-XXXXXX, real path resolved
//   dir.write("pkg/game.js", "var x = 1;");    // parent folders made
//   std::string png = dir.file("out.png");     // PATH/out.png
//   EXPECT_TRUE(dir.remove());                 // or leave it to the destructor
// The TempDir owns its directory alone: copying is deleted, moving hands the directory over.
// Removal never follows a symbolic link out of the tree. Shared by the test groups
// (tests/support/common) and the benches (bench/CMakeLists.txt), so it uses no test framework.
#ifndef VANTRI_TESTS_SUPPORT_COMMON_TEMP_DIR_H
#define VANTRI_TESTS_SUPPORT_COMMON_TEMP_DIR_H

#include <string>

namespace vantri_test {

class TempDir {
 public:
  // Makes $TMPDIR/vantri-TAG-XXXXXX with mkdtemp; throws std::runtime_error when it cannot.
  explicit TempDir(const std::string& tag = "test");
  // The same in base instead of $TMPDIR (another file system: see otherFileSystemDir).
  TempDir(const std::string& tag, const std::string& base);
  // Removes the tree; a failure is written to stderr.
  ~TempDir();
  TempDir(TempDir&& other) noexcept;
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory's real path (no link in it); empty once removed or moved from.
  const std::string& path() const { return path_; }
  // PATH/rel.
  std::string file(const std::string& rel) const { return path_ + "/" + rel; }
  // Writes PATH/rel (binary, replacing it), making its parent folders; false when it cannot.
  bool write(const std::string& rel, const std::string& content) const;
  // Removes the tree now; true when nothing of it is left.
  bool remove();

 private:
  std::string path_;
};

// The system's temporary directory: $TMPDIR when set and not empty, else /tmp.
std::string systemTempDir();
// A writable directory on another file system than systemTempDir() (the shared-memory file
// system, /dev/shm), for moves that cross file systems; empty when the machine has none.
std::string otherFileSystemDir();
// mkdir -p: makes `path` and its missing parents; true when it is a directory afterwards.
bool makeDirs(const std::string& path);
// The one recursive remover: removes `path` and, if it is a directory, all below it; symbolic
// links are removed, never followed; directories without permission bits are opened up first.
// True when nothing is left (a missing path counts as removed).
bool removeTree(const std::string& path);

}  // namespace vantri_test

#endif  // VANTRI_TESTS_SUPPORT_COMMON_TEMP_DIR_H
