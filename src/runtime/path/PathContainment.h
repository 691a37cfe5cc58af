// Confinement of paths to a root, decided on real paths by components (never by text prefix).
//   if (!path_is_inside(Path("/data/user"), Path("/data/user") / scriptPath)) refuse();
// path_resolve_real resolves the symbolic links of the deepest existing ancestor and keeps the
// rest of the names; a path that cannot be resolved (relative, with a root name, a dangling or
// looping link on the way) resolves to the empty path, which lies inside nothing.
#ifndef VANTRI_RUNTIME_PATH_PATH_CONTAINMENT_H
#define VANTRI_RUNTIME_PATH_PATH_CONTAINMENT_H

#include "runtime/path/Path.h"

// The real form of an absolute path without root name, or empty.
Path path_resolve_real(const Path& path);

// The path as it stands when it is absolute or has a root name; a relative one joined onto the
// working directory (empty when that cannot be read).
Path path_absolute(const Path& path);

// True when the names of root are a leading part of the names of path (both absolute, no root
// name, no ".."); a trailing separator on either does not count. Purely lexical.
bool path_lies_within(const Path& root, const Path& path);

// path_lies_within on the real forms of both.
bool path_is_inside(const Path& root, const Path& path);

#endif  // VANTRI_RUNTIME_PATH_PATH_CONTAINMENT_H
