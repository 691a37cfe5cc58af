// The system's one path type, normalised while it is built (lexically: no file-system access).
//   Path p("rt-user:/save/./a//b.json");   // reads "rt-user:/save/a/b.json"
//   p.rootName().str() == "rt-user:";  p.extension().str() == ".json";
//   Path("a") / Path("b/../c")             // reads "a/c"
// Components: [root name, root directory, names...]; the root name is a leading word of two or
// more characters ending in ':' (the mount schemes), the root directory "/" or empty, a trailing
// empty name stands for a trailing separator. Only '/' separates. A byte 0x00..0x1F anywhere
// (a NUL inside a counted text too: no file call could take it) gives the empty path. A Path owns its text; its
// components are views into it.
#ifndef VANTRI_RUNTIME_PATH_PATH_H
#define VANTRI_RUNTIME_PATH_PATH_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class Path {
 public:
  Path() = default;
  Path(std::string_view text);  // NOLINT: implicit on purpose, paths are written as text
  Path(const char* text, size_t length);
  Path(const char* text);       // NOLINT
  Path(const std::string& text) : Path(std::string_view(text)) {}  // NOLINT

  Path(const Path&) = default;
  Path(Path&&) noexcept = default;
  Path& operator=(const Path&) = default;
  Path& operator=(Path&&) noexcept = default;

  // Joins other onto this path: an absolute other replaces it, else other's names follow.
  Path& append(const Path& other);
  Path& operator/=(const Path& other) { return append(other); }
  // Appends text to the last component (no separator is inserted) and parses again.
  Path& concat(const std::string& text);

  Path rootName() const;
  Path rootDirectory() const;
  Path rootPath() const;
  Path relativePath() const;
  Path parentPath() const;
  Path filename() const;
  Path stem() const;
  Path extension() const;
  // The lexical relative path from base to this path, or empty (different roots).
  Path relativeTo(const Path& base) const;

  const char* c_str() const { return _text.c_str(); }
  const std::string& str() const { return _text; }
  bool empty() const { return _components.empty(); }
  size_t componentCount() const { return _components.size(); }
  std::string_view component(size_t i) const {
    return std::string_view(_text).substr(_components[i].pos, _components[i].len);
  }
  bool hasRootName() const { return !_components.empty() && _components[0].len != 0; }
  bool isAbsolute() const { return _components.size() >= 2 && _components[1].len != 0; }
  // The last component, or an empty view.
  std::string_view last() const { return empty() ? std::string_view() : component(_components.size() - 1); }

  // Same path: equal texts and the same number of components.
  bool operator==(const Path& other) const {
    return _text == other._text && _components.size() == other._components.size();
  }
  bool operator!=(const Path& other) const { return !(*this == other); }

 private:
  // A component as offset and length inside _text, so that copies and moves stay valid.
  struct Span {
    size_t pos;
    size_t len;
  };

  // Folds one component onto the path (the slot model is described in Path.cpp).
  void _appendComponent(std::string_view c);
  void _appendEmpty();
  void _appendRootDirectory();
  void _appendDot();
  void _appendDotDot();
  void _appendName(std::string_view c);
  void _fillRootSlots();
  void _finish();
  void _push(std::string_view c);
  void _dropLast();
  void _clear();
  // Scans text onto the current components; concat selects its variant of the rules.
  void _scan(std::string_view text, bool forConcat);
  bool _isNameAt(size_t i) const;

  std::string _text;
  std::vector<Span> _components;
};

inline Path operator/(Path a, const Path& b) { return a.append(b); }

#endif  // VANTRI_RUNTIME_PATH_PATH_H
