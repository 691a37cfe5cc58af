#include "graphics/WebGLShaderCost.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Every count saturates just above the limit: past it the exact figure no longer matters.
constexpr uint64_t kCap = kWebGLShaderTokenLimit + 1;
// Token visits and form steps a measurement may take (a source within the limits needs far
// fewer: each macro body is measured once per definition).
constexpr uint64_t kWorkLimit = 16 * kWebGLShaderTokenLimit;

uint64_t add(uint64_t a, uint64_t b) {
  return std::min(kCap, a + b);  // both at most kCap: no wrap
}
uint64_t mul(uint64_t a, uint64_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kCap / b ? kCap : std::min(kCap, a * b);
}

enum class Kind : uint8_t { Identifier, Other, Newline };

struct Token {
  uint32_t begin;
  uint32_t length;
  Kind kind;
};

bool identifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool identifierPart(char c) {
  return identifierStart(c) || (c >= '0' && c <= '9');
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}

// The source with line splices taken out and each comment made one space, as the
// preprocessor's first phases leave it.
std::string phases(const char* source, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    const char c = source[i];
    if (c == '\\' && i + 1 < length && source[i + 1] == '\n') {
      i += 2;
    } else if (c == '\\' && i + 2 < length && source[i + 1] == '\r' && source[i + 2] == '\n') {
      i += 3;
    } else if (c == '/' && i + 1 < length && source[i + 1] == '/') {
      while (i < length && source[i] != '\n') ++i;
      out.push_back(' ');
    } else if (c == '/' && i + 1 < length && source[i + 1] == '*') {
      i += 2;
      while (i < length && !(source[i] == '*' && i + 1 < length && source[i + 1] == '/')) ++i;
      i = std::min(length, i + 2);
      out.push_back(' ');
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

std::vector<Token> tokenize(const std::string& text) {
  std::vector<Token> tokens;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const char c = text[i];
    const size_t start = i;
    if (c == '\n') {
      tokens.push_back({static_cast<uint32_t>(i++), 1, Kind::Newline});
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
      ++i;
    } else if (identifierStart(c)) {
      while (i < n && identifierPart(text[i])) ++i;
      tokens.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(i - start), Kind::Identifier});
    } else if (digit(c) || (c == '.' && i + 1 < n && digit(text[i + 1]))) {
      // A preprocessing number: digits, letters, dots and an exponent's sign.
      ++i;
      while (i < n && (identifierPart(text[i]) || text[i] == '.' ||
                       ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E')))) {
        ++i;
      }
      tokens.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(i - start), Kind::Other});
    } else {
      tokens.push_back({static_cast<uint32_t>(i++), 1, Kind::Other});
    }
  }
  return tokens;
}

struct Macro {
  bool function = false;
  std::vector<std::string_view> params;
  size_t bodyBegin = 0;  // token range of the body
  size_t bodyEnd = 0;
};

// The size of a token sequence inside a function-like macro's body: a constant and, per
// parameter, how many times the argument's size counts. Outside any macro only the constant.
using Form = std::vector<uint64_t>;

enum class Invocation { Counted, NotOne, Refused };

class Counter {
 public:
  Counter(const std::string& text, const std::vector<Token>& tokens) : _text(text), _tokens(tokens) {}

  WebGLShaderCost run() {
    WebGLShaderCost cost;
    size_t i = 0;
    const size_t n = _tokens.size();
    while (i < n && cost.ok) {
      if (isChar(i, '#')) {
        const size_t end = lineEnd(i);
        directive(i + 1, end, &cost);
        i = end;
        continue;
      }
      // Text runs up to the next directive, lines and all (an invocation may span lines).
      size_t end = i;
      while (end < n && !(isChar(end, '#') && (end == 0 || _tokens[end - 1].kind == Kind::Newline))) {
        end = lineEnd(end) + (lineEnd(end) < n ? 1 : 0);
      }
      count(i, end, &cost);
      i = end;
    }
    return cost;
  }

 private:
  std::string_view view(size_t i) const { return std::string_view(_text).substr(_tokens[i].begin, _tokens[i].length); }
  bool isChar(size_t i, char c) const {
    return i < _tokens.size() && _tokens[i].kind == Kind::Other && _tokens[i].length == 1 &&
           _text[_tokens[i].begin] == c;
  }
  // The index of the line feed that ends the line of token i (or the end).
  size_t lineEnd(size_t i) const {
    while (i < _tokens.size() && _tokens[i].kind != Kind::Newline) ++i;
    return i;
  }
  size_t skipNewlines(size_t i, size_t end) const {
    while (i < end && _tokens[i].kind == Kind::Newline) ++i;
    return i;
  }
  const Macro* find(std::string_view name) const {
    auto it = _macros.find(name);
    return it != _macros.end() ? &it->second : nullptr;
  }

