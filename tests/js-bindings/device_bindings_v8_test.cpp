// The device bindings inside a real game without a host (no JVM): every host call is refused as
// the native wrappers refuse it, the held `localStorage` object lives and dies with its engine,
// the game thread's handlers decode answers, run host scripts and hand keyboard events on, with
// payloads of the test's own, and each module's handler logs the kinds it does not know under
// its tag and answers as the module table says.
#include <android/log.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "android/CustomCommand.h"
#include "runtime/game_fixture.h"
#include "runtime/game_probe.h"
#include "runtime/message/MessageDispatcher.h"
#include "runtime/message/MessageIds.h"
#include "vantri/platform/log_record.h"

namespace probe = vantri::game_probe;
using vantri::platform::LogRecord;
using vantri_test::GameFixture;

namespace {

// What the test's payloads saw, from the game thread.
std::mutex g_seenMutex;
std::vector<std::string> g_seen;
void see(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_seenMutex);
  g_seen.push_back(line);
}
std::vector<std::string> seen() {
  std::lock_guard<std::mutex> lock(g_seenMutex);
  return g_seen;
}

// An answer over maps of the test's values (a key of another kind reads as the default).
class MapResponse final : public CustomCommandResponse {
 public:
  MapResponse(bool success, std::string message, int32_t number) : CustomCommandResponse(success, message, number) {}
  std::map<std::string, int32_t> ints;
  std::map<std::string, std::string> strings;
  std::map<std::string, double> doubles;
  std::map<std::string, std::vector<int16_t>> shorts;
  std::map<std::string, std::vector<float>> floats;
  std::map<std::string, std::vector<std::string>> stringArrays;
  std::map<std::string, std::vector<bool>> booleanArrays;

  void attach() override { see("attach"); }
  int32_t getInt(const std::string& k) override { return find(ints, k); }
  std::string getString(const std::string& k) override { return find(strings, k); }
  int64_t getLong(const std::string& k) override { return static_cast<int64_t>(find(doubles, k)); }
  double getDouble(const std::string& k) override { return find(doubles, k); }
  bool getBoolean(const std::string& k) override { return find(doubles, k) != 0; }
  std::vector<int8_t> getByteArray(const std::string&) override { return {1, -1}; }
  std::vector<int16_t> getShortArray(const std::string& k) override { return find(shorts, k); }
  std::vector<int32_t> getIntArray(const std::string&) override { return {}; }
  std::vector<float> getFloatArray(const std::string& k) override { return find(floats, k); }
  std::vector<double> getDoubleArray(const std::string&) override { return {0.25}; }
  std::vector<std::string> getStringArray(const std::string& k) override { return find(stringArrays, k); }
  std::vector<bool> getBooleanArray(const std::string& k) override { return find(booleanArrays, k); }

 private:
  template <typename M>
  static typename M::mapped_type find(const M& m, const std::string& k) {
    auto it = m.find(k);
    return it != m.end() ? it->second : typename M::mapped_type();
  }
};

// A host script that reports its puts and, when it is destroyed, its outcome.
class SeenRunScript final : public RunScript {
 public:
  explicit SeenRunScript(std::string script) : RunScript(std::move(script)) {}
  ~SeenRunScript() override { see("outcome " + std::to_string(success) + " " + type + " " + error); }
  void attach() override {}
  void complete(GameSystem*) override { see("complete"); }
  bool putDouble(const std::string& k, double v) override { return put(k, std::to_string(v)); }
  bool putString(const std::string& k, const std::string& v) override { return put(k, v); }
  bool putBoolean(const std::string& k, bool v) override { return put(k, v ? "true" : "false"); }

 private:
  bool put(const std::string& k, const std::string& v) {
    see("put " + k + " " + v);
    return true;
  }
};

const char* kGame =
    "var rt = loadRuntime(), answers = [], keys = [];"
    "function show(v) {"
    "  if (ArrayBuffer.isView(v)) return v.constructor.name + '[' + Array.prototype.join.call(v, ',') + ']';"
    "  if (Array.isArray(v)) return '[' + v.map(show).join(',') + ']';"
    "  return typeof v === 'string' ? JSON.stringify(v) : String(v);"
    "}"
    "rt._onCallCustomCommandComplete = function () {"
    "  answers.push(Array.prototype.map.call(arguments, show).join(' ')); };"
    "rt._onKeyboardCallBack = function (kind, text) { keys.push(kind + ':' + text); };";

class DeviceBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::install();
    LogRecord::clear();
    {
      std::lock_guard<std::mutex> lock(g_seenMutex);
      g_seen.clear();
    }
    f.write("pkg/game.js", kGame);
    f.makeGame();
    ASSERT_TRUE(f.game->changeState(GameSystem::RUNNING));
  }
  std::string eval(const std::string& expr) { return probe::ask(f.game.get(), probe::kEval, expr); }
  void post(uint16_t what, uint16_t arg1, std::unique_ptr<Message::Object> obj, std::string text = "") {
    Message msg(what, arg1);
    msg.obj = std::move(obj);
    msg.str = std::move(text);
    f.game->postMessage(1, std::move(msg));
  }
  GameFixture f;
};

TEST_F(DeviceBindingsTest, LocalStorageWithoutAHostRefusesEverything) {
  EXPECT_EQ(eval("localStorage === localStorage && localStorage instanceof LocalStorage"), "true");
  EXPECT_EQ(eval("[localStorage.setItem('a', 1), localStorage.getItem('a'), localStorage.key(0), localStorage.length,"
                 " localStorage.currentSize, localStorage.limitSize, localStorage.removeItem('a'),"
                 " localStorage.clear()].map(String).join()"),
            "undefined,null,null,0,0,0,undefined,undefined");
  EXPECT_EQ(eval("(function () { try { new LocalStorage(); } catch (e) { return e; } })()"), "Illegal Constructor");
  EXPECT_EQ(eval("held = localStorage, localStorage = 1, localStorage = 2, localStorage !== held"), "true");
  EXPECT_EQ(eval("mine = {}, localStorage = 0, localStorage = mine, localStorage === mine"), "true");
  // The engine's clean-up releases the held object (the leak checker of sanitised runs agrees).
  ASSERT_TRUE(f.game->changeState(GameSystem::UNAVAILABLE));
}

TEST_F(DeviceBindingsTest, CommandsWithoutAHostMakeNoBundle) {
  EXPECT_EQ(eval("String(rt._callCustomCommand(1, ['long'], [0, 1]))"), "undefined");
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "rt_custom_command_android", "call custom command create Bundle fail"));
  EXPECT_TRUE(
      LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to execute 'callCustomCommand': Out of memory."));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "Failed to invoke _call_custom_command"));
}

TEST_F(DeviceBindingsTest, AnswersAreDecodedInIndexOrder) {
  auto typed = std::make_unique<MapResponse>(true, "", 4);
  typed->ints["argc"] = 7;
  const char* types[] = {"long", "string", "Int16Array", "Float32Array", "[string]", "[boolean]", "null"};
  for (int i = 0; i < 7; ++i) typed->strings["type" + std::to_string(i)] = types[i];
  typed->doubles["0"] = -12;
  typed->strings["1"] = "text";
  typed->shorts["2"] = {3, -4};
  typed->floats["3"] = {0.5f};
  typed->stringArrays["4"] = {"a", ""};
  typed->booleanArrays["5"] = {true, false};
  post(message_id::kCustomCommand, 0, std::move(typed));
  auto negative = std::make_unique<MapResponse>(true, "count below zero", 5);
  negative->ints["argc"] = -1;
  post(message_id::kCustomCommand, 0, std::move(negative));
  auto unknown = std::make_unique<MapResponse>(true, "", 6);
  unknown->ints["argc"] = 2;
  unknown->strings["type0"] = "double";
  unknown->strings["type1"] = "[number]";
  post(message_id::kCustomCommand, 0, std::move(unknown));
  post(message_id::kCustomCommand, 0, std::make_unique<MapResponse>(false, "refused", 7));
  EXPECT_EQ(eval("answers.join(' | ')"),
            "4 true -12 \"text\" Int16Array[3,-4] Float32Array[0.5] [\"a\",\"\"] [true,false] null | "
            "5 false \"count below zero\" | 6 false \"call custom command unsupported type:[number]\" | "
            "7 false \"refused\"");
}

TEST_F(DeviceBindingsTest, HostScriptsRunOnTheGameThreadAndGoBackToTheGameSystem) {
  eval("counter = 1");
  post(message_id::kCustomCommand, 1, std::make_unique<SeenRunScript>("counter + 0.5"));
  post(message_id::kCustomCommand, 1, std::make_unique<SeenRunScript>("'a' + counter"));
  post(message_id::kCustomCommand, 1, std::make_unique<SeenRunScript>("counter === 1"));
  post(message_id::kCustomCommand, 1, std::make_unique<SeenRunScript>("[counter]"));
  post(message_id::kCustomCommand, 1, std::make_unique<SeenRunScript>("throw counter"));
  eval("0");
  ASSERT_TRUE(f.pumpUntil([&] { return seen().size() >= 8; }));
  std::vector<std::string> puts, outcomes;  // puts on the game thread, outcomes on this one
  for (const std::string& line : seen()) (line.rfind("put", 0) == 0 ? puts : outcomes).push_back(line);
  EXPECT_EQ(puts, (std::vector<std::string>{"put value 1.500000", "put value a1", "put value true"}));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"outcome 1 number ", "outcome 1 string ", "outcome 1 boolean ",
                                                "outcome 1 unsupport ", "outcome 0  script engine run script error"}));
  EXPECT_EQ(std::count(f.game->received.begin(), f.game->received.end(), message_id::kCustomCommand), 5);
}

