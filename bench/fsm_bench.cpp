// Reading and writing files through the FileSystemManager script class, from a script on the
// benchmark thread: readFileSync of a 1 KB and a 1 MB file ("rt-user:/", bytes into an
// ArrayBuffer), 1,000 asynchronous readFile calls of the 1 KB file made in one turn and run to
// their last callback; writeFileSync of 1 KB and 1 MB from an ArrayBuffer, and 1,000
// asynchronous 1 KB writeFile calls to 1,000 files made in one turn. Each is set beside
// open/read/close or open/write/close of the same bytes in C++ (the limit); Node's fs on the
// same files is printed beside them as a peer when /usr/bin/node exists. readFileSync of 1 MB
// is also set beside a C++ read into a new buffer each time, kept as the engine keeps the
// ArrayBuffers a script has dropped (until 32 MB of them make it collect), which is memory out
// of the processor's caches, as every new ArrayBuffer's is. statSync(dir, true) over chains of
// 1,000 and 2,000 directories: the second must cost about twice the first (linear in the
// entries), and is set beside a C++ walk of the same chain from directory descriptors. Unzip of a 20 MB
// archive (400 deflated files of 30 KB in 20 folders, and one deflated 8 MB file) into an empty
// folder, through a script's unzip until its success, is set beside minizip extracting the same
// archive in C++ on the same file system (the limit), and Python's zipfile.extractall is
// printed beside it as a peer.
#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uv.h>
#include <v8.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "js-bindings/rt-file/jsb_rt_file.h"
#include "runtime/GameEnv.h"
#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/bench_ratio.h"
#include "support/common/temp_dir.h"
#include "support/script_loop.h"

namespace {

constexpr int kAsyncReads = 1000;
constexpr int kAsyncWrites = 1000;
constexpr size_t kSmall = 1024;
constexpr size_t kLarge = 1 << 20;
constexpr const char* kNode = "/usr/bin/node";
constexpr const char* kPython = "/usr/bin/python3";
constexpr int kUnzipFiles = 400;
constexpr size_t kUnzipFileSize = 30 * 1024;
constexpr size_t kUnzipLargeFile = 8 << 20;
// New ArrayBuffers a script drops are held until the engine's young collection, which comes
// after 32 MB of them: the C++ read into new buffers holds as many.
constexpr int kHeldBuffers = 32;
constexpr int kShortChain = 1000;
constexpr int kLongChain = 2000;

int g_completed = 0;

bool bench_done(se::State&) {
  ++g_completed;
  return true;
}
SE_BIND_FUNC(bench_done)

// Bytes that deflate hardly shrinks, so that the archive holds about what it unpacks to.
std::string noise(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (size_t i = 0; i + 4 <= n; i += 4) {
    uint32_t v = gen();
    std::memcpy(&s[i], &v, 4);
  }
  return s;
}

// The unzip benchmark's archive, written with minizip: false when it cannot be.
bool writeBenchArchive(const std::string& path) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zf == nullptr) return false;
  bool ok = true;
  auto add = [&](const std::string& name, const std::string& bytes) {
    zip_fileinfo info = {};
    ok = ok && zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
  };
  for (int i = 0; i < kUnzipFiles; ++i) {
    add("d" + std::to_string(i % 20) + "/f" + std::to_string(i) + ".bin", noise(kUnzipFileSize, i));
  }
  add("large.bin", noise(kUnzipLargeFile, 9999));
  return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// A chain of `levels` directories named "d" below dir (made from the directory above each).
bool makeChain(const std::string& dir, int levels) {
  if (::mkdir(dir.c_str(), 0777) != 0) return false;
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; fd >= 0 && i < levels; ++i) {
    int next = mkdirat(fd, "d", 0777) == 0 ? openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  close(fd);
  return true;
}

// A game's file service without the rest of the game: the user directory mounted as
// "rt-user:/" on the benchmark thread's loop, the binding registered on one engine.
struct Fixture {
  vantri_test::TempDir temp{"fsm-bench"};
  const std::string user = temp.path() + "/user";
  JSVM::Runtime runtime{nullptr};
  std::unique_ptr<AssetsBundleList> bundles;
  std::unique_ptr<FileSystemManager> fsm;
  std::unique_ptr<se::ScriptEngine> engine;
  uv_loop_t* loop = nullptr;
  se::Object* syncLoop = nullptr;
  se::Object* asyncBatch = nullptr;
  se::Object* writeSyncLoop = nullptr;
  se::Object* writeBatch = nullptr;
  se::Object* unzipOnce = nullptr;
  se::Object* statTree = nullptr;
  const std::string archive = user + "/bench.zip";

