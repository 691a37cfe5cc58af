// The process-wide default feature table: feature name -> default value, ordered by byte-wise
// name comparison. Built when the library is loaded and never changed or freed.
//   int32_t webgl = defaultFeatures().at("canvas.webgl");   // 1
#ifndef VANTRI_ANDROID_DEFAULTFEATURES_H
#define VANTRI_ANDROID_DEFAULTFEATURES_H

#include <cstdint>
#include <map>
#include <string>

using FeatureTable = std::map<std::string, int32_t>;

const FeatureTable& defaultFeatures();

#endif  // VANTRI_ANDROID_DEFAULTFEATURES_H
