#include "filesystem/fsm_virtual_path.h"

#include <unistd.h>

#include "filesystem/FileSystemManager.h"
#include "scripting/utils/string_affix.h"
#include "scripting/utils/temp_file.h"

namespace {

constexpr size_t kSchemeLength = 9;         // "rt-user:/", "rt-temp:/"
constexpr size_t kAssetsSchemeLength = 11;  // "rt-assets:/"

// The mount's real directory continued by the rest of the text; empty with *error = 1 when the
// bundle is not mounted.
Path underMount(const FileSystemManager::Mount& mount, const std::string& rest, int* error) {
  if (mount.bundle == nullptr) {
    *error = 1;
    return Path();
  }
  Path p = mount.directory;
  p.concat(rest);
  return p;
}

}  // namespace

Path _get_path(const std::string& text, int* error) {
  Path p(text);
  if (p.empty()) *error = 1;
  return p;
}

Path _get_read_path(const std::string& text, FileSystemManager& fsm, int* error) {
  Path p;
  if (string_starts_with(text, "rt-temp:/")) {
    p = underMount(fsm.tempMount(), text.substr(kSchemeLength), error);
  } else if (string_starts_with(text, "rt-user:/")) {
    p = underMount(fsm.userMount(), text.substr(kSchemeLength), error);
  } else if (string_starts_with(text, "rt-assets:/")) {
    p = underMount(fsm.assetsMount(), text.substr(kAssetsSchemeLength), error);
  } else {
    p = _get_path(text, error);
  }
  if (*error != 0) return Path();
  // An absolute path that leaves every mounted bundle (".." above a directory, a link out of
  // it, any other place) is refused; relative ones are kept inside each bundle by the bundle.
  if (p.isAbsolute() && !p.hasRootName() && !fsm.isReadable(p)) {
    *error = 1;
    return Path();
  }
  return p;
}

Path _get_write_path(const std::string& text, FileSystemManager& fsm, int* error) {
  Path p;
  if (string_starts_with(text, "rt-user:/")) {
    p = underMount(fsm.userMount(), text.substr(kSchemeLength), error);
  } else if (string_starts_with(text, "rt-temp:/")) {
    p = underMount(fsm.tempMount(), text.substr(kSchemeLength), error);
  } else if (string_starts_with(text, "rt-assets:/")) {
    *error = 1;
  } else {
    p = _get_path(text, error);
  }
  if (*error != 0) return Path();
  if (!p.empty() && !fsm.isWritable(p)) {
    *error = 1;
    return Path();
  }
  return p;
}

Path _to_virtual_path(const std::string& realPath, FileSystemManager& fsm) {
  for (const FileSystemManager::Mount* m : {&fsm.tempMount(), &fsm.userMount(), &fsm.packageMount()}) {
    if (m->bundle == nullptr || !string_starts_with(realPath, m->directory.str())) continue;
    return m->prefix / Path(realPath).relativeTo(m->directory);
  }
  return Path(realPath);
}

Path _new_temp_file_path(FileSystemManager& fsm, const std::string& extension) {
  const FileSystemManager::Mount& temp = fsm.tempMount();
  if (temp.bundle == nullptr) return Path();
  std::string path;
  int fd = temp_file_create(temp.directory.str(), extension, &path);
  if (fd < 0) return Path();
  close(fd);
  return Path(path);
}