  Fixture() {
    temp.write("user/kb.bin", std::string(kSmall, 'k'));
    if (!writeBenchArchive(archive)) std::fprintf(stderr, "the unzip archive could not be written\n");
    temp.write("user/mb.bin", std::string(kLarge, 'm'));
    temp.write("user/w/.keep", "");
    if (!makeChain(user + "/chain" + std::to_string(kShortChain), kShortChain) ||
        !makeChain(user + "/chain" + std::to_string(kLongChain), kLongChain)) {
      std::fprintf(stderr, "the chains of directories could not be made\n");
    }
    MessageLooper* looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    loop = looper->loopModel()->loop();
    bundles = std::make_unique<AssetsBundleList>(loop);
    bundles->add(AssetsBundleDirectory::create(loop, Path(user), Path("rt-user:/"), true));
    GameEnv env;
    env.storageLimit = 200 << 20;
    fsm = std::make_unique<FileSystemManager>(bundles.get());
    fsm->init(loop, env);
    engine = std::make_unique<se::ScriptEngine>();
    engine->setOwner(&runtime);
    engine->addRegistrar([this](se::Object* global) {
      jsb_rt_register_fsm(engine.get(), global, fsm.get());
      global->defineFunction("done", SE_FN(bench_done));
      return true;
    });
    engine->start();
    v8::HandleScope scope(engine->getIsolate());
    engine->evalString(
        "var fsm = getFileSystemManager();"
        "function syncLoop(n, path) { var bytes = 0;"
        "  for (var i = 0; i < n; ++i) bytes += fsm.readFileSync(path).data.byteLength; return bytes; }"
        "function asyncBatch(n) {"
        "  for (var i = 0; i < n; ++i) fsm.readFile({ filePath: 'rt-user:/kb.bin', complete: done }); }"
        "var buffers = { 1024: new ArrayBuffer(1024), 1048576: new ArrayBuffer(1048576) };"
        "function writeSyncLoop(n, path, size) { var failed = 0;"
        "  for (var i = 0; i < n; ++i) if (fsm.writeFileSync(path, buffers[size], 'binary') !== undefined) ++failed;"
        "  return failed === 0 ? n : -1; }"
        "function writeBatch(n) {"
        "  for (var i = 0; i < n; ++i) fsm.writeFile({ filePath: 'rt-user:/w/' + i + '.bin', encoding: 'binary',"
        "    data: buffers[1024], complete: done }); }"
        "function statTree(path) { return Object.keys(fsm.statSync(path, true)).length; }"
        "var unzipFailed = 0;"
        "function unzipOnce() { fsm.unzip({ zipFilePath: 'rt-user:/bench.zip', targetPath: 'rt-user:/unzipped',"
        "  success: done, fail: function (r) { unzipFailed = r.errCode; done(); } }); }");
    syncLoop = vantri_bench::keepFunction(engine.get(), "syncLoop");
    asyncBatch = vantri_bench::keepFunction(engine.get(), "asyncBatch");
    writeSyncLoop = vantri_bench::keepFunction(engine.get(), "writeSyncLoop");
    writeBatch = vantri_bench::keepFunction(engine.get(), "writeBatch");
    unzipOnce = vantri_bench::keepFunction(engine.get(), "unzipOnce");
    statTree = vantri_bench::keepFunction(engine.get(), "statTree");
  }
};

// Made on first use; kept to the end of the process (its engine belongs to this thread), but
// its directory is removed once the peer has read the same files.
Fixture* g_fixture = nullptr;
Fixture& fixture() {
  if (g_fixture == nullptr) g_fixture = new Fixture();
  return *g_fixture;
}

// ns per operation of the script runs, for the comparison with the peer.
std::map<std::string, double>& measured() {
  static std::map<std::string, double> m;
  return m;
}

void recordPerOp(benchmark::State& state, const char* key, std::chrono::steady_clock::duration spent, int perIter) {
  double ops = static_cast<double>(state.iterations()) * perIter;
  if (ops > 0) measured()[key] = std::chrono::duration<double, std::nano>(spent).count() / ops;
}

