// A UTF-8 text held as one std::string per character, for editing by character index
// (the keyboard input's text).
//   Utf8CharVector v("héllo");      // length() == 5
//   v.insert(5, "!");                // appends; insert(7, ...) returns false
//   v.deleteChar(1); v.toString() == "hllo!"
// Illegal UTF-8 makes no characters. Not thread-safe; a value type.
#ifndef VANTRI_SCRIPTING_UTILS_UTF8_CHAR_VECTOR_H
#define VANTRI_SCRIPTING_UTILS_UTF8_CHAR_VECTOR_H

#include <cstddef>
#include <string>
#include <vector>

class Utf8CharVector {
 public:
  Utf8CharVector() = default;
  explicit Utf8CharVector(const std::string& text);

  // Clears, then splits legal text (up to a NUL) into characters; illegal text leaves it empty.
  void assign(const std::string& text);
  size_t length() const { return chars_.size(); }
  std::string toString() const;
  const std::vector<std::string>& chars() const { return chars_; }

  // False when index >= length().
  bool deleteChar(size_t index);
  // False (nothing inserted) when index > length(); inserts before index, at the end when equal.
  bool insert(size_t index, const std::string& text);
  bool insert(size_t index, const Utf8CharVector& other);

 private:
  static std::vector<std::string> split(const std::string& text);

  std::vector<std::string> chars_;
};

#endif  // VANTRI_SCRIPTING_UTILS_UTF8_CHAR_VECTOR_H
