// The launch-option parser: the host's flat array of key and value elements into a GameEnv.
//   GameEnv env;
//   parseLaunchOptions(jniEnv, jarray, env);             // from a Java String[]
//   parseLaunchOptions(env, {"_rt_game_env_app_id", "42"});  // the same over native texts
// Each parse first empties the script and search-path lists and zeroes the display refresh
// rate; every other field keeps its value unless the array gives it again. Keys and values
// alternate; an empty element where a key is expected consumes nothing; a null element ends
// the parse; unknown keys are dropped silently. Booleans are true only for "true"; numbers
// read as atoi does; megabytes become bytes in 64 bits (storage limit -1: no limit).
#ifndef VANTRI_ANDROID_LAUNCHOPTIONS_H
#define VANTRI_ANDROID_LAUNCHOPTIONS_H

#include <jni.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/GameEnv.h"

// `element(i, &text)` gives element i; false means a null element, which ends the parse.
void parseLaunchOptions(GameEnv& env, size_t count,
                        const std::function<bool(size_t, std::string*)>& element);
// std::nullopt stands for a null element.
void parseLaunchOptions(GameEnv& env, const std::vector<std::optional<std::string>>& elements);
void parseLaunchOptions(JNIEnv* jniEnv, jobjectArray options, GameEnv& env);

#endif  // VANTRI_ANDROID_LAUNCHOPTIONS_H
