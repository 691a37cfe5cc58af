// Reading 1,000 small entries from a package zip of 5,000 entries, against reading the same
// files from a directory bundle (the limit on this machine). Synchronous reads on a bundle whose
// index is warm, the same with a fresh bundle each time (lazy indexing included), and
// asynchronous reads through the work pool, which go straight to the kept entry positions.
//   ./vantri bench bundle
#include <minizip/zip.h>
#include <sys/stat.h>
#include <uv.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/bundle/AssetsBundleDirectory.h"
#include "runtime/bundle/AssetsBundleZip.h"
#include "support/bench_ratio.h"
#include "support/common/temp_dir.h"

namespace {

// With 5,000 entries and 1,000 reads the wanted entries lie five apart, so the reads cover the
// package from end to end instead of one run of neighbours.
constexpr int kEntries = 5000;
constexpr int kReads = 1000;

// Spreads the entries over 50 folders, 100 in each: entry 4998 becomes res/d48/file4998.json.
std::string entryName(int i) { return "res/d" + std::to_string(i % 50) + "/file" + std::to_string(i) + ".json"; }

// Between 217 and 220 bytes, depending on the digits of the id, so the 4096 passed to the reads
// holds a whole entry.
std::string entryContent(int i) { return "{\"id\":" + std::to_string(i) + ",\"pad\":\"" + std::string(200, 'x') + "\"}"; }

// Writes the same names and contents twice, deflated into the zip and plain under tree/, so that
// both kinds of bundle serve identical data.
struct Package {
  Package() {
    zipFile zf = zipOpen64(zip.c_str(), APPEND_STATUS_CREATE);
    for (int i = 0; i < kEntries; ++i) {
      std::string name = entryName(i), content = entryContent(i);
      zip_fileinfo info = {};
      // minizip takes a full year here; a fixed date keeps the package independent of the clock.
      info.tmz_date.tm_year = 2024;
      zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION, 0);
      zipWriteInFileInZip(zf, content.data(), static_cast<unsigned>(content.size()));
      zipCloseFileInZip(zf);
      std::string path = dir + "/tree/" + name;
      // For i below 50, i % 50 is i itself, so the first 50 entries meet each folder once. The
      // folder has to exist before the ofstream below opens a file in it; repeated mkdir calls on
      // the parents merely fail with EEXIST.
      if (i < 50) {
        std::string d = dir + "/tree/res/d" + std::to_string(i);
        mkdir((dir + "/tree").c_str(), 0755);
        mkdir((dir + "/tree/res").c_str(), 0755);
        mkdir(d.c_str(), 0755);
      }
      std::ofstream(path, std::ios::binary) << content;
    }
    zipClose(zf, nullptr);
    // Picks 3, 8, 13 and so on up to 4998: 1,000 different entries, in ten of the 50 folders.
    for (int k = 0; k < kReads; ++k) wanted.emplace_back(entryName(k * (kEntries / kReads) + 3));
    uv_loop_init(&loop);
  }
  ~Package() { uv_loop_close(&loop); }

  // Declaration order matters: dir is taken from temp and zip from dir, and all three are ready
  // before the constructor's body runs.
  vantri_test::TempDir temp{"bundle-bench"};
  const std::string dir = temp.path();
  const std::string zip = dir + "/package.zip";
  std::vector<Path> wanted;
  uv_loop_t loop;
};

// Built on the first call, which each benchmark makes before its timing loop, so writing the
// package is not measured.
Package& package() {
  static Package p;
  return p;
}

void readAll(benchmark::State& state, AssetsBundle* bundle) {
  std::vector<uint8_t> out;
  int64_t bytes = 0;
  for (const Path& p : package().wanted) bytes += bundle->readBinary(p, 0, 4096, &out);
  if (bytes <= 0) state.SkipWithError("nothing read");
  benchmark::DoNotOptimize(bytes);
}

