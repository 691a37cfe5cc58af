/*
 * Settles which GL name a back-end call uses and logs a record of the wrong kind; no GL call is
 * made here.
 */
#include "graphics/WebGLObjectCheck.h"

#include "scripting/utils/rt_log.h"

const char kWebGLBackendTag[] = "rt_web_gl_es";

void webgl_object_report_invalid(const char* operation) {
  rt_log(RT_LOG_ERROR, kWebGLBackendTag, "failed to execute '%s': %s", operation, "invalid webgl object.");
}

bool webgl_object_resolve(const char* operation, const WebGLObjectRecord* record, GLuint name,
                          uint8_t kind, GLuint* out) {
  if (name != 0 || record == nullptr) {
    *out = name;
    return true;
  }
  // On a mismatch `out` stays unwritten, so read it only after true.
  if (record->kind != kind) {
    webgl_object_report_invalid(operation);
    return false;
  }
  *out = record->glName;
  return true;
}

GLsync webgl_object_sync(const WebGLObjectRecord* record) {
  // A wrong kind gives null without logging.
  if (record == nullptr || record->kind != kWebGLObjectSync) return nullptr;
  return record->syncHandle;
}
