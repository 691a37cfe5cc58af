// The game's file service on its script thread: the file operations of the game's scripts (the
// FileSystemManager script class) and of native callers, over the runtime's bundle list (the
// game package, "rt-assets:/", the search paths, the user-data and temporary directories) and,
// for what it writes, the file layer. Every operation has a synchronous form that returns an
// FSM_ERROR_CODE and/or an asynchronous form that returns a request at once and reports later:
//   FileSystemManager fsm(runtime->bundleList());          // RuntimeGame::onCreate
//   fsm.init(loop, *gameSystem);                           // once the bundles are mounted
//   std::string text;
//   if (fsm.readFile(Path("data/level.json"), &text, 0, FileSystemManager::kToEnd) == FileSystemManager::FSM_OK) ...
// Native callers that read in the background (image loading, fonts) find the game's manager as
// JSVM::Runtime::fromEngine(engine)->fsm, use the byte form and cancel what they no longer
// need; `self` comes back as the first argument of either callback:
//   FSMRequest* r = fsm.readFileAsync(path, 0, FileSystemManager::kToEnd, self,
//       [](void* self, FileSystemManager::FSM_ERROR_CODE code, std::vector<uint8_t>* bytes) {...},
//       [](void* self) {...});                            // cancelled: no result callback
//   fsm.cancel(r);                                       // allowed until one of the two has run
// Every asynchronous result reaches its callback on a later loop turn, never inside the call,
// even when the check at the call found the answer. At most kMaxInFlight requests run at a time;
// the others wait, and start in the order in which they were made. The payload pointers handed
// to a result callback are valid during the callback only. Callbacks must not delete the manager.
// Writing (append, write, copy, make directory, rename, save, unlink, remove directory):
//   fsm.writeFile(Path(userDir + "/save/a.json"), text.data(), text.size());   // sync: a code
//   fsm.writeFileAsync(path, std::move(text), self, onCode, onCancel);          // async: later
// Writes keep storageUsed() equal to the bytes of the regular files under the user root as far
// as their own changes go, and refuse with 6 what would pass the storage limit; the asynchronous
// forms reserve in the call and hand back exactly what ends up not written.
// Unzip runs on libuv's work pool and changes the target only once every entry is written:
//   fsm.unzipAsync(Path("zips/level2.zip"), Path(userDir + "/level2"), self, onCode, onCancel);
// Paths are confined: reads stay inside the mounted bundles and writes inside the user-data and
// temporary directories, decided by components on the real path (isReadable, isWritable).
// Below those roots nothing that writes, renames or removes ever follows a link: a file is
// replaced by a new one written beside it and renamed over it (a failure or a cancel leaves
// the old one), a link is replaced or removed as a link, never written through.
// Owns its requests (see FSMRequest.h); borrows the bundle list, which must outlive it.
// Everything runs on the game thread that called init.
#ifndef VANTRI_FILESYSTEM_FILE_SYSTEM_MANAGER_H
#define VANTRI_FILESYSTEM_FILE_SYSTEM_MANAGER_H

#include <uv.h>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "filesystem/FSMRequest.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/file/ConfinedPath.h"
#include "runtime/path/Path.h"

class GameSystem;
struct GameEnv;
class _FSMUnzipRequest;

class FileSystemManager {
 public:
  // What an operation reports; GetErrorMessage gives the text of each.
  enum FSM_ERROR_CODE : int32_t {
    FSM_ERROR_UNKNOWN = -1,
    FSM_OK = 0,
    FSM_ERROR_NOT_FOUND = 1,
    FSM_ERROR_PERMISSION_DENIED = 2,
    FSM_ERROR_ALREADY_EXISTS = 3,
    FSM_ERROR_NOT_DIRECTORY = 4,
    FSM_ERROR_NOT_FILE = 5,
    FSM_ERROR_STORAGE_LIMIT = 6,
    FSM_ERROR_DIRECTORY_NOT_EMPTY = 7,
    FSM_ERROR_MKDIR_FAILED = 8,
    FSM_ERROR_IS_DIRECTORY = 9,
    FSM_ERROR_ZIP = 10,
    FSM_ERROR_TEMP_FILE_MISSING = 11,
  };

  // A length that reads to the end of the file.
  static constexpr uint64_t kToEnd = UINT64_MAX;
  static constexpr size_t kMaxInFlight = 256;
  // Open flags of appending and writing (Linux values: read-write, create, and append or
  // truncate); files are opened with O_NOFOLLOW and O_CLOEXEC added.
  static constexpr int kAppendFlags = 1090;
  static constexpr int kWriteFlags = 578;