TEST_F(DeviceBindingsTest, KeyboardChecksRunAndHostEventsArriveWithoutAHost) {
  EXPECT_EQ(eval("String(rt._show_keyboard({defaultValue: '', maxLength: 1, multiple: false, confirmHold: false,"
                 " confirmType: 'done', inputType: 5}))"),
            "undefined");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "jswrapper", "inputType is invalid!"));
  EXPECT_EQ(eval("order = [], rt._onUpdateKeyboard = function (ok) { order.push(ok); }, rt._updateKeyboard('x'),"
                 " order.join()"),
            "true");
  post(message_id::kKeyboard, 0, nullptr, "a");
  post(message_id::kKeyboard, 2, nullptr, "ab");
  post(message_id::kKeyboard, 1, nullptr, "ab");
  post(message_id::kKeyboard, 3, nullptr, "lost");
  EXPECT_EQ(eval("keys.join()"), "input:a,confirm:ab,complete:ab");
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, "rt_jsb_keyboard", "case 3 not exist"));
  EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message: 6010"));
}

TEST_F(DeviceBindingsTest, UnknownKindsAreLoggedUnderTheModulesTagAndAnsweredAsItsRowSays) {
  struct Row {
    uint16_t id;
    const char* tag;
    bool taken;  // the handler's answer: false lets the runtime report the message as unhandled
  };
  const Row rows[] = {
      {message_id::kAccelerometer, "rt_jsb_accelerometer", false},
      {message_id::kAppLevelEvent, "rt_jsb_app_level_event", false},
      {message_id::kClipboard, "rt_jsb_clipboard", true},
      {message_id::kCompass, "rt_jsb_compass", false},
      {message_id::kDeviceOrientation, "rt_orientation", true},
      {message_id::kLocation, "rt_jsb_location", false},
      {message_id::kNetworkState, "rt_jsb_network", true},
      {message_id::kPermission, "rt_jsb_permission", false},
      {message_id::kScreen, "rt_jsb_screen", false},
      {message_id::kVibrate, "rt_jsb_vibrate", false},
  };
  for (const Row& r : rows) {
    LogRecord::clear();
    post(r.id, 9, nullptr);
    eval("0");  // behind the message
    char unhandled[64];
    snprintf(unhandled, sizeof unhandled, "Runtime receive unhandled message: %04x", r.id);
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_ERROR, r.tag, "case 9 not exist")) << r.tag;
    EXPECT_EQ(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", unhandled), !r.taken) << r.tag;
  }
  // A known kind whose callback the runtime object lacks is taken without a word.
  LogRecord::clear();
  for (const Row& r : rows) post(r.id, 0, nullptr, "");
  eval("0");
  EXPECT_FALSE(LogRecord::contains(ANDROID_LOG_WARN, "rt_vm", "Runtime receive unhandled message"));
  // The engine's clean-up takes every handler away.
  ASSERT_TRUE(f.game->changeState(GameSystem::UNAVAILABLE));
  for (const Row& r : rows) {
    Message m(r.id, 0);
    EXPECT_FALSE(f.game->runtime()->dispatcher().dispatch(r.id, m)) << r.tag;
  }
}

TEST_F(DeviceBindingsTest, DeviceCallsWithoutAnAndroidGameSystemAreRefused) {
  const char* calls[] = {"rt._getLocation({})",        "rt._authorizePermission('s')", "rt._getScreenBrightness()",
                         "rt._startAccelerometer({})", "rt._startCompass()",           "rt._getDeviceOrientationSync()",
                         "rt._setClipboardData('x')",  "rt._getNetworkType()",         "rt._vibrateShort()"};
  for (const char* call : calls) {
    LogRecord::clear();
    EXPECT_EQ(eval(std::string("String(") + call + ")"), "undefined") << call;
    EXPECT_TRUE(LogRecord::contains(ANDROID_LOG_WARN, "rt_device_module", "refused: no game system")) << call;
  }
  EXPECT_EQ(eval("typeof performance.now() + ' ' + typeof rt._getBatteryInfo"), "number function");
}

}  // namespace
