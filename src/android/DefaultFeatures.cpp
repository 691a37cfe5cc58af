#include "android/DefaultFeatures.h"

namespace {

const FeatureTable* buildDefaultFeatures() {
  return new FeatureTable{
      {"canvas.context2d", 1},
      {"canvas.webgl", 1},
      {"canvas.context2d.textbaseline.alphabetic", 1},
      {"debug.vconsole", 1},
      {"debug.js_debugger", 1},
      {"canvas.family_from_font", 0},
      {"image.load_from_url", 1},
      {"image.webp", 0},
      {"image.tiff", 0},
      {"network.download", 1},
      {"network.upload", 1},
      {"network.xml_http_request", 1},
      {"vm.web_assembly", 1},
  };
}

// Built on first use, and at load time at the latest; never freed (threads may read it at exit).
const FeatureTable& table() {
  static const FeatureTable* features = buildDefaultFeatures();
  return *features;
}

[[maybe_unused]] const FeatureTable& gBuiltAtLoad = table();

}  // namespace

const FeatureTable& defaultFeatures() { return table(); }
