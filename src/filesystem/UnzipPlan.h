// What an archive asks of an unzip, judged from its central directory alone, before anything
// touches the disk (internal to src/filesystem):
//   vantri::filesystem::UnzipPlan plan;
//   std::string why;
//   if (plan.build(records, &why) != 0) -> refuse the whole archive (-1), why says which record
// Every record's name becomes names below the target: '.' and empty names dropped, ".." folded.
// A name is refused when it is empty, absolute, holds a backslash, a drive prefix, a NUL or
// another control character, has a name longer than NAME_MAX or the staging directory's (which
// no game path reaches), or climbs out of the target; so
// is a record that is a link or another special file, encrypted, compressed other than stored
// or deflated, a second file of the same name, or a file where another record puts a
// directory. Directories come once each (those that only file names imply included), parents
// before children; files keep the archive's order.
#ifndef VANTRI_FILESYSTEM_UNZIP_PLAN_H
#define VANTRI_FILESYSTEM_UNZIP_PLAN_H

#include <minizip/unzip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/bundle/ZipArchive.h"

namespace vantri {
namespace filesystem {

struct UnzipDirectory {
  size_t parent = 0;    // index in UnzipPlan::directories; the target is 0, its own parent
  std::string name;     // in the parent (empty for the target)
  bool exists = false;  // found on disk by the checking stage
};

struct UnzipFile {
  size_t directory = 0;  // index in UnzipPlan::directories
  std::string name;      // in that directory
  uint64_t size = 0;     // declared by the archive
  unz64_file_pos position{0, 0};
};

struct UnzipPlan {
  std::vector<UnzipDirectory> directories;  // [0] is the target itself
  std::vector<UnzipFile> files;
  uint64_t bytes = 0;  // the files' declared sizes, added (saturating)
  size_t longest = 0;  // the longest path below the target, in bytes ("a/b.txt" is 7)

  // 0, or -1 with *why naming the first record refused.
  int build(const std::vector<ZipRecord>& records, std::string* why);
  // The names below the target of a stored name, and whether it names a directory; null, or
  // what is wrong with it.
  static const char* entryNames(const std::string& stored, std::vector<std::string>* names, bool* directory);
  // A stored name as a log line or a message may hold it: in quotes, control bytes shown as '?',
  // at most 100 bytes (then "...").
  static std::string shownName(const std::string& stored);
  // A file entry's path below the target, shown as shownName shows a stored name.
  std::string shownPath(size_t file) const;
  // The names of a directory of the plan below the target, outermost first.
  std::vector<std::string> namesOf(size_t directory) const;
};

}  // namespace filesystem
}  // namespace vantri

#endif  // VANTRI_FILESYSTEM_UNZIP_PLAN_H
