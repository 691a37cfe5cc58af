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
  std::vector<std::string> tail;
  Path candidate = path;
  for (;;) {
    char resolved[PATH_MAX];
    if (realpath(candidate.c_str(), resolved) != nullptr) {
      std::string text(resolved);
      for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
        if (text.empty() || text.back() != '/') text.push_back('/');
        text += *it;
      }
      return Path(text);
    }
    // Something that exists but does not resolve is a dangling or looping link.
    struct stat st;
    if (lstat(candidate.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return Path();
    std::string_view name = candidate.last();
    if (candidate.componentCount() <= 2) return Path();
    if (!name.empty()) {
      if (name == "..") return Path();
      tail.emplace_back(name);
    }
    Path parent = candidate.parentPath();
    if (parent == candidate) return Path();
    candidate = parent;
  }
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
