/*
 * Drives reader, demuxer and decoder in a loop on the calling thread and gathers the decoded PCM.
 * The stages report through callbacks: record stores the latest list in a Step on the stack, and
 * the loop feeds that list to the next stage. The first function probes the container itself and
 * enlarges its reads when more bytes are needed, while the second leaves reading to the platform
 * demuxer. In both, the format must be parsed before the sample and PCM callbacks are attached and
 * the optional seek is made.
 */
#include "audio/AudioChainDecode.h"

#include <memory>

#include "audio/AudioDecoderFactory.h"
#include "audio/DecoderMP3.h"
#include "audio/DemuxerMP3.h"
#include "audio/FileSourceReader.h"
#include "audio/MediaDemuxerAndroid.h"

namespace vantri {
namespace audio {
namespace {

// Holds what the latest callback delivered. The list is borrowed from the stage that made it, and
// a later callback overwrites the pointer.
struct Step {
  AudioPacketList* list = nullptr;
  uint32_t status = 0;
  int calls = 0;
};

void record(void* user, AudioPacketList* list, uint32_t status) {
  Step* s = static_cast<Step*>(user);
  s->list = list;
  s->status = status;
  s->calls++;
}

// Hands a list back to its owner with its first packet as the remainder (keep everything).
void keepAll(AudioPacketList* list) {
  if (!list || list->packets.empty() || !list->owner) return;
  // The remainder must be set before releasePackets, since that call gives the list back to its
  // owner.
  list->hasRemainder = 1;
  list->remainder = list->packets[0].data;
  list->remainderLength = list->packets[0].length;
  list->owner->releasePackets(list);
}

}  // namespace

uint32_t audioChainDecodeFile(const std::string& path, uint32_t startMs, AudioChainResult* out,
                              AudioChainSink sink, void* user) {
  *out = AudioChainResult();
  FileSourceReader reader;
  if (!reader.open(path)) return FORMAT_ERROR;
  Step step;
  reader.setBytesCallback(record, &step);

  // Set-up: probe and parse the format, reading 4096 bytes more after each NEED_MORE_DATA.
  uint32_t readSize = 4096;
  std::unique_ptr<DemuxerMP3> demuxer;
  for (;;) {
    uint32_t st = reader.processBytes(readSize);
    if (st != OK) return st;
    uint32_t kind = 0;
    out->probeStatus = probeContainer(step.list, kind);
    if (out->probeStatus == NEED_MORE_DATA) {
      keepAll(step.list);
      readSize += 4096;
      continue;
    }
    if (out->probeStatus != OK) return out->probeStatus;
    // A retry after parseFormat starts again at the probe, so a new demuxer replaces the one that
    // ran short. The requests grow 4096, 8192, 12288 and so on.
    demuxer = createContainerDemuxer(kind);
    if (!demuxer) return FORMAT_ERROR;
    demuxer->setStreamSize(reader.size());
    out->formatStatus = demuxer->parseFormat(step.list, &out->track);
    if (out->formatStatus == NEED_MORE_DATA) {
      keepAll(step.list);
      readSize += 4096;
      continue;
    }
    if (out->formatStatus != OK) return out->formatStatus;
    keepAll(step.list);
    break;
  }
  out->durationMs = demuxer->durationMs();
  out->dataOffset = demuxer->dataOffset();
  DecoderMP3 decoder;
  Step frames, pcm;
  demuxer->setPacketsCallback(record, &frames);
  decoder.setPacketsCallback(record, &pcm);

  reader.reset();
  if (startMs > 0) {
    out->seekOffset = demuxer->seekToMs(startMs);
    reader.seek(out->seekOffset, SEEK_SET);
  }
  readSize = 4096;
  for (;;) {
    uint32_t st = reader.processBytes(readSize);
    if (st == END_OF_STREAM) return END_OF_STREAM;
    if (st != OK) return st;
    st = demuxer->processPackets(step.list);
    if (st != OK) {  // the demuxer kept the bytes with the reader: read more behind them
      readSize += 4096;
      continue;
    }
    readSize = 4096;
    out->frames += frames.list->packets.size();
    st = decoder.processPackets(frames.list);
    // A decode error is tallied and the run goes on; in this loop only the reader's status ends
    // it.
    if (st == DECODE_ERROR) out->decodeErrors++;
    if (pcm.list && !pcm.list->packets.empty()) {
      const AudioPacket& p = pcm.list->packets[0];
      const int16_t* s = reinterpret_cast<const int16_t*>(p.data);
      // The length is in bytes and a sample takes 2: a packet of 4608 bytes gives a count of 2304,
      // with the channels counted separately.
      if (sink)
        sink(user, s, p.length / 2);
      else
        out->pcm.insert(out->pcm.end(), s, s + p.length / 2);
    }
  }
}

uint32_t audioPlatformChainDecodeFile(const std::string& path, uint32_t startMs, PlatformChainResult* out,
                                      AudioDecoderMaker makeDecoder, PlatformChainSink sink, void* user) {
  *out = PlatformChainResult();
  std::unique_ptr<_MediaDemuxerAndroid> demuxer = createPlatformDemuxer(path);
  if (!demuxer) return FORMAT_ERROR;
  // The demuxer was created from the path, so parseFormat gets a list without packets.
  AudioPacketList empty;
  out->formatStatus = demuxer->parseFormat(&empty, &out->track);
  if (out->formatStatus != OK) return out->formatStatus;
  out->durationMs = demuxer->durationMs();
  out->streamSize = demuxer->streamSize();
  std::unique_ptr<Decoder> decoder = makeDecoder ? makeDecoder(out->track) : createAudioDecoder(out->track);
  if (!decoder) return FORMAT_ERROR;
  Step samples, pcm;
  demuxer->setBytesCallback(record, &samples);
  decoder->setPacketsCallback(record, &pcm);
  if (startMs > 0) demuxer->seekToMs(startMs);
  for (;;) {
    uint32_t st = demuxer->processBytes(4096);
    if (st == END_OF_STREAM) return END_OF_STREAM;
    if (st != OK) return st;
    // The initial -1 marks that no sample has come yet, so later steps leave the first time alone.
    if (out->firstTimeUs < 0) out->firstTimeUs = samples.list->packets[0].time;
    out->samples += samples.list->packets.size();
    st = decoder->processPackets(samples.list);
    if (st == DECODE_ERROR) out->decodeErrors++;
    if (pcm.list && !pcm.list->packets.empty()) {
      const AudioPacket& p = pcm.list->packets[0];
      if (sink)
        sink(user, p.data, p.length);
      else
        out->pcm.insert(out->pcm.end(), p.data, p.data + p.length);
    }
    // Checked after the PCM is delivered, so output that came with a failing status is kept.
    // DECODE_ERROR does not end the run: a decoder that keeps failing adds one error per step
    // until the stream ends.
    if (st != OK && st != DECODE_ERROR) return st;
  }
}

}  // namespace audio
}  // namespace vantri
