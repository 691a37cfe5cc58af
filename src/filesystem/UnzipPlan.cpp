/*
 * Turns the records of a zip's central directory into a tree of directories and a list of files,
 * or refuses them all at the first bad record. Each stored name is split and folded by entryNames,
 * then build checks the record's type, flags and method and links the names to parent indexes. Two
 * maps of joined names find duplicates and clashes between files and directories. Later steps rely
 * on a parent's index being lower than its child's.
 */
#include "filesystem/UnzipPlan.h"

#include <limits.h>
#include <sys/stat.h>

#include <unordered_map>

#include "runtime/file/StagingDirectory.h"

namespace vantri {
namespace filesystem {

namespace {

constexpr uint16_t kEncrypted = 1;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = Z_DEFLATED;

bool isDrivePrefix(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// The kind the record's Unix mode gives (0 when it gives none).
unsigned unixType(const ZipRecord& r) {
  // The upper 16 bits hold the Unix mode: 0xA1FF0000 gives 0xA1FF, whose type bits 0xA000 are
  // S_IFLNK.
  return (r.externalAttributes >> 16) & S_IFMT;
}

}  // namespace

const char* UnzipPlan::entryNames(const std::string& stored, std::vector<std::string>* names, bool* directory) {
  names->clear();
  if (stored.empty()) return "an empty name";
  for (char c : stored) {
    if (c == '\0') return "a NUL in the name";
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative where char
    // is signed.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "a control character in the name";
    if (c == '\\') return "a backslash in the name";
  }
  if (stored[0] == '/') return "an absolute name";
  if (isDrivePrefix(stored)) return "a drive prefix";
  *directory = stored.back() == '/';
  size_t start = 0;
  // The bound is inclusive so that a trailing slash yields one last empty part, which is skipped;
  // substr accepts a start equal to the size.
  while (start <= stored.size()) {
    size_t end = stored.find('/', start);
    if (end == std::string::npos) end = stored.size();
    std::string part = stored.substr(start, end - start);
    start = end + 1;
    // "a/./b//c" becomes a, b, c, and "a/../b" becomes b, while "../b" is refused because nothing
    // is left to pop.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (names->empty()) return "a name that climbs out of the target";
      names->pop_back();
      continue;
    }
    if (part.size() > NAME_MAX) return "a name longer than the file system takes";
    if (FileSystem::staging_is_reserved(part)) return "a name the runtime keeps for itself";
    names->push_back(std::move(part));
  }
  if (names->empty() && !*directory) return "a file that names the target itself";
  return nullptr;
}

std::string UnzipPlan::shownName(const std::string& stored) {
  std::string shown = stored.substr(0, 100);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return "\"" + shown + (stored.size() > shown.size() ? "...\"" : "\"");
}

std::string UnzipPlan::shownPath(size_t file) const {
  std::string joined;
  for (const std::string& name : namesOf(files[file].directory)) joined += name + "/";
  return shownName(joined + files[file].name);
}

std::vector<std::string> UnzipPlan::namesOf(size_t directory) const {
  std::vector<std::string> names;
  // Climbs the parent indexes to the target at 0, collecting innermost first; the return reverses
  // them.
  for (size_t d = directory; d != 0; d = directories[d].parent) names.push_back(directories[d].name);
  return std::vector<std::string>(names.rbegin(), names.rend());
}

int UnzipPlan::build(const std::vector<ZipRecord>& records, std::string* why) {
  directories.assign(1, UnzipDirectory{});
  files.clear();
  bytes = 0;
  longest = 0;
  // Joined names below the target: a directory's index, or a file's (as ~index).
  std::unordered_map<std::string, size_t> dirs{{"", 0}};
  std::unordered_map<std::string, size_t> fileNames;
  // Empties the plan on refusal, so a caller cannot act on the records accepted before the bad
  // one.
  auto refuse = [&](const ZipRecord& r, const char* what) {
    *why = std::string(what) + " " + shownName(r.name);
    directories.assign(1, UnzipDirectory{});
    files.clear();
    bytes = 0;
    longest = 0;
    return -1;
  };
  std::vector<std::string> names;
  for (const ZipRecord& r : records) {
    bool directory = false;
    if (const char* wrong = entryNames(r.name, &names, &directory)) return refuse(r, wrong);
    unsigned type = unixType(r);
    if (type == S_IFLNK) return refuse(r, "a symbolic link");
    if (type != 0 && type != S_IFREG && type != S_IFDIR) return refuse(r, "a special file");
    if (type == S_IFDIR && !directory) return refuse(r, "a directory without a trailing separator");
    // Flags and method matter only for files, since no data is read for a directory record.
    if (!directory && (r.flags & kEncrypted) != 0) return refuse(r, "an encrypted file");
    if (!directory && r.method != kStored && r.method != kDeflated) return refuse(r, "an unknown compression");
    // The directories on the way, made up where the archive lists none.
    size_t parent = 0;
    std::string joined;
    // Cannot wrap: entryNames refuses a file whose list of names is empty.
    size_t dirNames = directory ? names.size() : names.size() - 1;
    for (size_t i = 0; i < dirNames; ++i) {
      joined += (i == 0 ? "" : "/") + names[i];
      if (fileNames.count(joined) != 0) return refuse(r, "a directory where another record puts a file");
      auto it = dirs.find(joined);
      // For "a/b/c.txt" in a new plan, a gets index 1 with parent 0, b index 2 with parent 1, and
      // the file directory 2; longest becomes 9.
      if (it == dirs.end()) {
        directories.push_back(UnzipDirectory{parent, names[i], false});
        it = dirs.emplace(joined, directories.size() - 1).first;
      }
      parent = it->second;
    }
    if (joined.size() > longest) longest = joined.size();
    if (directory) continue;
    joined += (dirNames == 0 ? "" : "/") + names.back();
    if (joined.size() > longest) longest = joined.size();
    // The counterpart of the check in the loop above: together they catch the clash whichever
    // record comes first.
    if (dirs.count(joined) != 0) return refuse(r, "a file where another record puts a directory");
    if (!fileNames.emplace(joined, files.size()).second) return refuse(r, "a second file of the same name");
    files.push_back(UnzipFile{parent, names.back(), r.size, r.position});
    // Clamped at the maximum, because a wrapped sum would make a huge archive look small.
    bytes = r.size > UINT64_MAX - bytes ? UINT64_MAX : bytes + r.size;
  }
  return 0;
}

}  // namespace filesystem
}  // namespace vantri