  bool refuse(WebGLShaderCost* cost, const std::string& reason) {
    cost->ok = false;
    cost->reason = reason;
    return false;
  }

  // Adds what [a, b) comes to at the top level.
  void count(size_t a, size_t b, WebGLShaderCost* cost) {
    Form form(1, 0);
    if (!eval(a, b, nullptr, 0, &form, cost)) return;
    cost->tokens = add(cost->tokens, form[0]);
    if (cost->tokens > kWebGLShaderTokenLimit) {
      refuse(cost, "the shader comes to more than " + std::to_string(kWebGLShaderTokenLimit) +
                       " tokens once its macros are expanded");
    }
  }

  // A directive line [a, b) after its '#'.
  void directive(size_t a, size_t b, WebGLShaderCost* cost) {
    if (a >= b || _tokens[a].kind != Kind::Identifier) return;
    const std::string_view name = view(a);
    if (name == "define" && a + 1 < b && _tokens[a + 1].kind == Kind::Identifier) {
      define(a + 1, b);
    } else if (name == "undef" && a + 1 < b && _tokens[a + 1].kind == Kind::Identifier) {
      _macros.erase(view(a + 1));
      _forms.clear();
    } else if (name == "if" || name == "elif") {
      count(a + 1, b, cost);  // the preprocessor expands the condition
    }
  }

  void define(size_t at, size_t end) {
    Macro m;
    size_t body = at + 1;
    const Token& name = _tokens[at];
    // A function-like macro has its '(' right after the name.
    if (isChar(body, '(') && _tokens[body].begin == name.begin + name.length) {
      m.function = true;
      size_t i = body + 1;
      while (i < end && !isChar(i, ')')) {
        if (_tokens[i].kind == Kind::Identifier) m.params.push_back(view(i));
        ++i;
      }
      body = std::min(end, i + 1);
    }
    m.bodyBegin = body;
    m.bodyEnd = end;
    _macros[view(at)] = std::move(m);
    _forms.clear();
  }

  bool work(uint64_t steps, WebGLShaderCost* cost) {
    _work += steps;
    if (_work <= kWorkLimit) return true;
    return refuse(cost, "the shader's macros are too intricate to be measured");
  }

  static int paramIndex(const Macro* ctx, std::string_view name) {
    if (ctx == nullptr) return -1;
    for (size_t p = 0; p < ctx->params.size(); ++p) {
      if (ctx->params[p] == name) return static_cast<int>(p);
    }
    return -1;
  }

  // `out` += k * `form`.
  bool accumulate(Form* out, uint64_t k, const Form& form, WebGLShaderCost* cost) {
    if (!work(form.size(), cost)) return false;
    for (size_t j = 0; j < form.size() && j < out->size(); ++j) (*out)[j] = add((*out)[j], mul(k, form[j]));
    return true;
  }

  // The size of macro `m`'s body (parameters as coefficients), measured once per definition
  // unless it took part in a cycle (then it depends on which macros were being expanded).
  bool formOf(const Macro* m, int depth, Form* out, WebGLShaderCost* cost) {
    auto known = _forms.find(m);
    if (known != _forms.end()) {
      *out = known->second;
      return true;
    }
    if (depth > kWebGLShaderMacroDepthLimit) {
      return refuse(cost, "the shader's macros expand more than " + std::to_string(kWebGLShaderMacroDepthLimit) +
                              " deep");
    }
    Form form(m->params.size() + 1, 0);
    _active.insert(m);
    const size_t cyclesBefore = _cycles;
    const bool ok = eval(m->bodyBegin, m->bodyEnd, m->function ? m : nullptr, depth + 1, &form, cost);
    _active.erase(m);
    if (!ok) return false;
    if (_cycles == cyclesBefore) _forms.emplace(m, form);
    *out = std::move(form);
    return true;
  }

  // An object-like macro whose text ends with the name of a function-like one (through other
  // object-like ones): the invocation that the following '(' makes of it.
  const Macro* trailingFunction(const Macro* m) const {
    for (int hops = 0; m != nullptr && !m->function && hops < 64; ++hops) {
      size_t last = m->bodyEnd;
      while (last > m->bodyBegin && _tokens[last - 1].kind == Kind::Newline) --last;
      if (last == m->bodyBegin || _tokens[last - 1].kind != Kind::Identifier) return nullptr;
      m = find(view(last - 1));
    }
    return m != nullptr && m->function ? m : nullptr;
  }

