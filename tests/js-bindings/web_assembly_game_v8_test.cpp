// WebAssembly in a game package: the game's engine (sandbox snippet applied, code generation
// refused) loads a module only through the runtime object's _instantiate.
#include <gtest/gtest.h>

#include "js-bindings/game_package.h"
#include "js-bindings/wasm_modules.h"

namespace {

using vantri_test::GamePackage;

TEST(WebAssemblyGameTest, GameLoadsItsModuleThroughInstantiateOnly) {
  GamePackage pkg;
  pkg.write("pkg/wasm/add.wasm", vantri_test::kImportingModule);
  pkg.write("pkg/game.js",
            "var warns = []; console = { warn: function (m) { warns.push(m); }, log: function () {} };"
            "var scriptsSee = typeof WebAssembly.instantiate + ',' + typeof WebAssembly.Module;"
            "rt._startIdle();"
            "rt._instantiate('wasm/add.wasm', { env: { f: function () { return 9; } } })"
            "  .then(function (r) { out = r.instance.exports.run(); rt._stopIdle(); },"
            "        function (e) { out = 'rejected ' + e; });"
            "rt._instantiate('wasm');");
  ASSERT_TRUE(pkg.start());
  EXPECT_EQ(pkg.eval("scriptsSee"), "undefined,undefined");
  ASSERT_TRUE(pkg.waitFor("typeof out !== 'undefined'"));
  // The module's run() adds one to what the imported f returns: 9 gives 10.
  EXPECT_EQ(pkg.eval("out"), "10");
  // The single warning comes from the last call in game.js, whose path is a folder.
  EXPECT_EQ(pkg.eval("warns.join('|')"), "Failed to execute 'WebAssembly.instantiate': not a file wasm");
  // The inner eval is the script's own and is refused; the probe's outer evaluation is not
  // affected by that.
  EXPECT_EQ(pkg.eval("(function () { try { return eval('1'); } catch (e) { return String(e); } })()"),
            "gameThirdScriptError");
}

// A core script runs before the sandbox snippet and could keep the engine's functions: the
// engine itself refuses them, while _instantiate still compiles.
TEST(WebAssemblyGameTest, EngineRefusesCompilationOutsideInstantiate) {
  GamePackage pkg;
  pkg.write("core/rt-script/_jsb-runtime.js", "var keptModule = WebAssembly.Module, keptCompile = WebAssembly.compile;");
  pkg.write("pkg/wasm/seven.wasm", vantri_test::kPlainModule);
  // The same bytes compile in the test with third scripts allowed, so a CompileError here comes
  // from the engine's refusal and not from the bytes.
  pkg.write("pkg/game.js",
            "var bytes = new Uint8Array([0,0x61,0x73,0x6d,1,0,0,0]);"
            "var sync = (function () { try { new keptModule(bytes); return 'compiled'; } catch (e) { return e.name; } })();"
            "rt._startIdle();"
            "keptCompile(bytes).then(function () { async = 'compiled'; }, function (e) { async = e.name; });"
            "rt._instantiate('wasm/seven.wasm').then(function (r) { viaRuntime = r.instance.exports.seven(); });");
  ASSERT_TRUE(pkg.start());
  EXPECT_EQ(pkg.eval("sync"), "CompileError");
  // The refused compile and the permitted load settle independently, so both globals are awaited.
  ASSERT_TRUE(pkg.waitFor("typeof async !== 'undefined' && typeof viaRuntime !== 'undefined'"));
  EXPECT_EQ(pkg.eval("async"), "CompileError");
  EXPECT_EQ(pkg.eval("viaRuntime"), "7");
}

TEST(WebAssemblyGameTest, ThirdScriptGamesKeepTheEngineOwnWebAssembly) {
  GamePackage pkg;
  // This has to be set before start(), which builds the engine from these settings.
  pkg.env.thirdScriptAllowed = true;
  pkg.write("pkg/wasm/seven.wasm", vantri_test::kPlainModule);
  pkg.write("pkg/game.js",
            "rt._startIdle();"
            "rt._instantiate('wasm/seven.wasm').then(function (r) { viaRuntime = r.instance.exports.seven(); });"
            "direct = new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0,0x61,0x73,0x6d,1,0,0,0])))"
            "  instanceof WebAssembly.Instance;");
  ASSERT_TRUE(pkg.start());
  // Only the promise needs waiting for; `direct` was assigned while game.js itself ran.
  ASSERT_TRUE(pkg.waitFor("typeof viaRuntime !== 'undefined'"));
  EXPECT_EQ(pkg.eval("viaRuntime"), "7");
  EXPECT_EQ(pkg.eval("direct"), "true");
}

}  // namespace