void scriptSync(benchmark::State& state, const char* path, const char* key) {
  Fixture& f = fixture();
  v8::HandleScope scope(f.engine->getIsolate());
  constexpr int kCalls = 10;
  se::ValueArray args{se::ScriptValue(kCalls), se::ScriptValue(path)};
  se::ScriptValue result;
  f.syncLoop->call(args, nullptr, &result);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    f.syncLoop->call(args, nullptr, &result);
    benchmark::DoNotOptimize(result.toNumber());
  }
  recordPerOp(state, key, std::chrono::steady_clock::now() - start, kCalls);
  if (result.toNumber() <= 0) state.SkipWithError("nothing read");
}

// open/read/close of the file, `calls` times per iteration.
void nativeReads(benchmark::State& state, const std::string& file, size_t size, int calls) {
  std::vector<char> buf(size);
  for (auto _ : state) {
    for (int i = 0; i < calls; ++i) {
      int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      ssize_t n = fd >= 0 ? read(fd, buf.data(), size) : -1;
      if (fd >= 0) close(fd);
      benchmark::DoNotOptimize(n);
    }
  }
}

void BM_ReadFileSync1KB(benchmark::State& state) {
  scriptSync(state, "rt-user:/kb.bin", "sync1k");
}
void BM_NativeRead1KB(benchmark::State& state) {
  nativeReads(state, fixture().user + "/kb.bin", kSmall, 10);
}
void BM_ReadFileSync1MB(benchmark::State& state) {
  scriptSync(state, "rt-user:/mb.bin", "sync1m");
}
void BM_NativeRead1MB(benchmark::State& state) {
  nativeReads(state, fixture().user + "/mb.bin", kLarge, 10);
}

// The same read into a new buffer each time, the buffers held kHeldBuffers at a time.
void BM_NativeReadFresh1MB(benchmark::State& state) {
  const std::string file = fixture().user + "/mb.bin";
  std::vector<char*> held(kHeldBuffers, nullptr);
  size_t next = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) {
      free(held[next]);
      char* buf = static_cast<char*>(malloc(kLarge));
      held[next] = buf;
      next = (next + 1) % held.size();
      int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      ssize_t n = fd >= 0 && buf != nullptr ? read(fd, buf, kLarge) : -1;
      if (fd >= 0) close(fd);
      benchmark::DoNotOptimize(n);
    }
  }
  for (char* buf : held) free(buf);
}

// statSync(dir, true) of a chain: the count of records it gives.
void scriptStatTree(benchmark::State& state, int levels) {
  Fixture& f = fixture();
  v8::HandleScope scope(f.engine->getIsolate());
  se::ValueArray args{se::ScriptValue("rt-user:/chain" + std::to_string(levels))};
  se::ScriptValue result;
  for (auto _ : state) {
    f.statTree->call(args, nullptr, &result);
    benchmark::DoNotOptimize(result.toNumber());
  }
  if (result.toNumber() != levels + 1) state.SkipWithError("the chain's records are not all there");
}
void BM_StatSyncChain1000(benchmark::State& state) {
  scriptStatTree(state, kShortChain);
}
void BM_StatSyncChain2000(benchmark::State& state) {
  scriptStatTree(state, kLongChain);
}

// The same chain walked in C++ from directory descriptors: an fstatat of each entry.
void BM_NativeWalkChain2000(benchmark::State& state) {
  const std::string top = fixture().user + "/chain" + std::to_string(kLongChain);
  for (auto _ : state) {
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int entries = 0;
    while (fd >= 0) {
      struct stat st;
      if (fstatat(fd, "d", &st, AT_SYMLINK_NOFOLLOW) != 0) break;
      ++entries;
      int next = openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(fd);
      fd = next;
    }
    if (fd >= 0) close(fd);
    benchmark::DoNotOptimize(entries);
  }
}

void scriptWriteSync(benchmark::State& state, const char* path, size_t size, const char* key) {
  Fixture& f = fixture();
  v8::HandleScope scope(f.engine->getIsolate());
  constexpr int kCalls = 10;
  se::ValueArray args{se::ScriptValue(kCalls), se::ScriptValue(path), se::ScriptValue(static_cast<double>(size))};
  se::ScriptValue result;
  f.writeSyncLoop->call(args, nullptr, &result);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    f.writeSyncLoop->call(args, nullptr, &result);
    benchmark::DoNotOptimize(result.toNumber());
  }
  recordPerOp(state, key, std::chrono::steady_clock::now() - start, kCalls);
  if (result.toNumber() <= 0) state.SkipWithError("nothing written");
}

