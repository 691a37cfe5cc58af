// FileSystemManager: listing a directory and the stat of a path or a tree.
#include "filesystem/FSMReadRequests.h"

// Names are appended to out, which is not cleared first, and a walk that fails midway leaves the
// names found so far in it.
FileSystemManager::FSM_ERROR_CODE FileSystemManager::readDirectory(const Path& path, std::vector<std::string>& out) {
  AssetsBundleList::Entry* e = find(path);
  if (e == nullptr || e->stat.kind == AssetsStat::KIND_NONE) return FSM_ERROR_NOT_FOUND;
  if (e->stat.kind == AssetsStat::KIND_FILE) return FSM_ERROR_NOT_DIRECTORY;
  bool ok = e->bundle->walk(e->pathInBundle, [&out](const Path& relative) {
    out.push_back(relative.str());
    return AssetsBundle::WALK_CONTINUE;
  });
  return ok ? FSM_OK : FSM_ERROR_UNKNOWN;
}

FSMRequest* FileSystemManager::readDirectoryAsync(const Path& path, void* userData, NamesCallback cb,
                                                  CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMReadDirectoryRequest(this, userData, cb, onCancel);
  // The listing is done during the call and written into the request, which keeps the names until
  // the callback gets them.
  r->_error = readDirectory(path, r->_names);
  r->_deliverEarly = 1;
  return _submit(r);
}

void FileSystemManager::_sendReadDirectoryAsync(FSMRequest* request) {
  _deliverLater(request);
}

FileSystemManager::FSM_ERROR_CODE FileSystemManager::stat(const Path& path, bool recursive, bool& recursiveResult,
                                                          StatMap& out) {
  AssetsBundleList::Entry* e = find(path);
  if (e == nullptr || e->stat.kind == AssetsStat::KIND_NONE) return FSM_ERROR_NOT_FOUND;
  // The path itself is stored under "/", before the walk adds the entries below it under their
  // relative paths.
  out.emplace("/", e->stat);
  // recursiveResult reports whether a tree was walked, not what was asked for: a file with
  // recursive set still gives false. It is left unwritten when the path is not found.
  if (e->stat.kind != AssetsStat::KIND_DIRECTORY || !recursive) {
    recursiveResult = false;
    return FSM_OK;
  }
  recursiveResult = true;
  // The bundle and the path are copied out of the entry, so the walk does not depend on it.
  AssetsBundle* bundle = e->bundle;
  Path base = e->pathInBundle;
  bool ok = bundle->walkRecursiveStats(base, [&](const std::string& relative, const AssetsStat& st) {
    out.emplace(relative, st);  // never replaces a key
    return AssetsBundle::WALK_CONTINUE;
  });
  return ok ? FSM_OK : FSM_ERROR_UNKNOWN;
}

FSMRequest* FileSystemManager::statAsync(const Path& path, bool recursive, void* userData, StatCallback cb,
                                         CancelCallback onCancel) {
  if (_loop == nullptr) return nullptr;
  auto* r = new _FSMStatRequest(this, userData, cb, onCancel);
  // Both outputs are members of the request, so they outlive this call.
  r->_error = stat(path, recursive, r->_recursiveResult, r->_stats);
  r->_deliverEarly = 1;
  return _submit(r);
}

void FileSystemManager::_sendStatAsync(FSMRequest* request) {
  _deliverLater(request);
}
