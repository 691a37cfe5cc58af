// CPU per second of AAC audio (30 s, 44.1 kHz stereo, 128 kbit/s, made by
// tools/make-media-fixtures.sh --bench) through the platform chain (_MediaDemuxerAndroid and
// _AudioDecoderAndroid over the media library stand-in, which ./vantri bench puts on the
// search path) beside libavformat and libavcodec decoding the same file directly to the same
// interleaved 16-bit PCM, in the same run. Times are this process's CPU seconds (manual time).
// Printed ratio: chain / direct; the limit is 1.25 (a quarter more for the queues and copies).
#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "audio/AudioChainDecode.h"
#include "audio/AudioDecoderAndroid.h"
#include "audio/MediaNdk.h"
#include "support/bench_ratio.h"
#include "support/common/media_fixtures.h"

namespace {

const double kLimit = 1.25;

double cpuNow() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

std::map<std::string, double>& speeds() {  // name -> audio seconds per CPU second
  static std::map<std::string, double> s;
  return s;
}

std::unique_ptr<vantri::audio::Decoder> platformDecoder(const vantri::audio::AudioTrackInfo& t) {
  vantri::audio::MediaNdk::get().loadCodecApi();
  return std::make_unique<vantri::audio::_AudioDecoderAndroid>(t);
}

// The direct decode: bytes of interleaved 16-bit PCM, or 0 on failure.
size_t decodeDirect(const std::string& path) {
  size_t bytes = 0;
  AVFormatContext* ctx = nullptr;
  if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0) return 0;
  avformat_find_stream_info(ctx, nullptr);
  const AVCodec* codec = nullptr;
  int s = av_find_best_stream(ctx, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  AVCodecContext* dec = s >= 0 ? avcodec_alloc_context3(codec) : nullptr;
  if (dec == nullptr || avcodec_parameters_to_context(dec, ctx->streams[s]->codecpar) < 0 ||
      avcodec_open2(dec, codec, nullptr) < 0) {
    avcodec_free_context(&dec);
    avformat_close_input(&ctx);
    return 0;
  }
  SwrContext* swr = nullptr;
  swr_alloc_set_opts2(&swr, &dec->ch_layout, AV_SAMPLE_FMT_S16, dec->sample_rate, &dec->ch_layout, dec->sample_fmt,
                      dec->sample_rate, 0, nullptr);
  swr_init(swr);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<uint8_t> chunk;
  auto drain = [&] {
    while (avcodec_receive_frame(dec, frame) == 0) {
      chunk.resize(size_t(frame->nb_samples) * size_t(frame->ch_layout.nb_channels) * 2);
      uint8_t* out = chunk.data();
      int n = swr_convert(swr, &out, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                          frame->nb_samples);
      benchmark::DoNotOptimize(chunk.data());
      if (n > 0) bytes += size_t(n) * size_t(frame->ch_layout.nb_channels) * 2;
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(ctx, pkt) >= 0) {
    if (pkt->stream_index == s && avcodec_send_packet(dec, pkt) == 0) drain();
    av_packet_unref(pkt);
  }
  av_frame_free(&frame);
  av_packet_free(&pkt);
  swr_free(&swr);
  avcodec_free_context(&dec);
  avformat_close_input(&ctx);
  return bytes;
}

// The PCM goes to a sink that only looks at it (both ways), so that the time is the decoding's,
// not that of growing a 5 MB vector.
size_t decodeChain(const std::string& path) {
  vantri::audio::PlatformChainResult r;
  size_t bytes = 0;
  auto sink = [](void* user, const uint8_t* data, size_t count) {
    benchmark::DoNotOptimize(data);
    *static_cast<size_t*>(user) += count;
  };
  vantri::audio::audioPlatformChainDecodeFile(path, 0, &r, platformDecoder, sink, &bytes);
  return bytes;
}

size_t decodeFFmpeg(const std::string& path) {
  return decodeDirect(path);
}

// One benchmark per decoder, and one that runs both in turn in every iteration, so that the
// ratio it gives sees both under the same load of the machine.
void run(benchmark::State& state, int which) {
  std::string path = mediaFixture("bench-aac.m4a", true);
  if (path.empty()) {
    state.SkipWithError("no bench fixture (the ffmpeg command makes it)");
    return;
  }
  if (decodeChain(path) == 0 || decodeFFmpeg(path) == 0) {  // also warms both up
    state.SkipWithError("a decode failed (no libmediandk.so on the search path?)");
    return;
  }
  double audio = double(decodeFFmpeg(path)) / 4 / 44100;
  double chainTotal = 0, directTotal = 0;
  int runs = 0;
  for (auto _ : state) {
    double t0 = cpuNow();
    if (which != 1) benchmark::DoNotOptimize(decodeChain(path));
    double t1 = cpuNow();
    if (which != 0) benchmark::DoNotOptimize(decodeFFmpeg(path));
    double t2 = cpuNow();
    state.SetIterationTime(which == 0 ? t1 - t0 : which == 1 ? t2 - t1 : t2 - t0);
    chainTotal += t1 - t0, directTotal += t2 - t1, ++runs;
  }
  if (which != 1) speeds()["chain"] = audio * runs / chainTotal;
  if (which != 0) speeds()["direct"] = audio * runs / directTotal;
  if (which == 2) speeds()["ratio"] = chainTotal / directTotal;
  state.counters["audio_s_per_cpu_s"] = audio * runs /
                                        (which == 1   ? directTotal
                                         : which == 0 ? chainTotal
                                                      : chainTotal + directTotal);
}

BENCHMARK_CAPTURE(run, BM_AacPlatformChain, 0)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, BM_AacFFmpegDirect, 1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, BM_AacBothInTurn, 2)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

VANTRI_BENCH_RATIO("run/BM_AacPlatformChain/iterations:20/manual_time",
                   "run/BM_AacFFmpegDirect/iterations:20/manual_time");

const int kEpilogue = vantri_bench::registerEpilogue([] {
  double ratio = speeds()["ratio"];
  std::printf(
      "aac: audio seconds per CPU second, in turn: platform chain %.0f, FFmpeg direct %.0f; CPU ratio "
      "chain/direct %.2f, %.2f of the limit %.2f\n",
      speeds()["chain"], speeds()["direct"], ratio, ratio / kLimit, kLimit);
});

}  // namespace
