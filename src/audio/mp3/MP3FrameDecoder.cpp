// The frame decoder's bitstream half: header, CRC, side information and the bit reservoir,
// then the per-granule stages in order.
#include "audio/mp3/MP3FrameDecoder.h"

#include <cstring>
#include <new>

#include "audio/mp3/MP3BitReader.h"
#include "audio/mp3/MP3DecoderState.h"
#include "audio/mp3/MP3Header.h"

namespace vantri {
namespace audio {
namespace {

using namespace mp3;

// Callers size their block by this number, so a State that outgrows it must stop the build rather
// than overrun their memory.
constexpr uint32_t kMemorySize = 28088;
static_assert(sizeof(State) <= kMemorySize, "working memory block too small");

// Granules in a layer III frame: MPEG-1 has two, MPEG-2 and MPEG-2.5 (lsf) one.
constexpr int kMpeg1Granules = 2;
constexpr int kLsfGranules = 1;
// A channel's nonZero when any of its lines may be non-zero: after a reset and in silence.
constexpr int32_t kAnyLineNonZero = kMP3GranuleSamples - 1;
// The side information stores global_gain; the stages use it less this offset.
constexpr int32_t kGlobalGainOffset = 210;

// MPEG-1 rates; the header code shifts them right by the version, so 44100 becomes 22050 and then
// 11025.
const int32_t kBaseRates[3] = {44100, 48000, 32000};
// Layer III only, rows chosen by lsf. The zero entries at 0 and 15 are rejected before the lookup.
const uint16_t kKbps[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};

inline State* stateOf(void* memory) { return static_cast<State*>(memory); }

// Feeds the low bits of value into a CRC-16 with polynomial 0x8005, highest bit first. The result
// depends only on bit order, so a field can be fed in pieces as it is parsed.
uint16_t crcUpdate(uint16_t crc, uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    bool top = (crc & 0x8000) != 0;
    bool bit = ((value >> i) & 1) != 0;
    crc = uint16_t(crc << 1);
    if (top != bit) crc ^= 0x8005;
  }
  return crc;
}

// Reads n bits of side information, taking them into the CRC when the frame has one.
struct SideReader {
  BitReader* br;
  State* st;
  uint32_t read(int n) {
    uint32_t v = inRead(br, n);
    if (st->header.crc) st->crc = crcUpdate(st->crc, v, n);
    return v;
  }
};

// Reads the 32-bit header at the position, or scans for the next sync pattern, and fills
// st->header. Returns 0 or a result code; fields may already be overwritten when it fails.
int32_t readHeader(State* st, BitReader* br) {
  const uint8_t* in = br->data;
  const uint32_t len = br->length;
  if (len < 4 || (br->pos >> 3) + 4 > len) return MP3FrameDecoder::kShortInput;
  uint32_t sync = inRead(br, 11);
  if (sync != 0x7FF) {
    uint32_t i = 0;
    for (; i + 1 < len; ++i)
      if (in[i] == 0xFF && (in[i + 1] & 0xE0) == 0xE0) break;
    if (i + 1 >= len) return MP3FrameDecoder::kNoSync;
    // Continues just behind the 11 sync bits: a match at byte 3 gives bit 35.
    br->pos = i * 8 + 11;
  }
  // These are the low 21 bits of the header word, so the shifts below equal the bit positions in
  // the full 32-bit header.
  uint32_t rest = inRead(br, 21);
  uint32_t versionBits = (rest >> 19) & 3;
  FrameHeader& h = st->header;
  if (versionBits == 1) return MP3FrameDecoder::kUnsupportedLayer;
  h.version = versionBits == 3 ? 0 : (versionBits == 2 ? 1 : 2);
  h.lsf = h.version != 0;
  // The field counts downwards: 1 means layer III. The reserved value 0 yields 4, which decode
  // turns away with the other layers.
  h.layer = 4 - int32_t((rest >> 17) & 3);
  h.crc = ((rest >> 16) & 1) ? 0 : 1;
  h.bitRateIndex = int32_t((rest >> 12) & 15);
  uint32_t rate = (rest >> 10) & 3;
  h.padding = int32_t((rest >> 9) & 1);
  h.mode = int32_t((rest >> 6) & 3);
  h.modeExtension = int32_t((rest >> 4) & 3);
  // The checksum starts at 0xFFFF and covers the header's last 16 bits; readSideInfo carries it
  // on.
  if (h.crc) st->crc = crcUpdate(0xFFFF, rest & 0xFFFF, 16);
  if (h.bitRateIndex == 0 || h.bitRateIndex == 15 || rate == 3) return MP3FrameDecoder::kUnsupportedRate;
  // Three rates per version: version 2 with rate 2 gives index 8, which is 32000 >> 2 = 8000 Hz.
  h.rateIndex = int32_t(3 * h.version + rate);
  h.sampleRate = kBaseRates[rate] >> h.version;
  h.kbps = kKbps[h.lsf][h.bitRateIndex];
  return 0;
}

// Parses the side information after readHeader has set lsf and decode has set the channel count,
// as both decide the field widths.
int32_t readSideInfo(State* st, BitReader* br) {
  SideReader r{br, st};
  SideInfo& si = st->side;
  const int nch = st->channels;
  const bool lsf = st->header.lsf != 0;
  si.mainDataBegin = int32_t(r.read(lsf ? 8 : 9));
  // The private bits are dropped, but they go through the reader because the CRC covers them.
  r.read(lsf ? (nch == 1 ? 1 : 2) : (nch == 1 ? 5 : 3));
  if (!lsf)
    for (int ch = 0; ch < nch; ++ch) si.scfsi[ch] = int32_t(r.read(4));
  else
    si.scfsi[0] = si.scfsi[1] = 0;
  const int granules = lsf ? kLsfGranules : kMpeg1Granules;
  for (int gr = 0; gr < granules; ++gr) {
    for (int ch = 0; ch < nch; ++ch) {
      GranuleChannel& g = si.gr[gr][ch];
      g.part23Length = int32_t(r.read(12));
      g.bigValues = int32_t(r.read(9));
      g.globalGain = int32_t(r.read(8)) - kGlobalGainOffset;
      g.scalefacCompress = int32_t(r.read(lsf ? 9 : 4));
      g.windowSwitching = int32_t(r.read(1));
      // Both branches consume 22 bits, so the side information has a fixed size for a given
      // version and channel count.
      if (g.windowSwitching) {
        g.blockType = int32_t(r.read(2));
        g.mixedBlock = int32_t(r.read(1));
        g.tableSelect[0] = int32_t(r.read(5));
        g.tableSelect[1] = int32_t(r.read(5));
        g.tableSelect[2] = 0;
        for (int w = 0; w < 3; ++w) g.subblockGain[w] = int32_t(r.read(3));
        if (g.blockType == 0) return MP3FrameDecoder::kBadBlockType;
        // Either pair totals 20. The format stores each count less one, so the two regions span 22
        // bands and leave none for a third, hence the zero third table.
        if (g.blockType == 2 && !g.mixedBlock) {
          g.region0Count = 8;
          g.region1Count = 12;
        } else {
          g.region0Count = 7;
          g.region1Count = 13;
        }
      } else {
        g.blockType = 0;
        g.mixedBlock = 0;
        for (int i = 0; i < 3; ++i) g.tableSelect[i] = int32_t(r.read(5));
        for (int w = 0; w < 3; ++w) g.subblockGain[w] = 0;
        g.region0Count = int32_t(r.read(4));
        g.region1Count = int32_t(r.read(3));
      }
      g.preflag = lsf ? 0 : int32_t(r.read(1));
      g.scalefacScale = int32_t(r.read(1));
      g.count1Table = int32_t(r.read(1));
    }
  }
  return 0;
}

// Appends n bytes (those past the available input as zeros) at the circular write index,
// keeping the mirror of the first 8 bytes behind the end.
void reservoirAppend(State* st, const uint8_t* src, uint32_t available, uint32_t n) {
  while (n > 0) {
    uint32_t at = st->resWrite;
    // A write stops at the buffer's end and the loop goes on at index 0: 5 bytes at 8190 go in as
    // 2 and then 3, and those 3 are mirrored at 8192 to 8194.
    uint32_t piece = kReservoirSize - at < n ? kReservoirSize - at : n;
    uint32_t copied = piece < available ? piece : available;
    std::memcpy(st->reservoir + at, src, copied);
    std::memset(st->reservoir + at + copied, 0, piece - copied);
    if (at < 8) std::memcpy(st->reservoir + kReservoirSize + at, st->reservoir + at, (piece < 8 - at ? piece : 8 - at));
    src += copied;
    available -= copied;
    n -= piece;
    st->resWrite = (at + piece) & kReservoirMask;
  }
}

// Clears both channels even for mono. The overlap buffers are left alone here, whereas reset
// clears them.
void silenceChannels(State* st) {
  for (int ch = 0; ch < 2; ++ch) {
    std::memset(st->ch[ch].spectrum, 0, sizeof(st->ch[ch].spectrum));
    std::memset(st->ch[ch].history, 0, sizeof(st->ch[ch].history));
    st->ch[ch].nonZero = kAnyLineNonZero;
  }
}

}  // namespace

namespace MP3FrameDecoder {

uint32_t memorySize() { return kMemorySize; }

// Constructs the State in the caller's block, which must hold memorySize() bytes and be aligned
// for State. It must run before reset or decode; in io only totalBits and inputLength are set.
void init(MP3FrameIO* io, void* memory) {
  State* st = new (memory) State();
  st->channels = 0;
  io->totalBits = 0;
  io->inputLength = 0;
  st->resWrite = 0;
  std::memset(st->reservoir, 0, sizeof(st->reservoir));
  reset(memory);
}

// Forgets the signal history, as after a seek. The reservoir bytes stay, but with the counters at
// zero a frame that points back before this moment is decoded as silence.
void reset(void* memory) {
  State* st = stateOf(memory);
  st->resWriteCount = 0;
  st->resReadBits = 0;
  st->resWrite = 0;
  for (int ch = 0; ch < 2; ++ch) {
    Channel& c = st->ch[ch];
    std::memset(c.overlap, 0, sizeof(c.overlap));
    std::memset(c.history, 0, sizeof(c.history));
    std::memset(&st->sf[ch], 0, sizeof(st->sf[ch]));
    c.nonZero = kAnyLineNonZero;
  }
}

// Decodes one frame. Checks that fail before the reservoir append leave the reservoir, its read
// position and inputUsed as they were, but outputSize is already 0, so the caller must set it
// again before a retry.
int32_t decode(MP3FrameIO* io, void* memory) {
  State* st = stateOf(memory);
  const int32_t capacity = io->outputSize;
  io->outputSize = 0;
  if (io->input == nullptr || io->inputLength < 0 || io->inputUsed < 0 || io->inputUsed > io->inputLength)
    return kShortInput;
  BitReader in{io->input, uint32_t(io->inputUsed) * 8, uint32_t(io->inputLength)};

  int32_t code = readHeader(st, &in);
  if (code) return code;
  const FrameHeader& h = st->header;
  st->channels = h.mode == 3 ? 1 : 2;
  io->channels = int16_t(st->channels);
  const int granules = h.lsf ? kLsfGranules : kMpeg1Granules;
  const int32_t samples = kMP3GranuleSamples * granules * st->channels;
  if (capacity < samples || io->output == nullptr) return kOutputTooSmall;
  uint16_t crcWord = 0;
  // Read directly rather than through SideReader, so that the stored checksum does not enter its
  // own calculation.
  if (h.crc) crcWord = uint16_t(inRead(&in, 16));
  if (h.layer != 3) return kUnsupportedLayer;
  code = readSideInfo(st, &in);
  if (code) return code;
  const bool crcBad = h.crc && st->crc != crcWord && io->crcCheck != 0;

  const int32_t sideSize = mp3SideInfoBytes(h.lsf != 0, st->channels == 1);
  // The integer division truncates: MPEG-1 at 128 kbit/s and 44100 Hz gives 417 bytes, or 418 with
  // padding. Without a CRC, stereo then leaves 417 - 4 - 32 = 381 bytes of main data.
  const int32_t frameLength =
      (h.lsf ? kMP3LsfLengthFactor : kMP3LengthFactor) * h.kbps / h.sampleRate + h.padding;
  st->frameLength = frameLength;
  int32_t mainSize = frameLength - kMP3HeaderBytes - (h.crc ? kMP3CrcBytes : 0) - sideSize;
  if (mainSize < 0) mainSize = 0;
  if (io->inputLength < frameLength) return kShortInput;

  uint32_t h0 = st->resWriteCount;
  uint32_t at = in.pos >> 3;
  uint32_t available = at < in.length ? in.length - at : 0;
  // Appending comes before the decision on silence, because later frames may point back into these
  // bytes even if this one cannot be decoded.
  reservoirAppend(st, io->input + (at < in.length ? at : 0), available, uint32_t(mainSize));
  in.pos += uint32_t(mainSize) * 8;

  // f is the first unread byte, rounded up. Once it passes 8192, both counts drop by 8192, which
  // leaves their masked indices unchanged: 8500 and 8300 become 308 and 108.
  uint32_t f = (st->resReadBits + 7) >> 3;
  st->resReadBits = f * 8;
  if (f > kReservoirSize) {
    h0 -= kReservoirSize;
    f -= kReservoirSize;
    st->resReadBits -= kReservoirSize * 8;
  }
  // Main data begins mainDataBegin bytes before this frame's own. With h0 = 1000 and 200 back,
  // start is 800: f = 790 skips 10 unused bytes, while f = 810 means the data is already consumed
  // and the frame is silent. The signed 64-bit type lets start go negative just after a reset.
  const int64_t start = int64_t(h0) - st->side.mainDataBegin;
  const bool silent = start < int64_t(f) || crcBad;
  if (!silent) st->resReadBits = uint32_t(start) * 8;
  st->resWriteCount = h0 + uint32_t(mainSize);

  BitReader res{st->reservoir, st->resReadBits, 0};
  if (silent) silenceChannels(st);
  for (int gr = 0; gr < granules; ++gr) {
    if (!silent) {
      for (int ch = 0; ch < st->channels; ++ch) {
        // Taken before the scale factors are read, because part23Length counts their bits as well
        // as the Huffman bits.
        const uint32_t part23End = res.pos + uint32_t(st->side.gr[gr][ch].part23Length);
        if (h.lsf)
          scaleFactorsLsf(st, &res, ch);
        else
          scaleFactorsMpeg1(st, &res, gr, ch);
        st->ch[ch].nonZero = huffmanDecode(st, &res, gr, ch, part23End);
        requantize(st, gr, ch);
      }
      if (st->channels == 2) {
        // Stereo processing can put energy into lines that were empty in one channel, so both take
        // the larger bound: 400 and 250 become 400.
        int32_t n = st->ch[0].nonZero > st->ch[1].nonZero ? st->ch[0].nonZero : st->ch[1].nonZero;
        st->ch[0].nonZero = st->ch[1].nonZero = n;
        if (h.lsf)
          stereoLsf(st, gr);
        else
          stereoMpeg1(st, gr);
      }
    }
    int16_t* out = io->output + gr * kMP3GranuleSamples * st->channels;
    for (int ch = 0; ch < st->channels; ++ch) {
      // The order is fixed: aliasReduce changes nonZero from a line bound to a subband index for
      // the stages after it.
      reorder(st, gr, ch);
      aliasReduce(st, gr, ch);
      imdct(st, gr, ch);
      synthesize(st, ch, out, st->channels);
    }
    // That index must not reach the next silent granule as a line bound, so the full bound is
    // restored.
    if (silent)
      for (int ch = 0; ch < st->channels; ++ch) st->ch[ch].nonZero = kAnyLineNonZero;
  }
  // The next frame compares its start with this position, so bytes left over in between are
  // skipped.
  st->resReadBits = res.pos;

  uint32_t usedBits = in.pos;
  if (h.bitRateIndex != 0 && uint32_t(frameLength) * 8 > usedBits) usedBits = uint32_t(frameLength) * 8;
  io->inputUsed = int32_t(usedBits / 8);
  io->totalBits += usedBits;
  io->version = int16_t(h.version);
  io->bitRate = h.kbps;
  io->sampleRate = h.sampleRate;
  if (io->inputLength < io->inputUsed) return kShortInput;
  io->outputSize = samples;
  return kOk;
}

}  // namespace MP3FrameDecoder
}  // namespace audio
}  // namespace vantri
