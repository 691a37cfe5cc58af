/*
 * Splits header text at newlines and each line at its first separator, filling the caller's map
 * and extensions string without clearing either.
 */
#include "network/WebSocketHeaderText.h"

namespace {

constexpr const char* kSeparator = ": ";
constexpr size_t kSeparatorLength = 2;
constexpr const char* kExtensions = "Sec-WebSocket-Extensions";

void addLine(const std::string& line, std::unordered_map<std::string, std::string>* headers, std::string* extensions) {
  size_t colon = line.find(kSeparator);
  if (colon == std::string::npos) return;
  std::string name = line.substr(0, colon);
  size_t start = colon + kSeparatorLength;
  size_t next = line.find(kSeparator, start);
  // For "A: b: c" colon is 1, start 3 and next 4, so the value is the one character "b".
  std::string value = line.substr(start, next == std::string::npos ? std::string::npos : next - start);
  if (name == kExtensions) *extensions = value;
  headers->emplace(std::move(name), std::move(value));
}

}  // namespace

void webSocketParseHeaderText(const std::string& text, std::unordered_map<std::string, std::string>* headers,
                              std::string* extensions) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the text's end; start then becomes size + 1 and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    addLine(text.substr(start, end - start), headers, extensions);
    start = end + 1;
  }
}
