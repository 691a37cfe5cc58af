// What a request header may hold, so that script text can neither add header lines nor split
// a request: a name is an HTTP token (RFC 9110: letters, digits and !#$%&'*+-.^_`|~), a value
// holds no CR, LF or NUL.
//   if (!httpHeaderNameValid(name) || !httpHeaderValueValid(value)) ...refuse...
// Reentrant.
#ifndef VANTRI_NETWORK_HTTP_HEADER_SYNTAX_H
#define VANTRI_NETWORK_HTTP_HEADER_SYNTAX_H

#include <string>

bool httpHeaderNameValid(const std::string& name);
bool httpHeaderValueValid(const std::string& value);
// Case-insensitive equality of ASCII letters (header names).
bool httpHeaderNameEquals(const std::string& a, const std::string& b);

#endif  // VANTRI_NETWORK_HTTP_HEADER_SYNTAX_H