// open/write/close of `calls` files (or one file `calls` times), per iteration.
void nativeWrites(benchmark::State& state, const std::string& dir, const char* name, size_t size, int calls,
                  bool distinct) {
  std::vector<char> buf(size, 'w');
  for (auto _ : state) {
    for (int i = 0; i < calls; ++i) {
      std::string file = dir + "/" + (distinct ? std::to_string(i) + ".bin" : name);
      int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ssize_t n = fd >= 0 ? write(fd, buf.data(), size) : -1;
      if (fd >= 0) close(fd);
      benchmark::DoNotOptimize(n);
    }
  }
}

void BM_WriteFileSync1KB(benchmark::State& state) {
  scriptWriteSync(state, "rt-user:/wkb.bin", kSmall, "wsync1k");
}
void BM_NativeWrite1KB(benchmark::State& state) {
  nativeWrites(state, fixture().user, "nkb.bin", kSmall, 10, false);
}
void BM_WriteFileSync1MB(benchmark::State& state) {
  scriptWriteSync(state, "rt-user:/wmb.bin", kLarge, "wsync1m");
}
void BM_NativeWrite1MB(benchmark::State& state) {
  nativeWrites(state, fixture().user, "nmb.bin", kLarge, 10, false);
}

void BM_WriteFileAsync1000x1KB(benchmark::State& state) {
  Fixture& f = fixture();
  v8::HandleScope scope(f.engine->getIsolate());
  se::ValueArray args{se::ScriptValue(kAsyncWrites)};
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g_completed = 0;
    f.writeBatch->call(args, nullptr);
    while (g_completed < kAsyncWrites) uv_run(f.loop, UV_RUN_ONCE);
  }
  recordPerOp(state, "wasync1000", std::chrono::steady_clock::now() - start, 1);
}
void BM_NativeWrite1000x1KB(benchmark::State& state) {
  nativeWrites(state, fixture().user + "/w", nullptr, kSmall, kAsyncWrites, true);
}

void BM_ReadFileAsync1000x1KB(benchmark::State& state) {
  Fixture& f = fixture();
  v8::HandleScope scope(f.engine->getIsolate());
  se::ValueArray args{se::ScriptValue(kAsyncReads)};
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g_completed = 0;
    f.asyncBatch->call(args, nullptr);
    while (g_completed < kAsyncReads) uv_run(f.loop, UV_RUN_ONCE);
  }
  recordPerOp(state, "async1000", std::chrono::steady_clock::now() - start, 1);
}
void BM_NativeRead1000x1KB(benchmark::State& state) {
  nativeReads(state, fixture().user + "/kb.bin", kSmall, kAsyncReads);
}

// minizip's folder, emptied (outside the timing) before each run.
void emptyFolder(benchmark::State& state, const std::string& dir) {
  state.PauseTiming();
  vantri_test::removeTree(dir);
  state.ResumeTiming();
}

void BM_UnzipScript20MB(benchmark::State& state) {
  Fixture& f = fixture();
  v8::HandleScope scope(f.engine->getIsolate());
  const std::string target = f.user + "/unzipped";
  std::chrono::steady_clock::duration spent{};
  for (auto _ : state) {
    // Through the manager, so that the storage used goes down with it.
    state.PauseTiming();
    f.fsm->rmDir(Path(target), true);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    g_completed = 0;
    f.unzipOnce->call(se::ValueArray{}, nullptr);
    while (g_completed < 1) uv_run(f.loop, UV_RUN_ONCE);
    spent += std::chrono::steady_clock::now() - start;
  }
  recordPerOp(state, "unzip", spent, 1);
  se::ScriptValue failed;
  f.engine->globalObject()->getProperty("unzipFailed", &failed);
  if (failed.toNumber() != 0) state.SkipWithError(("unzip failed: " + std::to_string(failed.toNumber())).c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kUnzipFiles * kUnzipFileSize + kUnzipLargeFile));
}