  // The invocation of `g` whose '(' is token `open`, within [open, b): its size as a form of
  // `ctx`, and the index of its ')'.
  Invocation invoke(const Macro* g, size_t open, size_t b, const Macro* ctx, int depth, Form* out, size_t* close,
                    WebGLShaderCost* cost) {
    std::vector<std::pair<size_t, size_t>> args;
    int nesting = 0;
    size_t start = open + 1;
    size_t i = open + 1;
    for (; i < b; ++i) {
      if (isChar(i, '(')) {
        ++nesting;
      } else if (isChar(i, ')')) {
        if (nesting == 0) break;
        --nesting;
      } else if (isChar(i, ',') && nesting == 0) {
        args.emplace_back(start, i);
        start = i + 1;
      }
    }
    if (!work(i - open, cost)) return Invocation::Refused;
    if (i >= b) return Invocation::NotOne;  // no ')': the name is plain text
    args.emplace_back(start, i);
    if (g->params.empty() && args.size() == 1 && skipNewlines(args[0].first, args[0].second) == args[0].second) {
      args.clear();
    }
    if (args.size() != g->params.size()) return Invocation::NotOne;  // the compiler refuses it
    Form body;
    if (!formOf(g, depth, &body, cost)) return Invocation::Refused;
    (*out)[0] = add((*out)[0], body[0]);
    for (size_t p = 0; p < args.size(); ++p) {
      Form arg(out->size(), 0);
      if (!eval(args[p].first, args[p].second, ctx, depth + 1, &arg, cost) ||
          !accumulate(out, body[p + 1], arg, cost)) {
        return Invocation::Refused;
      }
    }
    *close = i;
    return Invocation::Counted;
  }

  // Adds the size of [a, b) to `out`, a form of `ctx`'s parameters.
  bool eval(size_t a, size_t b, const Macro* ctx, int depth, Form* out, WebGLShaderCost* cost) {
    if (depth > kWebGLShaderMacroDepthLimit) {
      return refuse(cost, "the shader's macros expand more than " + std::to_string(kWebGLShaderMacroDepthLimit) +
                              " deep");
    }
    for (size_t i = a; i < b; ++i) {
      if (!work(1, cost)) return false;
      const Token& t = _tokens[i];
      if (t.kind == Kind::Newline) continue;
      if (t.kind != Kind::Identifier) {
        (*out)[0] = add((*out)[0], 1);
        continue;
      }
      const std::string_view name = view(i);
      const int param = paramIndex(ctx, name);
      if (param >= 0) {
        (*out)[param + 1] = add((*out)[param + 1], 1);
        continue;
      }
      const Macro* m = find(name);
      if (m != nullptr && _active.count(m) != 0) {
        ++_cycles;  // not expanded inside itself
        m = nullptr;
      }
      if (m == nullptr) {
        (*out)[0] = add((*out)[0], 1);
        continue;
      }
      const Macro* g = m->function ? m : trailingFunction(m);
      const size_t open = skipNewlines(i + 1, b);
      if (g != nullptr && _active.count(g) == 0 && isChar(open, '(') && open < b) {
        Form invoked(out->size(), 0);
        size_t close = 0;
        const Invocation r = invoke(g, open, b, ctx, depth, &invoked, &close, cost);
        if (r == Invocation::Refused) return false;
        if (r == Invocation::Counted) {
          if (!m->function) {
            // The alias's own text, its last name being the invocation's.
            Form alias;
            if (!formOf(m, depth, &alias, cost)) return false;
            (*out)[0] = add((*out)[0], alias[0] > 0 ? alias[0] - 1 : 0);
          }
          if (!accumulate(out, 1, invoked, cost)) return false;
          i = close;
          continue;
        }
      }
      if (m->function) {
        (*out)[0] = add((*out)[0], 1);  // a function-like name without arguments is plain text
        continue;
      }
      Form body;
      if (!formOf(m, depth, &body, cost)) return false;
      (*out)[0] = add((*out)[0], body[0]);
    }
    return true;
  }

  const std::string& _text;
  const std::vector<Token>& _tokens;
  std::unordered_map<std::string_view, Macro> _macros;
  std::unordered_map<const Macro*, Form> _forms;
  std::unordered_set<const Macro*> _active;
  size_t _cycles = 0;
  uint64_t _work = 0;
};

}  // namespace

WebGLShaderCost webgl_shader_cost(const char* source, size_t length) {
  WebGLShaderCost cost;
  if (length > kWebGLShaderSourceLimit) {
    cost.ok = false;
    cost.reason = "the shader source of " + std::to_string(length) + " bytes is longer than the " +
                  std::to_string(kWebGLShaderSourceLimit) + " bytes a shader may have";
    return cost;
  }
  if (source == nullptr || length == 0) return cost;
  const std::string text = phases(source, length);
  const std::vector<Token> tokens = tokenize(text);
  return Counter(text, tokens).run();
}
