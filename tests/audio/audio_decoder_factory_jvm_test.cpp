// The decoder factory with the host's real ModuleMediaCodecJNI._Probe (true for what the media
// library stand-in decodes; false for everything with the property "vantri.mediacodec.probe"
// set to "false"), over records of real files.
#include <android/log.h>
#include <gtest/gtest.h>

#include <string>

#include "support/common/media_fixtures.h"
#include "support/jvm/jvm_fixture.h"
#include "vantri/platform/log_record.h"

namespace jvm = vantri::jvm;
using vantri::platform::LogRecord;

namespace {

// Asks the Java side which decoder the factory picks for a source, while a JVM system property
// decides what the host's codec probe answers. Each test goes through static methods of a Java
// helper class, and the factory's log lines are checked next to the returned text. The property
// and the MPEG audio switch outlive a single call, so tests set them before asking and put them
// back afterwards.
class AudioDecoderFactoryTest : public jvm::JvmTest {
 protected:
  void SetUp() override {
    jvm::JvmTest::SetUp();
    e = jvm::env();
    probe = jvm::findClass(e, "com/vantri/game/testing/Probe");
  }
  void TearDown() override {
    // The property belongs to the whole JVM, so a "false" left behind would reach later tests; the
    // decoding test below sets no answer itself. This has to run while the JNI env is still in
    // use, before the base class tears down.
    setProbeAnswer(true);
    e->DeleteLocalRef(probe);
    jvm::JvmTest::TearDown();
  }
  void setProbeAnswer(bool yes) {
    jclass system = jvm::findClass(e, "java/lang/System");
    jmethodID set =
        e->GetStaticMethodID(system, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    jstring key = e->NewStringUTF("vantri.mediacodec.probe");
    jstring value = e->NewStringUTF(yes ? "true" : "false");
    jobject old = e->CallStaticObjectMethod(system, set, key, value);
    jvm::expectNoException(e, "System.setProperty");
    // setProperty returns the previous value, or null when the key had none.
    if (old != nullptr) e->DeleteLocalRef(old);
    e->DeleteLocalRef(key);
    e->DeleteLocalRef(value);
    e->DeleteLocalRef(system);
  }
  std::string decoderFor(const std::string& path, int chain) {
    jstring jpath = e->NewStringUTF(path.c_str());
    auto r = static_cast<jstring>(e->CallStaticObjectMethod(
        probe, e->GetStaticMethodID(probe, "audioDecoderFor", "(Ljava/lang/String;I)Ljava/lang/String;"), jpath,
        chain));
    jvm::expectNoException(e, "audioDecoderFor");
    std::string out = jvm::toStdString(e, r);
    e->DeleteLocalRef(r);
    e->DeleteLocalRef(jpath);
    return out;
  }
  // The result tells whether the switch was accepted, not its new state: the table expects true
  // for turning it off as well as on.
  bool mpegAudio(bool on) {
    jboolean r = e->CallStaticBooleanMethod(probe, e->GetStaticMethodID(probe, "mediaMpegAudio", "(Z)Z"), on);
    jvm::expectNoException(e, "mediaMpegAudio");
    return r == JNI_TRUE;
  }
  JNIEnv* e = nullptr;
  jclass probe = nullptr;
};

TEST_F(AudioDecoderFactoryTest, TableOfHostAnswersAndFormats) {
  std::string mp3 = mediaFixture("tone.mp3"), m4a = mediaFixture("tone.m4a");
  const struct {
    bool answer;
    const char* what;
    std::string path;
    // Picks the source of the record: 0 is the platform demuxer, 1 the own MP3 demuxer, 2 a record
    // of format 0 that needs no file.
    int chain;
    bool mpegTracks;
    // Decoder name, a colon and the format number; "null" stands for no decoder.
    const char* expected;
  } cases[] = {
      // Format 5 from the own MP3 demuxer: always the own decoder.
      {true, "5 own", mp3, 1, false, "mp3:5"},
      {false, "5 own", mp3, 1, false, "mp3:5"},
      // Format 14 from the platform demuxer (the stand-in's MPEG audio switched on).
      {true, "14 platform", mp3, 0, true, "android:14"},
      {false, "14 platform", mp3, 0, true, "null:14"},
      // Format 0: rejected before the host is asked.
      {true, "0", "", 2, false, "null:0"},
      {false, "0", "", 2, false, "null:0"},
      // AAC from the platform demuxer.
      {true, "15 platform", m4a, 0, false, "android:15"},
      {false, "15 platform", m4a, 0, false, "null:15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.answer ? " probe true" : " probe false"));
    setProbeAnswer(c.answer);
    ASSERT_TRUE(mpegAudio(c.mpegTracks));
    // Cleared for each case, since an error logged by an earlier rejected row would otherwise
    // satisfy the checks below.
    LogRecord::clear();
    EXPECT_EQ(decoderFor(c.path, c.chain), c.expected);
    // Compares the first five characters, so "null:14" is a rejection and "android:14" is not. The
    // error line must appear exactly for the rejected rows.
    bool rejected = std::string(c.expected).compare(0, 5, "null:") == 0;
    EXPECT_EQ(LogRecord::contains(ANDROID_LOG_ERROR, "rt_audio_decoder_android", "unsupported audio codec format"),
              rejected);
    // Only format 0 earns this extra warning; a format refused by the probe logs just the error.
    EXPECT_EQ(LogRecord::contains(ANDROID_LOG_WARN, "rt_audio_decoder_android", "unsupported audio format: 0"),
              c.chain == 2);
  }
  mpegAudio(false);
}

TEST_F(AudioDecoderFactoryTest, ThePlatformChainDecodesWithTheFactorysDecoder) {
  for (const char* name : {"tone.m4a", "tone.ogg", "tone.flac", "tone.wav"}) {
    SCOPED_TRACE(name);
    // NewStringUTF copies the characters, so the temporary path string may die at the end of this
    // statement.
    jstring jpath = e->NewStringUTF(mediaFixture(name).c_str());
    jlong n = e->CallStaticLongMethod(
        probe, e->GetStaticMethodID(probe, "platformDecodeLength", "(Ljava/lang/String;)J"), jpath);
    jvm::expectNoException(e, "platformDecodeLength");
    e->DeleteLocalRef(jpath);
    // A floor rather than an exact length, because lossy formats can add or trim samples at the
    // ends.
    EXPECT_GT(n, 80000) << "about a second of 16-bit stereo";
  }
}

}  // namespace