// minizip in C++: every entry read in 256 KB chunks into a file made beside its folders.
bool minizipExtract(const std::string& archive, const std::string& target) {
  unzFile zip = unzOpen64(archive.c_str());
  if (zip == nullptr) return false;
  std::vector<char> buf(256 * 1024);
  bool ok = true;
  for (int r = unzGoToFirstFile(zip); ok && r == UNZ_OK; r = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info64 info;
    ok = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK;
    std::string path = target + "/" + name;
    for (size_t slash = path.find('/', target.size() + 1); ok && slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      ::mkdir(path.substr(0, slash).c_str(), 0777);
    }
    int fd = ok ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    ok = fd >= 0 && unzOpenCurrentFile(zip) == UNZ_OK;
    int n;
    while (ok && (n = unzReadCurrentFile(zip, buf.data(), static_cast<unsigned>(buf.size()))) > 0) {
      ok = write(fd, buf.data(), static_cast<size_t>(n)) == n;
    }
    ok = ok && unzCloseCurrentFile(zip) == UNZ_OK;
    if (fd >= 0) close(fd);
  }
  unzClose(zip);
  return ok;
}

void BM_UnzipMinizip20MB(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string target = f.temp.path() + "/minizip";
  bool ok = true;
  for (auto _ : state) {
    emptyFolder(state, target);
    ::mkdir(target.c_str(), 0777);
    ok = minizipExtract(f.archive, target) && ok;
  }
  if (!ok) state.SkipWithError("minizip failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(kUnzipFiles * kUnzipFileSize + kUnzipLargeFile));
}

// Python's zipfile.extractall of the same archive into an empty folder of the same file system:
// ms per run, beside the script's unzip.
void printPythonUnzipPeer(const std::string& archive, const std::string& dir) {
  if (access(kPython, X_OK) != 0) {
    std::printf("peer unzip: skipped, %s not found\n", kPython);
    return;
  }
  auto it = measured().find("unzip");
  const std::string script =
      "import shutil, sys, time, zipfile\n"
      "archive, out = sys.argv[1], sys.argv[2]\n"
      "best = []\n"
      "for i in range(8):\n"
      "    shutil.rmtree(out, ignore_errors=True)\n"
      "    t = time.perf_counter()\n"
      "    zipfile.ZipFile(archive).extractall(out)\n"
      "    best.append(time.perf_counter() - t)\n"
      "shutil.rmtree(out, ignore_errors=True)\n"
      "print(sorted(best)[len(best) // 2] * 1e3)\n";
  const std::string file = dir + "/extract.py";
  if (FILE* out = std::fopen(file.c_str(), "w")) {
    std::fputs(script.c_str(), out);
    std::fclose(out);
  }
  FILE* p = popen((std::string(kPython) + " '" + file + "' '" + archive + "' '" + dir + "/python'").c_str(), "r");
  double ms = 0;
  bool ok = p != nullptr && std::fscanf(p, "%lf", &ms) == 1;
  if (p != nullptr) pclose(p);
  if (!ok || ms <= 0 || it == measured().end()) {
    std::printf("peer unzip: python did not answer\n");
    return;
  }
  std::printf("peer unzip 20 MB: %.1f ms, python zipfile.extractall %.1f ms, ratio %.3f\n", it->second / 1e6, ms,
              it->second / 1e6 / ms);
}

// Node's fs on the same files: ns per readFileSync and writeFileSync, and per batch of 1,000
// readFile or writeFile calls.
void printNodePeer(const std::string& user) {
  if (access(kNode, X_OK) != 0) {
    std::printf("peer: skipped, %s not found\n", kNode);
    return;
  }
  const std::string script =
      "const fs = require('fs'); const dir = process.argv[1];"
      "function sync(file, n) { for (let i = 0; i < 50; ++i) fs.readFileSync(file);"
      "  const t = process.hrtime.bigint(); for (let i = 0; i < n; ++i) fs.readFileSync(file);"
      "  return Number(process.hrtime.bigint() - t) / n; }"
      "function wsync(file, size, n) { const buf = Buffer.alloc(size);"
      "  for (let i = 0; i < 50; ++i) fs.writeFileSync(file, buf);"
      "  const t = process.hrtime.bigint(); for (let i = 0; i < n; ++i) fs.writeFileSync(file, buf);"
      "  return Number(process.hrtime.bigint() - t) / n; }"
      "const a = sync(dir + '/kb.bin', 20000), b = sync(dir + '/mb.bin', 500);"
      "const c = wsync(dir + '/pkb.bin', 1024, 5000), d = wsync(dir + '/pmb.bin', 1048576, 300);"
      "function batches(start, done) { let rounds = 0, t = 0n;"
      "  function batch() { let left = 1000; const s = process.hrtime.bigint();"
      "    for (let i = 0; i < 1000; ++i) start(i, () => { if (--left === 0) {"
      "      if (rounds++ >= 3) t += process.hrtime.bigint() - s;"
      "      if (rounds < 23) batch(); else done(Number(t) / 20); } }); }"
      "  batch(); }"
      "const small = Buffer.alloc(1024);"
      "batches((i, cb) => fs.readFile(dir + '/kb.bin', cb), (e) =>"
      "  batches((i, cb) => fs.writeFile(dir + '/w/p' + i + '.bin', small, cb), (f) =>"
      "    console.log(a, b, e, c, d, f)));";
  std::string command = std::string(kNode) + " -e \"" + script + "\" " + user;
  FILE* p = popen(command.c_str(), "r");
  std::array<double, 6> node{};
  bool ok = p != nullptr &&
            std::fscanf(p, "%lf %lf %lf %lf %lf %lf", &node[0], &node[1], &node[2], &node[3], &node[4], &node[5]) == 6;
  if (p != nullptr) pclose(p);
  if (!ok) {
    std::printf("peer: node did not answer\n");
    return;
  }
  const char* keys[] = {"sync1k", "sync1m", "async1000", "wsync1k", "wsync1m", "wasync1000"};
  const char* names[] = {"readFileSync 1 KB",  "readFileSync 1 MB",  "1,000 readFile 1 KB",
                         "writeFileSync 1 KB", "writeFileSync 1 MB", "1,000 writeFile 1 KB"};
  for (int i = 0; i < 6; ++i) {
    auto it = measured().find(keys[i]);
    if (it == measured().end() || node[i] <= 0) continue;
    std::printf("peer %s: %.0f ns, node fs %.0f ns, ratio %.3f\n", names[i], it->second, node[i], it->second / node[i]);
  }
}

}  // namespace

