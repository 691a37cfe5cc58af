/*
 * Moves messages field by field, leaving the source empty.
 */
#include "runtime/message/Message.h"

#include <utility>

Message& Message::operator=(Message&& other) noexcept {
  // Without this return, a self-move would reach clearFields and wipe the message.
  if (this == &other) return *this;
  dueTime = other.dueTime;
  target = other.target;
  what = other.what;
  arg1 = other.arg1;
  arg2 = other.arg2;
  arg3 = other.arg3;
  obj = std::move(other.obj);
  str = std::move(other.str);
  data = std::move(other.data);
  other.clearFields();
  return *this;
}

void Message::reset() {
  Message empty;
  *this = std::move(empty);
}
