// Seconds of audio decoded per CPU second by the own MP3 chain, beside mpg123 on the same files
// in the same run: a 44.1 kHz stereo 128 kbit/s file and a 22.05 kHz mono file (30 s each,
// made by tools/make-mp3-fixtures.sh). Times are CPU seconds (manual time): this process's for
// the in-process chain, the child's for the decode tool and for `mpg123 -q -w /dev/null`.
// Printed ratio: own time / mpg123 time (below 1: faster than mpg123).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "audio/AudioChainDecode.h"
#include "support/bench_ratio.h"

extern char** environ;

namespace {

struct File {
  const char* label;
  const char* name;
};
const File kFiles[] = {{"44100_stereo_128k", "bench-44100-stereo-128k.mp3"},
                       {"22050_mono", "bench-22050-mono.mp3"}};

std::string fixturePath(const char* name) {
  static bool made = false;
  std::string dir = std::string(VANTRI_BINARY_DIR) + "/mp3-fixtures";
  if (!made) {
    std::string cmd = std::string(VANTRI_SOURCE_DIR) + "/tools/make-mp3-fixtures.sh '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "mp3 bench: fixtures failed\n");
    made = true;
  }
  return dir + "/" + name;
}

double audioSeconds(const std::string& path) {
  static std::map<std::string, double> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  vantri::audio::AudioChainResult r;
  vantri::audio::audioChainDecodeFile(path, 0, &r);
  double s = r.track.sampleRate > 0 && r.track.channels > 0
                 ? double(r.pcm.size()) / r.track.channels / r.track.sampleRate
                 : 0.0;
  cache[path] = s;
  return s;
}

double cpuNow() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Runs argv to completion; returns the child's CPU seconds, or -1.
double childCpu(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  rusage ru = {};
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
}

std::map<std::string, double>& speeds() {  // benchmark name -> audio seconds per CPU second
  static std::map<std::string, double> s;
  return s;
}

void report(benchmark::State& state, const std::string& name, double audio, double cpu, int runs) {
  double speed = cpu > 0 ? audio * runs / cpu : 0;
  state.counters["audio_s_per_cpu_s"] = speed;
  speeds()[name] = speed;
}

void BM_Chain(benchmark::State& state, const File* f) {
  std::string path = fixturePath(f->name);
  double audio = audioSeconds(path), total = 0;
  int runs = 0;
  // The samples go to a sink that only looks at them, as mpg123's go to /dev/null: the time is
  // the decoding's, not that of growing a 5 MB vector.
  auto sink = [](void* user, const int16_t* samples, size_t count) {
    benchmark::DoNotOptimize(samples);
    *static_cast<size_t*>(user) += count;
  };
  for (auto _ : state) {
    double t0 = cpuNow();
    vantri::audio::AudioChainResult r;
    size_t samples = 0;
    vantri::audio::audioChainDecodeFile(path, 0, &r, sink, &samples);
    benchmark::DoNotOptimize(samples);
    double t = cpuNow() - t0;
    state.SetIterationTime(t);
    total += t, ++runs;
  }
  report(state, std::string("chain/") + f->label, audio, total, runs);
}

void BM_Process(benchmark::State& state, const File* f, bool own) {
  std::string path = fixturePath(f->name);
  double audio = audioSeconds(path), total = 0;
  int runs = 0;
  for (auto _ : state) {
    double t = own ? childCpu({VANTRI_MP3_DECODE_TOOL, path, "/dev/null"})
                   : childCpu({"mpg123", "-q", "-w", "/dev/null", path});
    if (t < 0) {
      state.SkipWithError("decoder process failed");
      return;
    }
    state.SetIterationTime(t);
    total += t, ++runs;
  }
  report(state, std::string(own ? "tool/" : "mpg123/") + f->label, audio, total, runs);
}

int registerAll() {
  for (const File& f : kFiles) {
    benchmark::RegisterBenchmark((std::string("BM_Mp3Chain/") + f.label).c_str(), BM_Chain, &f)
        ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_Mp3DecodeTool/") + f.label).c_str(), BM_Process, &f, true)
        ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_Mpg123/") + f.label).c_str(), BM_Process, &f, false)
        ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
  }
  return 0;
}
const int kRegistered = registerAll();

VANTRI_BENCH_RATIO("BM_Mp3Chain/44100_stereo_128k/iterations:20/manual_time",
                   "BM_Mpg123/44100_stereo_128k/iterations:20/manual_time");
VANTRI_BENCH_RATIO("BM_Mp3Chain/22050_mono/iterations:20/manual_time",
                   "BM_Mpg123/22050_mono/iterations:20/manual_time");
VANTRI_BENCH_RATIO("BM_Mp3DecodeTool/44100_stereo_128k/iterations:20/manual_time",
                   "BM_Mpg123/44100_stereo_128k/iterations:20/manual_time");
VANTRI_BENCH_RATIO("BM_Mp3DecodeTool/22050_mono/iterations:20/manual_time",
                   "BM_Mpg123/22050_mono/iterations:20/manual_time");

const int kEpilogue = vantri_bench::registerEpilogue([] {
  for (const File& f : kFiles) {
    std::string l = f.label;
    double chain = speeds()["chain/" + l], tool = speeds()["tool/" + l], ref = speeds()["mpg123/" + l];
    std::printf("mp3 %s: audio seconds per CPU second: own chain %.0f, own tool process %.0f, mpg123 %.0f; "
                "speed own/mpg123 = %.2f (chain), %.2f (process vs process)\n",
                f.label, chain, tool, ref, ref > 0 ? chain / ref : 0.0, ref > 0 ? tool / ref : 0.0);
  }
});

}  // namespace
