// The reader of the game's JSON configuration, read afresh whenever a setting is needed.
//   se::ScopedObject config;
//   read_json_file_object(config, env.appConfigPath);            // empty when missing or bad
//   std::string version = get_string_property(config, "runtimeVersion");   // "" unless a String
//   std::string why = json_config_problem(env.appConfigPath);    // for the log: "" when usable
// Every reader of the game's JSON files parses through json_config_parse: a leading UTF-8
// byte-order mark is accepted. Script thread only (they make script objects). The holder is the
// caller's; the object in it stays rooted for the holder's lifetime.
#ifndef VANTRI_RUNTIME_CONFIG_JSON_CONFIG_H
#define VANTRI_RUNTIME_CONFIG_JSON_CONFIG_H

#include <string>

#include "scripting/js-bindings/jswrapper/v8/ScopedObject.h"

namespace se {
class Object;
}

// Empties the holder, then fills it with the file's JSON object (arrays included) when the
// plain file-system path holds one. No log line of its own.
void read_json_file_object(se::ScopedObject& holder, const std::string& path);

// The text parsed, a leading UTF-8 byte-order mark left out: a new object of the current
// engine (count 1; arrays too), or null when it is not JSON.
se::Object* json_config_parse(const std::string& text);

// Why the plain file at `path` is no usable configuration: "line L, column C: what" at the
// place where its text stops being JSON, or "the top level is <kind>, not an object". Empty
// when it is one, or when nothing is there.
std::string json_config_problem(const std::string& path);

// The property's text when the holder has an object and the property (own or inherited) is a
// String; "" otherwise.
std::string get_string_property(const se::ScopedObject& holder, const char* name);

#endif  // VANTRI_RUNTIME_CONFIG_JSON_CONFIG_H
