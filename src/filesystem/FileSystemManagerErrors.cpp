// FileSystemManager: the texts of the error codes.
#include "filesystem/FileSystemManager.h"
#include "scripting/utils/rt_log.h"

namespace {

// Indexed by code + 1. Built before the library's first use, destroyed at exit.
const std::string kErrorTexts[] = {
    "unknown error occurred ",
    "file operate success ",
    "fail no such file or directory ",
    "fail permission denied ",
    "file already exists ",
    "not a directory ",
    "not a file ",
    "the maximum size of the file storage limit is exceeded ",
    "directory not empty ",
    "create directory fail ",
    "illegal operation on a directory ",
    "fail illegal operation on a zip ",
    "fail tempFilePath file not exist ",
};

}  // namespace

const std::string& FileSystemManager::GetErrorMessage(int32_t code) {
  if (code < FSM_ERROR_UNKNOWN || code > FSM_ERROR_TEMP_FILE_MISSING) {
    rt_log(RT_LOG_ERROR, "rt_fsm", "unknown error code %d in GetErrorMessage", code);
    return kErrorTexts[0];
  }
  return kErrorTexts[code + 1];
}
