/*
 * Folds the later texts into the first one by one, searching the growing message anew each time,
 * so a "%s" brought in by one text can be filled by the next.
 */
#include "scripting/utils/console_message.h"

bool console_build_message(const std::vector<std::string>& texts, std::string* out) {
  if (texts.empty()) return false;
  std::string message = texts[0];
  for (size_t i = 1; i < texts.size(); ++i) {
    size_t p = message.find('%');
    if (p != std::string::npos && p + 1 < message.size() &&
        (message[p + 1] == 'd' || message[p + 1] == 'f' || message[p + 1] == 's')) {
      message.replace(p, 2, texts[i]);
    } else {
      message += ' ';
      message += texts[i];
    }
  }
  *out = std::move(message);
  return true;
}
