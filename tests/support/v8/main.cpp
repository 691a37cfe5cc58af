// Main of the V8 test group: the process's V8 platform is created once, before any test.
#include <gtest/gtest.h>

#include "scripting/js-bindings/jswrapper/v8/ScriptEngine.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  se::ScriptEngine::ensurePlatform();
  return RUN_ALL_TESTS();
}
