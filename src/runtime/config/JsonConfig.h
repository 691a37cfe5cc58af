// The reader of the game's JSON configuration, read afresh whenever a setting is needed.
//   se::ScopedObject config;
//   read_json_file_object(config, env.appConfigPath);            // empty when missing or bad
//   std::string version = get_string_property(config, "runtimeVersion");   // "" unless a String
// Script thread only (it makes script objects). The holder is the caller's; the object in it
// stays rooted for the holder's lifetime.
#ifndef VANTRI_RUNTIME_CONFIG_JSON_CONFIG_H
#define VANTRI_RUNTIME_CONFIG_JSON_CONFIG_H

#include <string>

#include "scripting/js-bindings/jswrapper/v8/ScopedObject.h"

// Empties the holder, then fills it with the file's JSON object (arrays included) when the
// plain file-system path holds one. No log line of its own.
void read_json_file_object(se::ScopedObject& holder, const std::string& path);

// The property's text when the holder has an object and the property (own or inherited) is a
// String; "" otherwise.
std::string get_string_property(const se::ScopedObject& holder, const char* name);

#endif  // VANTRI_RUNTIME_CONFIG_JSON_CONFIG_H