void BM_DirectoryBundleRead1000(benchmark::State& state) {
  Package& pkg = package();
  std::unique_ptr<AssetsBundle> b(AssetsBundleDirectory::create(&pkg.loop, Path(pkg.dir + "/tree"), Path(), false));
  for (auto _ : state) readAll(state, b.get());
}

void BM_ZipBundleRead1000(benchmark::State& state) {
  Package& pkg = package();
  std::unique_ptr<AssetsBundle> b(AssetsBundleZip::create(&pkg.loop, Path(pkg.zip), Path(), false));
  for (auto _ : state) readAll(state, b.get());
}

void BM_ZipBundleOpenAndRead1000(benchmark::State& state) {
  Package& pkg = package();
  for (auto _ : state) {
    // Created and destroyed inside the loop, so opening, indexing and closing all count towards
    // the time.
    std::unique_ptr<AssetsBundle> b(AssetsBundleZip::create(&pkg.loop, Path(pkg.zip), Path(), false));
    readAll(state, b.get());
  }
}

void readAllAsync(benchmark::State& state, AssetsBundle* bundle, uv_loop_t* loop) {
  // Sized in full before the first read starts: each read keeps a pointer to its element, which
  // growing the vector would move.
  std::vector<std::vector<uint8_t>> outs(kReads);
  int64_t bytes = 0;
  for (int k = 0; k < kReads; ++k) {
    AssetsBundleAsync* a = bundle->readBinaryAsync(package().wanted[static_cast<size_t>(k)], &outs[static_cast<size_t>(k)],
                                                   0, 4096, &bytes, [](void* u, int64_t, int64_t result) {
                                                     *static_cast<int64_t*>(u) += result;
                                                   });
    if (a == nullptr) state.SkipWithError("read not started");
  }
  // Returns once the loop has no active handles or requests left. The reads hold the addresses of
  // outs and bytes, both locals, so they must finish before this function returns.
  uv_run(loop, UV_RUN_DEFAULT);
  if (bytes <= 0) state.SkipWithError("nothing read");
}

void BM_DirectoryBundleReadAsync1000(benchmark::State& state) {
  Package& pkg = package();
  std::unique_ptr<AssetsBundle> b(AssetsBundleDirectory::create(&pkg.loop, Path(pkg.dir + "/tree"), Path(), false));
  for (auto _ : state) readAllAsync(state, b.get(), &pkg.loop);
}

void BM_ZipBundleReadAsync1000(benchmark::State& state) {
  Package& pkg = package();
  // Held by its concrete type, unlike in the other benchmarks, because recordsRead() is called on
  // it.
  std::unique_ptr<AssetsBundleZip> b(AssetsBundleZip::create(&pkg.loop, Path(pkg.zip), Path(), false));
  readAll(state, b.get());  // index the entries once; asynchronous reads must not scan again
  uint64_t records = b->recordsRead();
  for (auto _ : state) readAllAsync(state, b.get(), &pkg.loop);
  if (b->recordsRead() != records) state.SkipWithError("asynchronous reads scanned the central directory");
}

}  // namespace

// Five interleaved repetitions of each, compared by their medians: reading from a mounted
// package, and mounting it and then reading, cost at most 1.5 times the directory bundle's reads.
BENCHMARK(BM_DirectoryBundleRead1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_ZipBundleRead1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_ZipBundleOpenAndRead1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_DirectoryBundleReadAsync1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(BM_ZipBundleReadAsync1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();
VANTRI_BENCH_INTERLEAVE();
// The names have to match the registered ones, without a /real_time suffix since UseRealTime is
// not set. With a directory median of 10 ms, the zip may take up to 15 ms.
VANTRI_BENCH_RATIO_AT_MOST("BM_ZipBundleRead1000", "BM_DirectoryBundleRead1000", 1.5);
VANTRI_BENCH_RATIO_AT_MOST("BM_ZipBundleOpenAndRead1000", "BM_DirectoryBundleRead1000", 1.5);
VANTRI_BENCH_RATIO("BM_ZipBundleReadAsync1000", "BM_DirectoryBundleReadAsync1000");
