#include "runtime/path/Path.h"

namespace {

bool isRootNameText(std::string_view c) { return c.size() >= 2 && c.back() == ':'; }
bool isDot(std::string_view c) { return c == "."; }
bool isDotDot(std::string_view c) { return c == ".."; }

}  // namespace

Path::Path(std::string_view text) { _scan(text, false); }

Path::Path(const char* text, size_t length) {
  if (text != nullptr && length != 0) _scan(std::string_view(text, length), false);
}

Path::Path(const char* text) {
  if (text != nullptr) _scan(std::string_view(text), false);
}

void Path::_clear() {
  _text.clear();
  _components.clear();
}

void Path::_push(std::string_view c) {
  if (_components.size() >= 3 && !_text.empty() && _text.back() != '/') _text.push_back('/');
  _components.push_back(Span{_text.size(), c.size()});
  _text.append(c.data(), c.size());
}

void Path::_dropLast() {
  _text.resize(_components.back().pos);
  _components.pop_back();
}

// The slot model. Components 0 and 1 are the slots of the root name and the root directory; an
// absent root part is an empty component, so a path that holds a name holds both slots and its
// names start at 2. A path of one component is a bare root name; an empty last name stands for a
// trailing separator. Folding happens here only: parsing, append, concat and relativeTo feed one
// component at a time, each kind of component has its rule below, and a rule looks only at N (the
// number of components), the root slots and the last one or two names.
void Path::_appendComponent(std::string_view view) {
  const std::string c(view);  // the view may point into our own text
  if (c.empty()) {
    _appendEmpty();
  } else if (c == "/") {
    _appendRootDirectory();
  } else if (isRootNameText(c) && _components.empty()) {
    _push(c);  // the root name; later, such a word is a plain name
  } else if (isDot(c)) {
    _appendDot();
  } else if (isDotDot(c)) {
    _appendDotDot();
  } else {
    _appendName(c);
  }
}

void Path::_fillRootSlots() {
  while (_components.size() < 2) _push("");
}

// An empty component: fills an empty root slot while N <= 1; at N = 2 it is a trailing separator
// only after the root directory; after a name it is one, unless that name is empty, "." or "..".
void Path::_appendEmpty() {
  const size_t n = _components.size();
  if (n <= 1) {
    _push("");
  } else if (n == 2) {
    if (component(1) == "/") _push("");
  } else {
    std::string_view last = component(n - 1);
    if (!(last.empty() || isDot(last) || isDotDot(last))) _push("");
  }
}

// The root directory, only into its own slot.
void Path::_appendRootDirectory() {
  const size_t n = _components.size();
  if (n > 1) return;
  if (n == 0) _push("");
  _push("/");
}

// ".": the first name, or in place of a trailing separator; nothing after "." or ".."; else
// pushed (finishing turns a last "." into a trailing separator).
void Path::_appendDot() {
  const size_t n = _components.size();
  if (n <= 2) {
    _fillRootSlots();
    _push(".");
    return;
  }
  std::string_view last = component(n - 1);
  if (last.empty()) {
    _dropLast();
    _push(".");
  } else if (!(isDot(last) || isDotDot(last))) {
    _push(".");
  }
}

// "..": takes away the name before it and leaves a trailing separator, never climbs above the
// root directory, and piles up at the front of a relative path.
void Path::_appendDotDot() {
  const size_t n = _components.size();
  if (n < 2) {
    _fillRootSlots();
    _push("..");
    return;
  }
  if (n == 2) {
    _push(component(1) == "/" ? "" : "..");
    return;
  }
  std::string_view last = component(n - 1);
  if (isDotDot(last)) {
    _push("..");
  } else if (n == 3) {
    // The only name goes; a relative path that had no real name keeps the "..".
    const bool noName = last.empty() || isDot(last);
    _dropLast();
    if (noName && !hasRootName() && !isAbsolute()) _push("..");
  } else if (last.empty() || isDot(last)) {
    if (isDotDot(component(n - 2))) {
      _dropLast();
      _push("..");
    } else {
      _dropLast();
      _dropLast();
      _push("");
    }
  } else {
    _dropLast();
    _push("");
  }
}

// A plain name: replaces a trailing separator or ".".
void Path::_appendName(std::string_view c) {
  const size_t n = _components.size();
  if (n >= 3) {
    std::string_view last = component(n - 1);
    if (last.empty() || isDot(last)) _dropLast();
  }
  _fillRootSlots();
  _push(c);
}

void Path::_finish() {
  if (_components.empty()) return;
  size_t n = _components.size();
  if (_components.back().len == 0) {
    if (n == 1) {
      _clear();
      return;
    }
    if (n == 2 && !hasRootName()) {
      _appendComponent(".");
    } else if (n == 3 && !hasRootName() && !isAbsolute()) {
      _clear();
      return;
    }
  }
  n = _components.size();
  if (isDot(last())) {
    bool bareDot = n == 3 && !hasRootName() && !isAbsolute();
    if (!bareDot) {
      _dropLast();
      _appendComponent("");
    }
  }
}

