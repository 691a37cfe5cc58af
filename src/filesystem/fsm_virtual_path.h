// The paths scripts write, as the FileSystemManager and the bindings that take file paths (audio
// sources, downloads, uploads, the WebSocket certificate, images, fonts, WebAssembly) use them:
//   int error = 0;
//   Path p = _get_read_path("rt-user:/save/a.json", fsm, &error);   // <user dir>/save/a.json
//   if (error != 0) ...                                             // always code 1
//   std::string shown = _to_virtual_path(p.str(), fsm).str();       // "rt-user:/save/a.json"
// "rt-user:/", "rt-temp:/" and "rt-assets:/" (exact, case-sensitive) stand for the real
// directories of the bundles mounted there; the rest of the text continues that directory, its
// "." and ".." folded. Anything else is a plain path taken as it stands. Results are confined:
// an absolute read path must lie inside a mounted bundle, a write path inside the user-data or
// temporary directory, by components on its real path; else *error = 1 and the result is empty.
// A text holding a control character maps to the empty path without an error (it names
// nothing). Callers set *error to 0 first; these functions never clear it. Game thread only.
#ifndef VANTRI_FILESYSTEM_FSM_VIRTUAL_PATH_H
#define VANTRI_FILESYSTEM_FSM_VIRTUAL_PATH_H

#include <string>

#include "runtime/path/Path.h"

class FileSystemManager;

Path _get_read_path(const std::string& text, FileSystemManager& fsm, int* error);
// "rt-assets:/" is refused: nothing is written into the package.
Path _get_write_path(const std::string& text, FileSystemManager& fsm, int* error);
// The text parsed as it stands; no components sets *error = 1.
Path _get_path(const std::string& text, int* error);
// A real path under the temporary, user-data or package directory rewritten under that bundle's
// mount prefix; any other text parsed as it stands.
Path _to_virtual_path(const std::string& realPath, FileSystemManager& fsm);
// A new empty file with an unpredictable name (ending in `extension`, such as ".png") in the
// temporary directory, made with O_CREAT|O_EXCL|O_NOFOLLOW; empty when there is no temporary
// directory or it cannot be made.
Path _new_temp_file_path(FileSystemManager& fsm, const std::string& extension = std::string());

#endif  // VANTRI_FILESYSTEM_FSM_VIRTUAL_PATH_H
