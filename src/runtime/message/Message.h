// The unit of work passed between threads.
//   Message msg;
//   msg.what = message_id::kVisibility;   // runtime/message/MessageIds.h
//   msg.arg1 = 4;
//   msg.obj.reset(new MyPayload(...));   // MyPayload derives from Message::Object
//   handler->post(std::move(msg));       // msg is left empty
// A Message is move-only; moving hands over every field (payload, text, bytes) and leaves the
// source empty. The message owns its payload and deletes it when it is destroyed: right after
// delivery, when it is dropped from a queue, or when its looper is destroyed.
#ifndef VANTRI_RUNTIME_MESSAGE_MESSAGE_H
#define VANTRI_RUNTIME_MESSAGE_MESSAGE_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MessageHandler;

struct Message {
  // Polymorphic payload base; modules derive their payload records from it.
  class Object {
   public:
    virtual ~Object() = default;
  };

  Message() = default;
  explicit Message(uint16_t what, uint16_t arg1 = 0, uint32_t arg2 = 0, uint64_t arg3 = 0)
      : what(what), arg1(arg1), arg2(arg2), arg3(arg3) {}
  Message(Message&& other) noexcept
      : dueTime(other.dueTime),
        target(other.target),
        what(other.what),
        arg1(other.arg1),
        arg2(other.arg2),
        arg3(other.arg3),
        obj(std::move(other.obj)),
        str(std::move(other.str)),
        data(std::move(other.data)) {
    other.clearFields();
  }
  Message& operator=(Message&& other) noexcept;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;
  ~Message() = default;

  // Back to the empty state: every field zero, payload deleted, text and bytes cleared.
  void reset();

  uint64_t dueTime = 0;               // uv_hrtime() nanoseconds; 0 = deliver at once
  MessageHandler* target = nullptr;   // not owned; set by post/sendSync
  uint16_t what = 0;
  uint16_t arg1 = 0;
  uint32_t arg2 = 0;
  uint64_t arg3 = 0;
  std::unique_ptr<Object> obj;        // owned payload
  std::string str;
  std::vector<uint8_t> data;

 private:
  // Leaves a moved-from message empty (its payload, text and bytes are already moved away).
  void clearFields() {
    dueTime = 0;
    target = nullptr;
    what = 0;
    arg1 = 0;
    arg2 = 0;
    arg3 = 0;
    str.clear();
    data.clear();
  }
};

#endif  // VANTRI_RUNTIME_MESSAGE_MESSAGE_H
