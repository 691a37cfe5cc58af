/*
 * Replaces the platform's media functions with ones that work on a single FakeMedia object: tests
 * script its inputs and read back what was asked. installFakeMedia must run first, since the
 * functions use gFake without a null check. On the extractor side a cursor walks the scripted
 * samples. On the codec side, bytes queued into the one input buffer move to a ready list and come
 * out again when output is dequeued, as far as the mode allows.
 */
#include "support/native/fake_media_ndk.h"

#include <fcntl.h>

#include <cstring>
#include <deque>

#include "audio/MediaNdk.h"

struct AMediaFormat {
  FakeFormat f;
};
// The cursor indexes gFake->samples; a value equal to the sample count means the end of the
// stream.
struct AMediaExtractor {
  size_t next = 0;
};
// Models a codec with one input and one output buffer, both at index 0. Queued data waits in ready
// until it is copied to output, which the next output overwrites.
struct AMediaCodec {
  std::vector<uint8_t> input;
  bool inputHeld = false;
  std::deque<std::vector<uint8_t>> ready;
  std::vector<uint8_t> output;  // the buffer handed out
  bool formatAnnounced = false;
};

namespace {

FakeMedia* gFake = nullptr;

AMediaFormat* newFormat() {
  gFake->formatsAlive++;
  return new AMediaFormat();
}
// The text handed out belongs to the format, so it is valid until the format is deleted or the key
// is set again. A missing key leaves *out as it was.
bool getString(AMediaFormat* f, const char* k, const char** out) {
  auto it = f->f.strings.find(k);
  if (it == f->f.strings.end()) return false;
  *out = it->second.c_str();
  return true;
}
bool getInt32(AMediaFormat* f, const char* k, int32_t* out) {
  auto it = f->f.ints.find(k);
  if (it == f->f.ints.end()) return false;
  *out = it->second;
  return true;
}
bool getInt64(AMediaFormat* f, const char* k, int64_t* out) {
  auto it = f->f.longs.find(k);
  if (it == f->f.longs.end()) return false;
  *out = it->second;
  return true;
}
void setString(AMediaFormat* f, const char* k, const char* v) {
  f->f.strings[k] = v;
}
void setInt32(AMediaFormat* f, const char* k, int32_t v) {
  f->f.ints[k] = v;
}

AMediaExtractor* exNew() {
  if (gFake->extractorNewFails) return nullptr;
  gFake->extractorsAlive++;
  return new AMediaExtractor();
}
media_status_t exDelete(AMediaExtractor* e) {
  gFake->extractorsAlive--;
  // F_GETFD fails on a closed descriptor, which shows whether the caller closed the file before
  // deleting the extractor. With no descriptor given this stays false.
  gFake->fdOpenAtDelete = gFake->fdGiven >= 0 && fcntl(gFake->fdGiven, F_GETFD) != -1;
  delete e;
  return AMEDIA_OK;
}
media_status_t exSetFd(AMediaExtractor*, int fd, off64_t offset, off64_t length) {
  gFake->fdGiven = fd;
  gFake->offsetGiven = offset;
  gFake->lengthGiven = length;
  return AMEDIA_OK;
}
media_status_t exSetSource(AMediaExtractor*, const char* location) {
  gFake->location = location;
  return AMEDIA_OK;
}
size_t exTrackCount(AMediaExtractor*) {
  return gFake->tracks.size();
}
AMediaFormat* exTrackFormat(AMediaExtractor*, size_t i) {
  if (gFake->nullTrackFormat || i >= gFake->tracks.size()) return nullptr;
  // A copy that the caller must delete; formatsAlive returns to zero only if each one is.
  auto* f = new AMediaFormat();
  f->f = gFake->tracks[i];
  gFake->formatsAlive++;
  return f;
}
media_status_t formatDelete(AMediaFormat* f) {
  // Deleting null is allowed and must not lower the count.
  if (f != nullptr) gFake->formatsAlive--;
  delete f;
  return AMEDIA_OK;
}
ssize_t exSampleSize(AMediaExtractor* e) {
  return e->next < gFake->samples.size() ? ssize_t(gFake->samples[e->next].bytes.size()) : -1;
}
ssize_t exRead(AMediaExtractor* e, uint8_t* buf, size_t cap) {
  // Recorded before the checks, so reads that fail show up too.
  gFake->readCapacities.push_back(cap);
  if (e->next >= gFake->samples.size()) return -1;
  const std::vector<uint8_t>& b = gFake->samples[e->next].bytes;
  // A sample larger than the buffer fails whole and the cursor stays, so a retry with more room
  // gets the same sample.
  if (b.size() > cap) return -1;
  if (!b.empty()) std::memcpy(buf, b.data(), b.size());
  return ssize_t(b.size());
}
media_status_t exSelect(AMediaExtractor*, size_t i) {
  gFake->selected = long(i);
  return AMEDIA_OK;
}
// Tells whether a sample is there after the step: with two samples the first call gives true, the
// second false, and further calls stay at the end.
bool exAdvance(AMediaExtractor* e) {
  if (e->next < gFake->samples.size()) e->next++;
  return e->next < gFake->samples.size();
}
// The request is recorded even when it is scripted to fail, and then the cursor does not move. The
// mode has no effect on the landing point, which is the first sample at or after us: with samples
// at 0, 20000 and 40000, a seek to 25000 lands on 40000.
media_status_t exSeek(AMediaExtractor* e, int64_t us, SeekMode mode) {
  gFake->seeks.push_back(us);
  gFake->seekModes.push_back(int(mode));
  if (gFake->seekStatus == 0) {
    e->next = 0;
    while (e->next < gFake->samples.size() && gFake->samples[e->next].timeUs < us) e->next++;
  }
  return media_status_t(gFake->seekStatus);
}
int64_t exTime(AMediaExtractor* e) {
  return e->next < gFake->samples.size() ? gFake->samples[e->next].timeUs : -1;
}

AMediaCodec* cdCreate(const char* mime) {
  gFake->codecMime = mime;
  return gFake->createCodecFails ? nullptr : new AMediaCodec();
}
media_status_t cdConfigure(AMediaCodec*, const AMediaFormat* f, ANativeWindow*, AMediaCrypto*, uint32_t) {
  if (f == nullptr)
    gFake->configuredWithoutFormat = true;
  else
    gFake->configured = f->f;
  return AMEDIA_OK;
}
media_status_t cdStart(AMediaCodec*) {
  gFake->started = true;
  return AMEDIA_OK;
}
media_status_t cdStop(AMediaCodec*) {
  gFake->stopped = true;
  return AMEDIA_OK;
}
media_status_t cdDelete(AMediaCodec* c) {
  gFake->deleted = true;
  delete c;
  return AMEDIA_OK;
}
ssize_t cdDequeueInput(AMediaCodec* c, int64_t) {
  gFake->inputPolls++;
  // With a single input buffer, a second dequeue has to wait until the first is queued back.
  if (gFake->mode == FakeCodecMode::STALLED || c->inputHeld) return AMEDIACODEC_INFO_TRY_AGAIN_LATER;
  c->inputHeld = true;
  gFake->heldInputs++;
  c->input.assign(gFake->inputCapacity, 0);
  return 0;
}
uint8_t* cdInputBuffer(AMediaCodec* c, size_t i, size_t* size) {
  if (i != 0 || !c->inputHeld) return nullptr;
  *size = c->input.size();
  return c->input.data();
}
media_status_t cdQueue(AMediaCodec* c, size_t i, off_t off, size_t size, uint64_t t, uint32_t) {
  if (i != 0 || !c->inputHeld) return AMEDIA_ERROR_INVALID_PARAMETER;
  c->inputHeld = false;
  gFake->heldInputs--;
  gFake->queuedSizes.push_back(size);
  gFake->queuedTimes.push_back(int64_t(t));
  // Empty input, such as a bare end-of-stream buffer, is recorded but yields no output.
  if (gFake->mode != FakeCodecMode::SILENT && size > 0)
    c->ready.emplace_back(c->input.begin() + off, c->input.begin() + off + long(size));
  return AMEDIA_OK;
}
ssize_t cdDequeueOutput(AMediaCodec* c, AMediaCodecBufferInfo* info, int64_t) {
  gFake->outputPolls++;
  if (c->ready.empty()) return AMEDIACODEC_INFO_TRY_AGAIN_LATER;
  // Announced once, and only when output is waiting; that output stays in ready for the next call.
  if (gFake->mode == FakeCodecMode::FORMAT_CHANGE && !c->formatAnnounced) {
    c->formatAnnounced = true;
    return AMEDIACODEC_INFO_OUTPUT_FORMAT_CHANGED;
  }
  // Filler before the data exposes a reader that ignores info->offset. With an offset of 4 and 10
  // data bytes the buffer holds 14, and info->size is 14 - 4 = 10.
  c->output.assign(size_t(gFake->outputOffset), 0xEE);
  c->output.insert(c->output.end(), c->ready.front().begin(), c->ready.front().end());
  c->ready.pop_front();
  info->offset = gFake->outputOffset;
  info->size = int32_t(c->output.size()) - gFake->outputOffset;
  info->presentationTimeUs = 0;
  info->flags = 0;
  return 0;
}
uint8_t* cdOutputBuffer(AMediaCodec* c, size_t, size_t* size) {
  *size = c->output.size();
  return c->output.data();
}
media_status_t cdRelease(AMediaCodec*, size_t, bool) {
  return AMEDIA_OK;
}
AMediaFormat* cdOutputFormat(AMediaCodec*) {
  auto* f = new AMediaFormat();
  f->f = gFake->outputFormat;
  gFake->formatsAlive++;
  return f;
}

}  // namespace

FakeMedia& fakeMedia() {
  return *gFake;
}

FakeMedia& installFakeMedia() {
  // References from an earlier install dangle after this.
  delete gFake;
  gFake = new FakeMedia();
  using vantri::audio::MediaNdk;
  MediaNdk& ndk = MediaNdk::get();
  ndk.resetForTesting("libvantri-no-such-media-library.so");
  // These tables are filled by position, so the order must follow the members of the MediaNdk
  // structs.
  ndk.codec =
      MediaNdk::CodecApi{cdCreate,        cdConfigure,    cdStart,   cdDequeueInput, cdInputBuffer, cdQueue,
                         cdDequeueOutput, cdOutputBuffer, cdRelease, cdStop,         cdDelete,      cdOutputFormat};
  ndk.extractor = MediaNdk::ExtractorApi{exNew,        exDelete, exSetFd,  exSetSource, exTrackCount, exTrackFormat,
                                         exSampleSize, exRead,   exSelect, exAdvance,   exSeek,       exTime};
  ndk.format = MediaNdk::FormatApi{newFormat, formatDelete, getString, getInt32, getInt64, setString, setInt32};
  return *gFake;
}