  using StatMap = std::unordered_map<std::string, AssetsStat>;
  using CancelCallback = FSMRequest::CancelCallback;
  using AccessCallback = void (*)(void* userData, FSM_ERROR_CODE code);
  // The writing, moving and removing operations but saveFile.
  using CodeCallback = void (*)(void* userData, FSM_ERROR_CODE code);
  // saveFile: the path the file was saved to ("rt-user:/..." or "rt-temp:/..." after a rename,
  // else the real target path).
  using SavedPathCallback = void (*)(void* userData, const std::string* savedPath, FSM_ERROR_CODE code);
  using FileInfoCallback = void (*)(void* userData, FSM_ERROR_CODE code, uint64_t size);
  using BytesCallback = void (*)(void* userData, FSM_ERROR_CODE code, std::vector<uint8_t>* bytes);
  using TextCallback = void (*)(void* userData, FSM_ERROR_CODE code, std::string* text);
  using NamesCallback = void (*)(void* userData, FSM_ERROR_CODE code, std::vector<std::string>* names);
  // recursive: the stats are a map of a directory's tree ("/" and one key per entry).
  using StatCallback = void (*)(void* userData, FSM_ERROR_CODE code, bool recursive, StatMap* stats);

  explicit FileSystemManager(AssetsBundleList* bundles);
  // Cancels everything (cancelAll); requests still running then end on their own.
  virtual ~FileSystemManager();
  FileSystemManager(const FileSystemManager&) = delete;
  FileSystemManager& operator=(const FileSystemManager&) = delete;

  // Finds the assets, package, temporary and user bundles, copies the storage limit and measures
  // the user root, from the game system's environment. Asynchronous forms return null before it.
  void init(uv_loop_s* loop, const GameSystem& gameSystem);
  void init(uv_loop_s* loop, const GameEnv& env);

  // Requests.
  void sendAsync();  // starts at most one pending request
  // A pending request is deleted at once, its reservation handed back; an in-flight one is
  // stopped and leaves on its next loop turn. Null, or a request not held, does nothing.
  void cancel(FSMRequest* request);
  // Cancels every request and lets the in-flight ones go; new requests are taken afterwards.
  void cancelAll();
  size_t pendingCount() const { return _pending.size(); }
  size_t inFlightCount() const { return _inFlight.size(); }

  // The code's text (each ends in one blank); another code logs and gives the text of -1.
  static const std::string& GetErrorMessage(int32_t code);

  // Look-ups: the bundle list's entry of a readable path, or null.
  AssetsBundleList::Entry* find(const Path& path);
  bool notExists(const Path& path);
  // Total bytes of the tree's entries that are not directories, or -1.
  static int64_t _get_dir_size(uv_loop_s* loop, const Path& directory);

  // Reading.
  FSMRequest* accessAsync(const Path& path, void* userData, AccessCallback cb, CancelCallback onCancel);
  FSMRequest* getFileInfoAsync(const Path& path, void* userData, FileInfoCallback cb, CancelCallback onCancel);
  // Ranges are clipped to the file: from position, length bytes or up to the end (kToEnd).
  FSM_ERROR_CODE readFile(const Path& path, std::string* out, uint64_t position, uint64_t length);
  FSM_ERROR_CODE readFile(const Path& path, uint64_t position, uint64_t length, std::vector<uint8_t>* out);
  // The bytes into memory the sink gives, asked once for exactly the count to read (not at all
  // for an empty range or a failure found first): the byte form without a copy of its own.
  FSM_ERROR_CODE readFile(const Path& path, uint64_t position, uint64_t length, AssetsReadSink* out);
  // The count of bytes a read of the range delivers from the file as it is now (0 for none).
  uint64_t readLength(const Path& path, uint64_t position, uint64_t length);
  FSMRequest* readFileAsync(const Path& path, uint64_t position, uint64_t length, void* userData, TextCallback cb,
                            CancelCallback onCancel);
  FSMRequest* readFileAsync(const Path& path, uint64_t position, uint64_t length, void* userData, BytesCallback cb,
                            CancelCallback onCancel);
  FSM_ERROR_CODE readDirectory(const Path& path, std::vector<std::string>& out);
  FSMRequest* readDirectoryAsync(const Path& path, void* userData, NamesCallback cb, CancelCallback onCancel);
  FSM_ERROR_CODE stat(const Path& path, bool recursive, bool& recursiveResult, StatMap& out);
  FSMRequest* statAsync(const Path& path, bool recursive, void* userData, StatCallback cb, CancelCallback onCancel);

