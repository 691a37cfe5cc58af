// The own player's whole chain (the player on its audio thread, the node steps on the work pool,
// the output's pull from the stand-in's callback thread) in fast pull, as CPU seconds per second
// of audio of a 30 s 44.1 kHz stereo 128 kbit/s MP3, beside the peers decoding the same file in
// this process: libmpg123 and libavcodec (through libavformat). Manual time: this process's
// CPU time per second of audio. Printed ratios: player / peer (below 1: less CPU than the peer).
// Then the output's pace at real time: the spread of the intervals between the callbacks of the
// player's stream (p50, p99, max) against the stream's period, printed as ratios to the period.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#if defined(VANTRI_HAVE_MPG123)
#include <mpg123.h>
#endif

#include "audio/AudioChainDecode.h"
#include "support/bench_ratio.h"
#include "support/native/runtime_player_host.h"
#include "vantri/platform/audio_device.h"

namespace {

using vantri::audio::RuntimePlayer;
using vantri::platform::AudioDevice;

std::string fixture() {
  static std::string path;
  if (path.empty()) {
    std::string dir = std::string(VANTRI_BINARY_DIR) + "/mp3-fixtures";
    std::string cmd = std::string(VANTRI_SOURCE_DIR) + "/tools/make-mp3-fixtures.sh '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "runtime player bench: fixtures failed\n");
    path = dir + "/bench-44100-stereo-128k.mp3";
  }
  return path;
}

double audioSeconds() {
  static double s = 0;
  if (s == 0) {
    vantri::audio::AudioChainResult r;
    vantri::audio::audioChainDecodeFile(fixture(), 0, &r);
    if (r.track.channels > 0 && r.track.sampleRate > 0)
      s = double(r.pcm.size()) / r.track.channels / r.track.sampleRate;
  }
  return s;
}

double cpuNow() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void BM_RuntimePlayerFastPull(benchmark::State& state) {
  const double audio = audioSeconds();
  vantri_test::RuntimePlayerHost host;
  for (auto _ : state) {
    AudioDevice::reset();
    AudioDevice::setFastPull(true);
    host.make();
    host.takeEvents();
    double t0 = cpuNow();
    host.on([](RuntimePlayer& p) {
      p.setSrc(fixture());
      p.play();
    });
    if (!host.waitFor("ended", 120)) {
      state.SkipWithError("the player did not end");
      return;
    }
    state.SetIterationTime((cpuNow() - t0) / audio);
  }
  AudioDevice::reset();
}

#if defined(VANTRI_HAVE_MPG123)
void BM_Libmpg123Decode(benchmark::State& state) {
  const double audio = audioSeconds();
  mpg123_init();
  std::vector<unsigned char> out(65536);
  for (auto _ : state) {
    double t0 = cpuNow();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (h == nullptr || mpg123_open(h, fixture().c_str()) != MPG123_OK) {
      state.SkipWithError("mpg123 cannot open the file");
      return;
    }
    size_t got = 0, total = 0;
    for (;;) {
      int r = mpg123_read(h, out.data(), out.size(), &got);
      total += got;
      if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    benchmark::DoNotOptimize(total);
    mpg123_close(h);
    mpg123_delete(h);
    state.SetIterationTime((cpuNow() - t0) / audio);
  }
}
#endif

void BM_AvcodecDecode(benchmark::State& state) {
  const double audio = audioSeconds();
  for (auto _ : state) {
    double t0 = cpuNow();
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, fixture().c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(fmt, nullptr) < 0) {
      state.SkipWithError("libavformat cannot open the file");
      return;
    }
    int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int64_t samples = 0;
    while (av_read_frame(fmt, pkt) >= 0) {
      if (pkt->stream_index == stream && avcodec_send_packet(ctx, pkt) >= 0)
        while (avcodec_receive_frame(ctx, frame) >= 0) samples += frame->nb_samples;
      av_packet_unref(pkt);
    }
    benchmark::DoNotOptimize(samples);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_close_input(&fmt);
    state.SetIterationTime((cpuNow() - t0) / audio);
  }
}

BENCHMARK(BM_RuntimePlayerFastPull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
#if defined(VANTRI_HAVE_MPG123)
BENCHMARK(BM_Libmpg123Decode)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
VANTRI_BENCH_RATIO("BM_RuntimePlayerFastPull/iterations:5/manual_time", "BM_Libmpg123Decode/iterations:10/manual_time");
#endif
BENCHMARK(BM_AvcodecDecode)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
VANTRI_BENCH_RATIO("BM_RuntimePlayerFastPull/iterations:5/manual_time", "BM_AvcodecDecode/iterations:10/manual_time");

// The player's stream at real-time pace for 3 s: the intervals between its callbacks.
const int kEpilogue = vantri_bench::registerEpilogue([] {
  AudioDevice::reset();
  AudioDevice::setTiming(true);
  {
    vantri_test::RuntimePlayerHost host;
    host.make();
    host.on([](RuntimePlayer& p) {
      p.setSrc(fixture());
      p.play();
    });
    host.until([](RuntimePlayer& p) { return p.currentTime() >= 3000; }, 60);
  }
  std::vector<vantri::platform::StreamRecord> streams = AudioDevice::streams();
  AudioDevice::reset();
  if (streams.empty() || streams[0].callbackTimes.size() < 100) {
    std::printf("runtime player pace: too few callbacks\n");
    return;
  }
  const auto& times = streams[0].callbackTimes;
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(double(times[i] - times[i - 1]) / 1e6);
  std::sort(gaps.begin(), gaps.end());
  const double period = 1000.0 * streams[0].framesPerCallback / streams[0].sampleRate;
  auto at = [&](double q) { return gaps[std::min(gaps.size() - 1, size_t(q * double(gaps.size())))]; };
  std::printf(
      "runtime player pace: %zu callbacks, period %.3f ms; interval p50 %.3f ms (%.3f of the period), "
      "p99 %.3f ms (%.3f), max %.3f ms (%.3f)\n",
      gaps.size(), period, at(0.5), at(0.5) / period, at(0.99), at(0.99) / period, gaps.back(), gaps.back() / period);
});

}  // namespace
