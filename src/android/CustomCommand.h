// The payloads of custom commands and host-run scripts (message_id::kCustomCommand), between
// the game thread and the main thread's game system. Values travel in one key layout: "argc"
// the count n, the value i under the key "i" (absent for the type "null") and its type name
// under "type" + i.
//   std::unique_ptr<CustomCommandRequest> r = CustomCommandJNI::newRequest(5);  // game thread
//   r->putInt("argc", 1);  r->putLong("0", 12);  r->putString("type0", "long");
//   Message m(message_id::kCustomCommand, 1);  m.obj = std::move(r);  gs->postMessage(0, ...);
//   // main thread: static_cast<CustomCommandRequest*>(m.obj.get())->send(gs);
// A payload is owned by the message that carries it; each platform derives its own.
#ifndef VANTRI_ANDROID_CUSTOM_COMMAND_H
#define VANTRI_ANDROID_CUSTOM_COMMAND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/message/Message.h"

class GameSystem;

// A command of the game for the host. Every put answers false when it could not be made; the
// caller then drops the whole request.
class CustomCommandRequest : public Message::Object {
 public:
  explicit CustomCommandRequest(int32_t number) : _number(number) {}
  int32_t number() const { return _number; }

  // Hands the request to the host (main thread).
  virtual void send(GameSystem* gs) = 0;
  virtual bool putInt(const std::string& key, int32_t value) = 0;
  virtual bool putLong(const std::string& key, int64_t value) = 0;
  virtual bool putDouble(const std::string& key, double value) = 0;
  virtual bool putString(const std::string& key, const std::string& value) = 0;
  virtual bool putBoolean(const std::string& key, bool value) = 0;
  virtual bool putByteArray(const std::string& key, const int8_t* items, size_t count) = 0;
  virtual bool putShortArray(const std::string& key, const int16_t* items, size_t count) = 0;
  virtual bool putIntArray(const std::string& key, const int32_t* items, size_t count) = 0;
  virtual bool putFloatArray(const std::string& key, const float* items, size_t count) = 0;
  virtual bool putDoubleArray(const std::string& key, const double* items, size_t count) = 0;
  virtual bool putStringArray(const std::string& key, const std::vector<std::string>& items) = 0;
  virtual bool putBooleanArray(const std::string& key, const std::vector<bool>& items) = 0;

 private:
  int32_t _number;
};

// The host's answer to a command, read on the game thread after attach().
class CustomCommandResponse : public Message::Object {
 public:
  CustomCommandResponse(bool success, std::string message, int32_t number)
      : success(success), message(std::move(message)), number(number) {}

  // Binds the reads to the calling thread.
  virtual void attach() = 0;
  virtual int32_t getInt(const std::string& key) = 0;
  virtual std::string getString(const std::string& key) = 0;
  virtual int64_t getLong(const std::string& key) = 0;
  virtual double getDouble(const std::string& key) = 0;
  virtual bool getBoolean(const std::string& key) = 0;
  virtual std::vector<int8_t> getByteArray(const std::string& key) = 0;
  virtual std::vector<int16_t> getShortArray(const std::string& key) = 0;
  virtual std::vector<int32_t> getIntArray(const std::string& key) = 0;
  virtual std::vector<float> getFloatArray(const std::string& key) = 0;
  virtual std::vector<double> getDoubleArray(const std::string& key) = 0;
  virtual std::vector<std::string> getStringArray(const std::string& key) = 0;
  virtual std::vector<bool> getBooleanArray(const std::string& key) = 0;

  const bool success;
  const std::string message;
  const int32_t number;
};

// A script the host asks the game thread to run, and its outcome for the host.
class RunScript : public Message::Object {
 public:
  explicit RunScript(std::string script) : script(std::move(script)) {}

  // Binds the puts to the calling thread.
  virtual void attach() = 0;
  // Reports the outcome to the host (main thread).
  virtual void complete(GameSystem* gs) = 0;
  virtual bool putDouble(const std::string& key, double value) = 0;
  virtual bool putString(const std::string& key, const std::string& value) = 0;
  virtual bool putBoolean(const std::string& key, bool value) = 0;

  bool success = false;
  std::string type;   // "string", "boolean", "number", "null", "unsupport"; empty until run
  std::string error;  // empty on success
  const std::string script;
};

#endif  // VANTRI_ANDROID_CUSTOM_COMMAND_H