  // Writing. The byte forms of the asynchronous operations do not copy: the caller keeps data
  // alive until the result or cancel callback has run; the text forms take the text.
  FSM_ERROR_CODE appendFile(const Path& path, const void* data, uint64_t size);
  FSMRequest* appendFileAsync(const Path& path, const void* data, uint64_t size, void* userData, CodeCallback cb,
                              CancelCallback onCancel);
  FSMRequest* appendFileAsync(const Path& path, std::string&& text, void* userData, CodeCallback cb,
                              CancelCallback onCancel);
  FSM_ERROR_CODE writeFile(const Path& path, const void* data, uint64_t size);
  FSMRequest* writeFileAsync(const Path& path, const void* data, uint64_t size, void* userData, CodeCallback cb,
                             CancelCallback onCancel);
  FSMRequest* writeFileAsync(const Path& path, std::string&& text, void* userData, CodeCallback cb,
                             CancelCallback onCancel);
  // Copying a file onto itself is 0 and changes nothing.
  FSM_ERROR_CODE copyFile(const Path& source, const Path& target);
  FSMRequest* copyFileAsync(const Path& source, const Path& target, void* userData, CodeCallback cb,
                            CancelCallback onCancel);
  FSM_ERROR_CODE mkdir(const Path& path, bool recursive);
  FSMRequest* mkdirAsync(const Path& path, bool recursive, void* userData, CodeCallback cb, CancelCallback onCancel);

  // Moving and removing. A rename or save across file systems falls back to a copy followed by
  // a removal of the source (two requests of their own in the queue).
  FSM_ERROR_CODE rename(const Path& source, const Path& target);
  FSMRequest* renameAsync(const Path& source, const Path& target, void* userData, CodeCallback cb,
                          CancelCallback onCancel);
  // tempFile must lie in the temporary directory.
  FSM_ERROR_CODE saveFile(const Path& tempFile, const Path& target);
  FSMRequest* saveFileAsync(const Path& tempFile, const Path& target, void* userData, SavedPathCallback cb,
                            CancelCallback onCancel);
  FSM_ERROR_CODE unlink(const Path& path);
  FSMRequest* unlinkAsync(const Path& path, void* userData, CodeCallback cb, CancelCallback onCancel);
  FSM_ERROR_CODE rmDir(const Path& path, bool recursive);
  FSMRequest* rmDirAsync(const Path& path, bool recursive, void* userData, CodeCallback cb, CancelCallback onCancel);

  // Unzip: every entry of the archive (a file of any readable bundle, one inside the package's
  // zip too) into the target directory, which is made when missing (one level). On libuv's work
  // pool; no synchronous form. The whole archive is judged before anything is written: a name
  // that is absolute or climbs out, a link or another special entry, a truncated directory or a
  // file that is no zip fail with -1; an entry that meets what it cannot replace with 9; the
  // declared total against the quota with 6 (and the free space with -1). Files are written
  // under hidden names and swapped in only once every one is complete, so that a failure or a
  // cancel leaves the target as it was; existing files are replaced, links there never followed.
  FSMRequest* unzipAsync(const Path& archive, const Path& target, void* userData, CodeCallback cb,
                         CancelCallback onCancel);
  // The same, its callback told why a code other than 0 came (the record refused and its name,
  // the entry that could not be written, ...; empty when the code says all), for the caller to
  // show: the log has it too.
  using ReasonCallback = void (*)(void* userData, FSM_ERROR_CODE code, const std::string* reason);
  FSMRequest* unzipAsync(const Path& archive, const Path& target, void* userData, ReasonCallback cb,
                         CancelCallback onCancel);

  // Confinement. Readable: a relative path, a path under a mounted bundle's prefix, or an
  // absolute path inside a mounted bundle's directory; each bundle then serves only what lies
  // inside its real directory, links resolved, on every access. Writable: an absolute path
  // inside the user-data or temporary directory by components of its real path (links of the
  // deepest existing ancestor resolved), as is being under the user root.
  bool isReadable(const Path& path);
  bool isWritable(const Path& path) const;
  // The quota applies to these paths only.
  bool isUnderUserRoot(const Path& path) const;

