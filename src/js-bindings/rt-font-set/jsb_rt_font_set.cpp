/*
 * Binds loadFont and _getTextLineHeight to the runtime object and creates the font set they share.
 * loadFont turns its arguments into a family and a path, resolves the path through the file-system
 * manager, looks the file up in the bundles and hands its full path to the font set. The
 * line-height call measures with the same set, which both reach through the runtime's fontSet
 * field. Registration sets that field, and with no font set loadFont returns undefined and the
 * height stays -1.
 */
#include "js-bindings/rt-font-set/jsb_rt_font_set.h"

#include <regex>

#include "canvas/RuntimeFontSet.h"
#include "filesystem/FileSystemManager.h"
#include "filesystem/fsm_virtual_path.h"
#include "runtime/game/RuntimeGame.h"
#include "runtime/vm/JSVM.h"
#include "scripting/js-bindings/jswrapper/v8/SeApi.h"

namespace {

constexpr const char* kArgCount = "Failed to execute '%s': Least %d arguments required, but only %d present.";
constexpr const char* kArgType = "Failed to execute '%s': Value '%s' is not of type '%s'.";

// url('path'): the text inside the single quotes without the spaces around it.
const std::regex& urlPattern() {
  // The lazy group leaves trailing spaces to the \s* after it, so url( ' fonts/a.ttf ' ) yields
  // fonts/a.ttf. Double quotes do not match. The static is compiled once, on first use.
  static const std::regex pattern(R"(url\(\s*'\s*(.*?)\s*'\s*\))", std::regex::ECMAScript);
  return pattern;
}

bool _jsb_load_font(se::State& s) {
  const auto& args = s.args();
  int argc = static_cast<int>(args.size());
  SE_PRECONDITION2(argc >= 1, false, kArgCount, "loadFont", 1, argc);
  SE_PRECONDITION2(args[0].isString(), false, kArgType, "loadFont", "path or fontFamily", "String");
  std::string family;
  std::string path;
  // With one argument the text is taken as a plain path, with no url('...') parsing, and the
  // family comes from the file name.
  if (argc == 1) {
    path = args[0].toString();
    family = _font_family_of_path(path);
  } else {
    family = args[0].toString();
    SE_PRECONDITION2(args[1].isString(), false, kArgType, "loadFont", "path", "String");
    path = args[1].toString();
    std::smatch match;
    // The pattern may match anywhere in the text; text without a match is kept as a plain path.
    // str() copies the group before path is overwritten, which matters because match points into
    // path.
    if (std::regex_search(path, match, urlPattern())) path = match[1].str();
  }
  SE_PRECONDITION2(!path.empty() && !family.empty(), false, "path or fontFamily is empty");

  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  FileSystemManager* fsm = rt != nullptr ? rt->fsm : nullptr;
  // A missing runtime or manager starts out as an error, so the check below returns before fsm and
  // rt are dereferenced.
  int error = fsm != nullptr ? 0 : FileSystemManager::FSM_ERROR_NOT_FOUND;
  Path resolved = fsm != nullptr ? _get_read_path(path, *fsm, &error) : Path();
  SE_PRECONDITION2(error == 0, false, "Failed to execute '%s': %s", "fontPath",
                   FileSystemManager::GetErrorMessage(error).c_str());
  AssetsBundleList::Entry* entry = fsm->find(resolved);
  SE_PRECONDITION2(entry != nullptr && entry->stat.kind != AssetsStat::KIND_NONE, false, "font file is not exist");
  std::string fullPath = (entry->bundle->rootWithSubRoot() / entry->pathInBundle).str();
  if (rt->fontSet != nullptr && rt->fontSet->loadTypeface(family, fullPath)) s.returnValue().setString(family);
  return true;
}
SE_BIND_FUNC(_jsb_load_font)

bool _jsb_get_text_line_height(se::State& s) {
  const auto& args = s.args();
  int argc = static_cast<int>(args.size());
  SE_PRECONDITION2(argc >= 5, false, kArgCount, "getTextLineHeight", 5, argc);
  static const char* const kNames[] = {"style", "weight", "size", "family", "content"};
  for (int i = 0; i < 5; ++i) {
    // Index 2 is size, the one numeric argument; the other four must be strings.
    bool number = i == 2;
    SE_PRECONDITION2(number ? args[i].isNumber() : args[i].isString(), false, kArgType, "getTextLineHeight", kNames[i],
                     number ? "number" : "String");
  }
  std::string family = args[3].toString();
  std::string content = args[4].toString();
  // -1 is what the script gets when family or content is empty or there is no font set.
  float height = -1.0f;
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(s.engine());
  if (!family.empty() && !content.empty() && rt != nullptr && rt->fontSet != nullptr) {
    height = rt->fontSet->getTextLineHeight(args[0].toString(), args[1].toString(), family, content,
                                            static_cast<float>(args[2].toNumber()));
  }
  s.returnValue().setFloat(height);
  // The cast gives null for a null runtime or one that is not a RuntimeGame, and the callback is
  // then skipped. The return value is already set, so the callback's result does not alter it.
  auto* game = dynamic_cast<RuntimeGame*>(rt);
  se::Object* runtimeObject = game != nullptr ? game->runtimeObject() : nullptr;
  se::ScriptValue fn;
  if (runtimeObject != nullptr && runtimeObject->getProperty("_OnGetTextLineHeight", &fn) && fn.isObject() &&
      fn.toObject()->isCallable()) {
    se::ValueArray heightArg;
    heightArg.emplace_back(height);
    fn.toObject()->call(heightArg, runtimeObject);
  }
  return true;
}
SE_BIND_FUNC(_jsb_get_text_line_height)

}  // namespace

std::string _font_family_of_path(const std::string& path) {
  std::string name = Path(path).filename().str();
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void jsb_rt_register_font_set(se::ScriptEngine* engine, se::Object* runtimeObject) {
  JSVM::Runtime* rt = JSVM::Runtime::fromEngine(engine);
  if (engine == nullptr || runtimeObject == nullptr || rt == nullptr) return;
  runtimeObject->defineFunction("loadFont", SE_FN(_jsb_load_font));
  runtimeObject->defineFunction("_getTextLineHeight", SE_FN(_jsb_get_text_line_height));
  RuntimeFontSet* fonts = RuntimeFontSet::create(rt);
  rt->fontSet = fonts;
  // The hook clears the field only if it still holds this set, so a set stored there later is left
  // alone; the set made here is deleted either way.
  engine->addPostCleanupHook([rt, fonts] {
    if (rt->fontSet == fonts) rt->fontSet = nullptr;
    delete fonts;
  });
}
