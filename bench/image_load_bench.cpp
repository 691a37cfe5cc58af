// Loading 100 PNG and 100 JPEG files of 512 x 512 from the game package through the script class
// Image, from a script on the benchmark thread, until the last _onload; beside the codecs
// decoding the same files (each read with open/read first) on as many threads as the loop's
// work pool has (the limit). Prints images per second of both and the ratio.
#include <fcntl.h>
#include <unistd.h>
#include <uv.h>
#include <v8.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filesystem/FileSystemManager.h"
#include "image/ImageCodec.h"
#include "js-bindings/rt-image/jsb_rt_image.h"
#include "runtime/GameEnv.h"
#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleList.h"
#include "runtime/message/MessageLooper.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"
#include "support/bench_images.h"
#include "support/bench_ratio.h"
#include "support/common/temp_dir.h"
#include "support/script_loop.h"

namespace {

constexpr uint32_t kSize = 512;
constexpr int kEach = 100;
constexpr int kImages = 2 * kEach;

int g_loaded = 0;
int g_failed = 0;

bool bench_loaded(se::State&) {
  ++g_loaded;
  return true;
}
SE_BIND_FUNC(bench_loaded)

bool bench_failed(se::State&) {
  ++g_failed;
  return true;
}
SE_BIND_FUNC(bench_failed)

// libuv's work pool: UV_THREADPOOL_SIZE threads (1 to 1024), 4 without it.
int poolThreads() {
  const char* v = std::getenv("UV_THREADPOOL_SIZE");
  int n = v != nullptr ? std::atoi(v) : 4;
  return n < 1 ? 1 : n > 1024 ? 1024 : n;
}

// A game's image loading without the rest of the game: the package directory mounted for plain
// paths on the benchmark thread's loop, the file-system manager and the image binding on one
// engine whose runtime object is the global object.
struct Fixture {
  vantri_test::TempDir temp{"image-load-bench"};
  const std::string package = temp.path() + "/pkg";
  std::vector<std::string> names;  // relative to the package
  JSVM::Runtime runtime{nullptr};
  std::unique_ptr<AssetsBundleList> bundles;
  std::unique_ptr<FileSystemManager> fsm;
  std::unique_ptr<se::ScriptEngine> engine;
  uv_loop_t* loop = nullptr;
  se::Object* loadAll = nullptr;

  Fixture() {
    for (int i = 0; i < kEach; ++i) {
      for (int format : {ImageCodec::kFormatPNG, ImageCodec::kFormatJPEG}) {
        std::vector<uint8_t> file = vantri_bench::encodedImage(
            format, kSize, kSize, format == ImageCodec::kFormatPNG ? 4 : 3, static_cast<uint32_t>(i + 1));
        std::string name = "img/" + std::to_string(i) + (format == ImageCodec::kFormatPNG ? ".png" : ".jpg");
        temp.write("pkg/" + name, std::string(file.begin(), file.end()));
        names.push_back(name);
      }
    }
    MessageLooper* looper = MessageLooper::prepare();
    looper->setLoopModel(new MessageLooper::LoopModel(looper));
    loop = looper->loopModel()->loop();
    bundles = std::make_unique<AssetsBundleList>(loop);
    bundles->add(AssetsBundleDirectory::create(loop, Path(package), Path(), false));
    fsm = std::make_unique<FileSystemManager>(bundles.get());
    fsm->init(loop, GameEnv());
    runtime.fsm = fsm.get();
    engine = std::make_unique<se::ScriptEngine>();
    engine->setOwner(&runtime);
    engine->addRegistrar([this](se::Object* global) {
      jsb_rt_register_image(engine.get(), global, nullptr, nullptr);
      global->defineFunction("loaded", SE_FN(bench_loaded));
      global->defineFunction("failed", SE_FN(bench_failed));
      return true;
    });
    engine->start();
    v8::HandleScope scope(engine->getIsolate());
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "'" : ",'") + n + "'";
    std::string script = "var names = [" + list +
                         "];"
                         "function loadAll() { for (var i = 0; i < names.length; ++i) {"
                         "  var img = createImage(); img._onload = loaded; img._onerror = failed;"
                         "  img._setSrc(names[i]); } }";
    engine->evalString(script.c_str());
    loadAll = vantri_bench::keepFunction(engine.get(), "loadAll");
  }
};

// Made on first use and kept to the end of the process (its engine belongs to this thread); its
// directory is removed after the runs.
Fixture* g_fixture = nullptr;
Fixture& fixture() {
  if (g_fixture == nullptr) g_fixture = new Fixture();
  return *g_fixture;
}
const int g_cleanup = vantri_bench::registerEpilogue([] {
  if (g_fixture != nullptr) g_fixture->temp.remove();
});

void BM_ImageLoad200(benchmark::State& state) {
  Fixture& f = fixture();
  v8::HandleScope scope(f.engine->getIsolate());
  auto loadAll = [&f] {
    g_loaded = g_failed = 0;
    f.loadAll->call(se::EmptyValueArray, nullptr);
    while (g_loaded + g_failed < kImages) uv_run(f.loop, UV_RUN_ONCE);
    return g_failed == 0;
  };
  loadAll();  // warm-up: the script compiled, the page cache and the allocator filled
  for (auto _ : state) {
    if (!loadAll()) {
      state.SkipWithError("an image failed to load");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}

bool readFile(const std::string& path, std::vector<uint8_t>* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out->clear();
  uint8_t chunk[65536];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) out->insert(out->end(), chunk, chunk + n);
  close(fd);
  return n == 0;
}

// Reads and decodes the files on `threads` threads, each taking the next file.
bool decodeAll(const Fixture& f, int threads) {
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  auto work = [&] {
    std::vector<uint8_t> bytes;
    for (size_t i; (i = next.fetch_add(1)) < f.names.size();) {
      BitmapInfo info{};
      size_t size = 0;
      std::unique_ptr<ImageCodec::Decoder> d;
      if (readFile(f.package + "/" + f.names[i], &bytes)) d = ImageCodec::findDecoder(bytes.data(), bytes.size());
      if (!d || !d->readInfo(&info) || !ImageCodec::frameBytes(&info, 1, &size)) {
        ok = false;
        continue;
      }
      std::unique_ptr<uint8_t[]> pixels(new uint8_t[size]);
      if (d->decode(1, &info, pixels.get()) != ImageCodec::kDecodeOk) ok = false;
      benchmark::DoNotOptimize(pixels.get());
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  return ok;
}

void BM_CodecDecode200(benchmark::State& state) {
  Fixture& f = fixture();
  int threads = poolThreads();
  for (auto _ : state) {
    if (!decodeAll(f, threads)) {
      state.SkipWithError("a file failed to decode");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kImages);
  state.counters["threads"] = threads;
}

}  // namespace

BENCHMARK(BM_ImageLoad200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_CodecDecode200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
VANTRI_BENCH_RATIO("BM_ImageLoad200/min_time:3.000/real_time", "BM_CodecDecode200/min_time:3.000/real_time");