  // The bundles init found (null when missing), each with its real directory (root joined with
  // sub-root, ending in a separator) and mount prefix, kept as they were at init.
  struct Mount {
    AssetsBundle* bundle = nullptr;
    Path directory;
    Path prefix;
  };
  const Mount& assetsMount() const { return _assets; }
  const Mount& packageMount() const { return _package; }
  const Mount& tempMount() const { return _temp; }
  const Mount& userMount() const { return _user; }

  // Where a write lands: the real user or temporary root and the names below it. The shared
  // ground of every operation that changes files (and of unzip):
  //   WriteLocation where;
  //   FileSystem::ConfinedPath at;
  //   if (_locateWrite(path, &where) == FSM_OK && _openWrite(where, false, &at) == FSM_OK) ...
  struct WriteLocation {
    Path root;                       // real root directory
    std::vector<std::string> names;  // below it; empty only where the root itself is asked for
    bool underUser = false;          // the quota applies
  };
  // The length of the real path root/names...: a write location is refused (-1) from PATH_MAX
  // on, as the system refuses to name such a path.
  static size_t realLength(const Path& root, const std::vector<std::string>& names);

  int64_t storageLimit() const { return _storageLimit; }
  int64_t storageUsed() const { return _storageUsed; }
  uv_loop_s* loop() const { return _loop; }
  AssetsBundleList* bundleList() const { return _bundles; }

 protected:
  // The common tail of every asynchronous form, after its check phase: queues the request and
  // starts what can start. Returns it.
  FSMRequest* _submit(FSMRequest* request);

  // Quota of the user root, for the writing operations. A check passes when used + added -
  // freed is not above the limit (64-bit, saturating). Synchronous forms add as they go;
  // asynchronous ones reserve in their check phase and hand back on failure or cancellation.
  bool _quotaAllows(int64_t added, int64_t freed) const;
  void _addStorageUsed(int64_t delta);
  // Adds bytes (may be negative) to the storage used and to the request's reservation; false,
  // with nothing changed, when that passes the limit.
  bool _reserve(FSMRequest* request, int64_t bytes);
  void _handBack(FSMRequest* request);
  // The request's input or output is done and kept bytes of its reservation are now on disk (or
  // freed, when negative): the rest is handed back and the reservation ends.
  void _settle(FSMRequest* request, int64_t kept);

  // Where a write lands (see WriteLocation): 0, or 2 for a path outside both roots, through the staging directory
  // and, unless rootToo, for either root itself (a root is no entry that can be written, renamed or removed; unzip
  // writes into one); -1 for a path longer than the system names. Lexical on the mounted directories or the real
  // roots.
  FSM_ERROR_CODE _locateWrite(const Path& path, WriteLocation* out, bool rootToo = false) const;
  // The same whatever the length.
  FSM_ERROR_CODE _locate(const Path& path, WriteLocation* out, bool rootToo = false) const;
  // Opens the location's parent link-safely (making missing directories when createParents):
  // 0, 1 for a missing directory, 2 when refused, -1 for a link or a file in the way.
  FSM_ERROR_CODE _openWrite(const WriteLocation& where, bool createParents, FileSystem::ConfinedPath* out) const;
  // Both in one step.
  FSM_ERROR_CODE _openWritePath(const Path& path, bool createParents, FileSystem::ConfinedPath* out,
                                bool* underUser) const;
  // True when a write of path would count against the quota.
  bool _writesUnderUser(const Path& path) const;
  // Opens the regular file that a readable entry of a directory bundle names, read-only and
  // confined to its bundle's real directory (never a link or a special file): fd or -errno.
  int _openSource(const AssetsBundleList::Entry& entry);

  // Delivery through the zero-delay timer (early delivery, and input or output that could not
  // begin).
  void _deliverLater(FSMRequest* request);
  // The end of a started request: its result callback, or its cancel callback when it was
  // cancelled (cancelled: the input or output came back with libuv's cancellation status);
  // then it leaves the in-flight set, the next one starts, and it is deleted. A request without
  // owner is only deleted.
  static void _complete(FSMRequest* request, bool cancelled);

  // True when the entry's bundle is a zip archive (its root is a regular file).
  bool _inArchive(const AssetsBundleList::Entry& entry) const;

 private:
  friend class FSMRequest;  // its timer ends it through _complete