BENCHMARK(BM_ReadFileSync1KB);
BENCHMARK(BM_NativeRead1KB);
BENCHMARK(BM_ReadFileSync1MB)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_NativeRead1MB)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_NativeReadFresh1MB)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_ReadFileAsync1000x1KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeRead1000x1KB)->Unit(benchmark::kMillisecond);
VANTRI_BENCH_RATIO("BM_ReadFileSync1KB", "BM_NativeRead1KB");
VANTRI_BENCH_RATIO_AT_MOST("BM_ReadFileSync1MB", "BM_NativeRead1MB", 2.0);
VANTRI_BENCH_RATIO_AT_MOST("BM_ReadFileSync1MB", "BM_NativeReadFresh1MB", 2.0);
VANTRI_BENCH_RATIO("BM_ReadFileAsync1000x1KB", "BM_NativeRead1000x1KB");
BENCHMARK(BM_StatSyncChain1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_StatSyncChain2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_NativeWalkChain2000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
VANTRI_BENCH_RATIO_AT_MOST("BM_StatSyncChain2000", "BM_StatSyncChain1000", 2.5);
VANTRI_BENCH_RATIO("BM_StatSyncChain2000", "BM_NativeWalkChain2000");
BENCHMARK(BM_WriteFileSync1KB);
BENCHMARK(BM_NativeWrite1KB);
BENCHMARK(BM_WriteFileSync1MB);
BENCHMARK(BM_NativeWrite1MB);
BENCHMARK(BM_WriteFileAsync1000x1KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativeWrite1000x1KB)->Unit(benchmark::kMillisecond);
VANTRI_BENCH_RATIO("BM_WriteFileSync1KB", "BM_NativeWrite1KB");
VANTRI_BENCH_RATIO("BM_WriteFileSync1MB", "BM_NativeWrite1MB");
VANTRI_BENCH_RATIO("BM_WriteFileAsync1000x1KB", "BM_NativeWrite1000x1KB");
BENCHMARK(BM_UnzipScript20MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnzipMinizip20MB)->Unit(benchmark::kMillisecond)->UseRealTime();
VANTRI_BENCH_RATIO("BM_UnzipScript20MB/real_time", "BM_UnzipMinizip20MB/real_time");
VANTRI_BENCH_INTERLEAVE();
static const int kPeer = vantri_bench::registerEpilogue([] {
  if (g_fixture == nullptr) return;
  printNodePeer(g_fixture->user);
  printPythonUnzipPeer(g_fixture->archive, g_fixture->temp.path());
  g_fixture->temp.remove();
});
