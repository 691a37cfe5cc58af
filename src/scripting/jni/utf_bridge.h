// The strict UTF-8/UTF-16 string converters of the text utilities, as the JNI string
// conversions use them. True on success; on failure the output is left unchanged.
#ifndef VANTRI_SCRIPTING_JNI_UTF_BRIDGE_H
#define VANTRI_SCRIPTING_JNI_UTF_BRIDGE_H

#include <string>

bool utf8_to_utf16(const std::string& in, std::u16string* out);
bool utf16_to_utf8(const std::u16string& in, std::string* out);

#endif  // VANTRI_SCRIPTING_JNI_UTF_BRIDGE_H
