/*
 * Splits text into characters once and edits the resulting vector, so an index counts characters
 * and not bytes. New text enters through split(), and inserting another object copies elements
 * that were split before. The characters are joined again only in toString().
 */
#include "scripting/utils/utf8_char_vector.h"

#include "scripting/utils/convert_utf_routines.h"

Utf8CharVector::Utf8CharVector(const std::string& text) { assign(text); }

std::vector<std::string> Utf8CharVector::split(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty() || utf8_length(text.c_str()) == 0) return out;
  // utf8_length checked every sequence up to the first NUL, so each fits.
  size_t i = 0;
  while (i < text.size() && text[i] != '\0') {
    size_t n = static_cast<size_t>(utf8_sequence_length(static_cast<uint8_t>(text[i])));
    out.emplace_back(text, i, n);
    i += n;
  }
  return out;
}

// The new vector is complete before it replaces chars_, so text may even be one of this object's
// own elements.
void Utf8CharVector::assign(const std::string& text) { chars_ = split(text); }

std::string Utf8CharVector::toString() const {
  std::string s;
  for (const auto& c : chars_) s += c;
  return s;
}

bool Utf8CharVector::deleteChar(size_t index) {
  if (index >= chars_.size()) return false;
  chars_.erase(chars_.begin() + static_cast<std::ptrdiff_t>(index));
  return true;
}

bool Utf8CharVector::insert(size_t index, const std::string& text) {
  if (index > chars_.size()) return false;
  // Empty or illegal text splits into nothing: the vector stays as it was, and the call still
  // returns true.
  std::vector<std::string> add = split(text);
  chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(index), add.begin(), add.end());
  return true;
}

bool Utf8CharVector::insert(size_t index, const Utf8CharVector& other) {
  if (index > chars_.size()) return false;
  std::vector<std::string> add = other.chars_;  // a copy: other may be *this
  chars_.insert(chars_.begin() + static_cast<std::ptrdiff_t>(index), add.begin(), add.end());
  return true;
}