void Path::_scan(std::string_view text, bool forConcat) {
  if (text.empty()) {
    _finish();
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b <= 0x1F) {
      _clear();
      return;
    }
    if (b != '/') continue;
    std::string_view pending = text.substr(start, i - start);
    start = i + 1;
    if (_components.empty() && isRootNameText(pending)) {
      _appendComponent(pending);
      _appendComponent("/");
    } else if (_components.empty() && pending.empty()) {
      _appendComponent("/");
    } else if (forConcat && _components.size() == 1 && pending.empty()) {
      _appendComponent("/");
    } else {
      _appendComponent(pending);
    }
  }
  _appendComponent(text.substr(start));
  _finish();
}

Path& Path::append(const Path& otherRef) {
  const Path other = otherRef;  // may be this path
  if (other.empty()) {
    _appendComponent("");
  } else if (other.isAbsolute()) {
    _clear();
    for (size_t i = 0; i < other.componentCount(); ++i) _appendComponent(other.component(i));
  } else {
    for (size_t i = 2; i < other.componentCount(); ++i) _appendComponent(other.component(i));
  }
  _finish();
  return *this;
}

Path& Path::concat(const std::string& text) {
  if (text.empty()) return *this;
  std::string pending;
  if (!_components.empty()) {
    pending = std::string(last());
    _dropLast();
  }
  pending += text;
  _scan(pending, true);
  return *this;
}

Path Path::rootName() const {
  if (!hasRootName()) return Path();
  return Path(component(0));
}

Path Path::rootDirectory() const { return isAbsolute() ? Path("/") : Path(); }

Path Path::rootPath() const {
  std::string text;
  if (hasRootName()) text.append(component(0));
  if (isAbsolute()) text.push_back('/');
  return Path(text);
}

bool Path::_isNameAt(size_t i) const { return i >= 2 && i < _components.size(); }

Path Path::relativePath() const {
  Path r;
  if (_components.size() <= 2) return r;
  r._push("");
  r._push("");
  for (size_t i = 2; i < _components.size(); ++i) r._push(component(i));
  r._finish();
  return r;
}

Path Path::parentPath() const {
  const size_t n = _components.size();
  if (!hasRootName() && !isAbsolute() && n <= 3) return Path();
  if (n >= 3 && _components[2].len != 0) {
    Path r = *this;
    size_t cut = r._components.back().pos;
    r._components.pop_back();
    if (r._components.size() >= 3 && cut > 0 && r._text[cut - 1] == '/') --cut;
    r._text.resize(cut);
    return r;
  }
  return *this;
}

Path Path::filename() const {
  if (_components.size() < 3 || last().empty()) return Path();
  return Path(last());
}

namespace {

// Splits a non-empty file name at its extension dot; npos when there is no extension.
size_t extensionDot(std::string_view name) {
  if (name == "..") return std::string_view::npos;
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
  return dot;
}

}  // namespace

Path Path::stem() const {
  if (_components.size() < 3 || last().empty()) return Path();
  std::string_view name = last();
  size_t dot = extensionDot(name);
  return Path(dot == std::string_view::npos ? name : name.substr(0, dot));
}

Path Path::extension() const {
  if (_components.size() < 3 || last().empty()) return Path();
  std::string_view name = last();
  size_t dot = extensionDot(name);
  return dot == std::string_view::npos ? Path() : Path(name.substr(dot));
}

Path Path::relativeTo(const Path& base) const {
  std::string_view myRoot = hasRootName() ? component(0) : std::string_view();
  std::string_view baseRoot = base.hasRootName() ? base.component(0) : std::string_view();
  if (myRoot != baseRoot || isAbsolute() != base.isAbsolute()) return Path();
  if (_text == base._text) return Path(".");
  // An empty base stands for the empty root parts of this path.
  auto baseComponent = [&base](size_t k) -> std::string_view {
    return base.empty() ? std::string_view() : base.component(k);
  };
  const size_t baseCount = base.empty() ? 2 : base.componentCount();
  size_t i = 0;
  while (i < _components.size() && i < baseCount && component(i) == baseComponent(i)) ++i;
  long count = 0;
  for (size_t k = i; k < baseCount; ++k) {
    std::string_view c = baseComponent(k);
    if (isDotDot(c)) {
      --count;
    } else if (!(c.empty() || isDot(c))) {
      ++count;
    }
  }
  if (count < 0) return Path();
  if (count == 0 && (i >= _components.size() || _components[i].len == 0)) return Path(".");
  Path r;
  for (long k = 0; k < count; ++k) r._appendComponent("..");
  for (size_t k = i; k < _components.size(); ++k) r._appendComponent(component(k));
  r._finish();
  return r;
}
