// FileSystemManager: life cycle, init and look-ups.
#include "filesystem/FileSystemManager.h"

#include <memory>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/file/FileStat.h"
#include "runtime/file/StagingDirectory.h"
#include "runtime/game/GameSystem.h"
#include "runtime/path/PathContainment.h"
#include "scripting/utils/rt_log.h"

namespace {

FileSystemManager::Mount mountOf(AssetsBundle* bundle) {
  FileSystemManager::Mount m;
  if (bundle == nullptr) return m;
  m.bundle = bundle;
  m.directory = bundle->rootWithSubRoot();
  m.prefix = bundle->mountPrefix();
  return m;
}

// The real form of a writable root, with its trailing separator dropped; empty when missing.
Path realRootOf(const FileSystemManager::Mount& m) {
  return m.bundle == nullptr ? Path() : path_resolve_real(path_absolute(m.directory));
}

}  // namespace

FileSystemManager::FileSystemManager(AssetsBundleList* bundles) : _bundles(bundles) {}

FileSystemManager::~FileSystemManager() {
  // A cancel callback may make a request; a second pass lets that one go too.
  cancelAll();
  cancelAll();
}

void FileSystemManager::init(uv_loop_s* loop, const GameSystem& gameSystem) {
  init(loop, gameSystem.env());
}

void FileSystemManager::init(uv_loop_s* loop, const GameEnv& env) {
  _loop = loop;
  AssetsBundle* assets = nullptr;
  AssetsBundle* temp = nullptr;
  AssetsBundle* user = nullptr;
  AssetsBundle* package = nullptr;
  Path packagePath = Path(env.packageDir) / Path();
  if (_bundles != nullptr) {
    for (AssetsBundle* b : _bundles->bundles()) {
      const std::string& prefix = b->mountPrefix().str();
      if (assets == nullptr && prefix == "rt-assets:/") assets = b;
      if (temp == nullptr && prefix == "rt-temp:/") temp = b;
      if (user == nullptr && prefix == "rt-user:/") user = b;
      // A package inside the application package is mounted at "rt-assets:/<folder>", which
      // carries no trailing separator: compared with one.
      if (package == nullptr && !packagePath.empty() &&
          (b->rootWithSubRoot() == packagePath ||
           (!b->mountPrefix().empty() && b->mountPrefix() / Path() == packagePath))) {
        package = b;
      }
    }
  }
  _assets = mountOf(assets);
  _package = mountOf(package);
  _temp = mountOf(temp);
  _user = mountOf(user);
  _realUserRoot = realRootOf(_user);
  _realTempRoot = realRootOf(_temp);
  _realDirectories.clear();
  // Writes a crash or a kill cut short left their files in the staging directories.
  if (!_realUserRoot.empty()) FileSystem::staging_clear(_realUserRoot);
  if (!_realTempRoot.empty()) FileSystem::staging_clear(_realTempRoot);
  _storageLimit = env.storageLimit;
  int64_t used = user != nullptr ? _get_dir_size(loop, _user.directory) : 0;
  _storageUsed = used > 0 ? used : 0;
  rt_log(RT_LOG_INFO, "rt_fsm", "storage limit %lld bytes, %lld used", static_cast<long long>(_storageLimit),
         static_cast<long long>(_storageUsed));
}

AssetsBundleList::Entry* FileSystemManager::find(const Path& path) {
  if (_bundles == nullptr) return nullptr;
  // The list serves plain paths from its mounted bundles only (each confines them by real
  // path; there is no bundle over "/"); a root name must be one of their prefixes.
  if (path.hasRootName() && !_servedByMountPrefix(path)) return nullptr;
  return _bundles->find(path);
}

bool FileSystemManager::notExists(const Path& path) {
  AssetsBundleList::Entry* e = find(path);
  return e == nullptr || e->stat.kind == AssetsStat::KIND_NONE;
}

bool FileSystemManager::_inArchive(const AssetsBundleList::Entry& entry) const {
  return FileStat(entry.bundle->loop(), entry.bundle->root()).kind == FileStat::KIND_FILE;
}

int64_t FileSystemManager::_get_dir_size(uv_loop_s* loop, const Path& directory) {
  std::unique_ptr<AssetsBundleDirectory> tree(AssetsBundleDirectory::create(loop, directory, Path(), true));
  if (tree == nullptr) return -1;
  int64_t total = 0;
  // Regular files count, links count nothing and are not followed: what a removal frees.
  bool ok = tree->walkRecursive(Path(), [&](const Path& relative) {
    // Without the trailing separator a directory's name carries, or lstat would go through a
    // link to a directory (and count its files a second time).
    std::string entry = (directory / relative).str();
    while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
    FileStat st(loop, Path(entry), true);
    if (st.kind == FileStat::KIND_FILE) total += static_cast<int64_t>(st.size);
    return st.kind == FileStat::KIND_LINK ? AssetsBundle::WALK_SKIP : AssetsBundle::WALK_CONTINUE;
  });
  return ok ? total : -1;
}
