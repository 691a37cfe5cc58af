// Main of the V8 test group: the process's V8 platform is created once, before any test, and
// the bindings are installed in the game runtime as the shared library's load does.
#include <gtest/gtest.h>

#include "js-bindings/jsb_rt_registrations.h"
#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  se::ScriptEngine::ensurePlatform();
  jsb_rt_install_registrations();
  return RUN_ALL_TESTS();
}