  void _sendAccessAsync(FSMRequest* request);
  void _sendGetFileInfoAsync(FSMRequest* request);
  void _sendReadDirectoryAsync(FSMRequest* request);
  void _sendReadFileAsync(FSMRequest* request);
  void _sendStatAsync(FSMRequest* request);
  void _sendAppendFileAsync(FSMRequest* request);
  void _sendWriteFileAsync(FSMRequest* request);
  void _sendCopyFileAsync(FSMRequest* request);
  void _sendMkdirAsync(FSMRequest* request);
  void _sendRenameAsync(FSMRequest* request);
  void _sendSaveFileAsync(FSMRequest* request);
  void _sendUnlinkAsync(FSMRequest* request);
  void _sendRmDirAsync(FSMRequest* request);
  void _sendUnzipAsync(FSMRequest* request);

  // The ends of the writing requests' input and output (see FSMWriteRequests.h).
  friend class _FSMWriteFileRequest;
  friend class _FSMCopyFileRequest;
  friend class _FSMRenameRequest;
  friend class _FSMSaveFileRequest;
  friend class _FSMUnlinkRequest;
  friend class _FSMRmDirRequest;
  friend class _FSMUnzipRequest;
  template <typename Request>
  friend struct _FSMMove;
  // A request whose work goes on in nested requests leaves the in-flight set without ending.
  void _leaveInFlight(FSMRequest* request);
  FSMRequest* _writeFileAsync(uint8_t type, const Path& path, const void* data, uint64_t size, std::string* text,
                              void* userData, CodeCallback cb, CancelCallback onCancel);
  // mkdir's last step: p made (and its missing parents when parents is set).
  FSM_ERROR_CODE _makeDirectory(const Path& p, bool parents);
  FSM_ERROR_CODE _checkWriteFile(const Path& path, uint64_t size, uint64_t* replaced, bool* underUser);
  FSM_ERROR_CODE _checkCopyFile(const Path& source, const Path& target, uint64_t* sourceSize, uint64_t* replaced,
                                bool* underUser, bool* same);
  // existsFirst: the asynchronous order, the target's existence checked right after the source's.
  FSM_ERROR_CODE _checkRename(const Path& source, const Path& target, bool existsFirst, int64_t* newUsed);
  // async: the asynchronous form's order, which makes the target's missing directories and
  // leaves the quota to the reservation.
  FSM_ERROR_CODE _checkSaveFile(const Path& tempFile, const Path& target, bool async, uint64_t* size,
                                uint64_t* replaced, bool* underUser);
  // unlink's checks: 0 with the entry to remove open in *at, or the code.
  FSM_ERROR_CODE _checkUnlink(const Path& path, FileSystem::ConfinedPath* at, bool* underUser);
  // rmdir's checks: 0 with the directory's location, or the code.
  FSM_ERROR_CODE _checkRmDir(const Path& path, WriteLocation* where, FileSystem::ConfinedPath* at);
  // unzip's check phase, and its archive opened at the start (see FSMUnzipRequest.h).
  FSM_ERROR_CODE _checkUnzip(_FSMUnzipRequest* request);
  FSMRequest* _unzipAsync(_FSMUnzipRequest* request, const Path& archive, const Path& target);
  FSM_ERROR_CODE _openUnzipArchive(_FSMUnzipRequest* request);
  // The tree's bytes (regular files), links not followed; -1 when it cannot be walked. *deepest
  // gets the length of the longest path below it (relative, 0 for a file).
  int64_t _treeBytes(const Path& path, size_t* deepest);

  template <typename Buffer>
  FSM_ERROR_CODE _readFile(const Path& path, uint64_t position, uint64_t length, Buffer* out);
  template <typename Callback>
  FSMRequest* _readFileAsync(const Path& path, uint64_t position, uint64_t length, void* userData, Callback cb,
                             CancelCallback onCancel);
  // A root name that one of the mounted bundles serves ("rt-user:/..." and the like).
  bool _servedByMountPrefix(const Path& path) const;
  // The real directory of a mounted bundle, resolved once per directory text.
  const Path& _realDirectoryOf(const AssetsBundle* bundle);

  AssetsBundleList* _bundles;  // not owned
  Mount _assets;
  Mount _package;
  Mount _temp;
  Mount _user;
  Path _realUserRoot;  // real forms of the two writable roots, empty when missing
  Path _realTempRoot;
  int64_t _storageLimit = 0;
  int64_t _storageUsed = 0;
  uv_loop_s* _loop = nullptr;
  std::deque<FSMRequest*> _pending;           // owned, oldest first
  std::unordered_set<FSMRequest*> _inFlight;  // owned
  std::unordered_map<std::string, Path> _realDirectories;
};

#endif  // VANTRI_FILESYSTEM_FILE_SYSTEM_MANAGER_H
