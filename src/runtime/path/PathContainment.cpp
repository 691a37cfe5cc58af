#include "runtime/path/PathContainment.h"

#include <sys/stat.h>
#include <uv.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The names of an absolute path, a trailing empty name left out.
std::vector<std::string_view> namesOf(const Path& p) {
  std::vector<std::string_view> names;
  for (size_t i = 2; i < p.componentCount(); ++i) names.push_back(p.component(i));
  if (!names.empty() && names.back().empty()) names.pop_back();
  return names;
}

bool isPlainAbsolute(const Path& p) { return p.isAbsolute() && !p.hasRootName(); }

}  // namespace

Path path_resolve_real(const Path& path) {
  if (!isPlainAbsolute(path)) return Path();
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return Path(std::string(resolved));
  // The deepest ancestor that resolves: whether one does falls with depth (a missing, unreadable
  // or too long prefix stays so below), so it is found in a few tries however deep the path is.
  std::vector<std::string_view> names = namesOf(path);
  auto prefix = [&names](size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text.append("/").append(names[i]);
    return text;
  };
  size_t good = 0, bad = names.size();
  while (bad - good > 1) {
    size_t mid = good + (bad - good) / 2;
    if (realpath(prefix(mid).c_str(), resolved) != nullptr) {
      good = mid;
    } else {
      bad = mid;
    }
  }
  std::string top = good == 0 ? std::string("/") : prefix(good);
  if (realpath(top.c_str(), resolved) == nullptr) return Path();
  // Something that exists but does not resolve is a dangling or looping link.
  struct stat st;
  if (lstat(prefix(good + 1).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return Path();
  std::string text(resolved);
  for (size_t i = good; i < names.size(); ++i) {
    if (names[i] == "..") return Path();
    if (names[i].empty()) continue;
    if (text.empty() || text.back() != '/') text.push_back('/');
    text.append(names[i]);
  }
  return Path(text);
}

Path path_absolute(const Path& path) {
  if (path.isAbsolute() || path.hasRootName()) return path;
  char cwd[PATH_MAX];
  size_t size = sizeof(cwd);
  if (uv_cwd(cwd, &size) != 0) return Path();
  return Path(std::string(cwd, size)) / path;
}

bool path_lies_within(const Path& root, const Path& path) {
  if (!isPlainAbsolute(root) || !isPlainAbsolute(path)) return false;
  std::vector<std::string_view> r = namesOf(root);
  std::vector<std::string_view> p = namesOf(path);
  for (std::string_view n : p) {
    if (n == ".." || n == ".") return false;
  }
  if (r.size() > p.size()) return false;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] != p[i]) return false;
  }
  return true;
}

bool path_is_inside(const Path& root, const Path& path) {
  Path realRoot = path_resolve_real(root);
  if (realRoot.empty()) return false;
  return path_lies_within(realRoot, path_resolve_real(path));
}
