/*
 * Pins the feature table's names, defaults and order, so a switch added or changed there must be
 * changed here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "android/DefaultFeatures.h"

TEST(DefaultFeatures, HoldsThirteenSwitchesWithTheirDefaultsInByteOrder) {
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"canvas.context2d", 1},       {"canvas.context2d.textbaseline.alphabetic", 1},
      {"canvas.family_from_font", 0}, {"canvas.webgl", 1},
      {"debug.js_debugger", 1},      {"debug.vconsole", 1},
      {"image.load_from_url", 1},    {"image.tiff", 0},
      {"image.webp", 0},             {"network.download", 1},
      {"network.upload", 1},         {"network.xml_http_request", 1},
      {"vm.web_assembly", 1}};
  // The copy keeps the iteration order, so a wrong order fails as well.
  std::vector<std::pair<std::string, int32_t>> actual(defaultFeatures().begin(), defaultFeatures().end());
  EXPECT_EQ(actual, expected);
  // Equal addresses show that both calls return one shared table.
  EXPECT_EQ(&defaultFeatures(), &defaultFeatures());
}
