// Turning a back-end object argument (record, GL name) into the GL name, with the kind check.
//   GLuint name;
//   if (!webgl_object_resolve("bindBuffer", record, glName, kWebGLObjectBuffer, &name)) return;
//   glBindBuffer(target, name);
// A non-zero name is used as it is (the record is not looked at); name 0 with a record takes the
// record's GL name when its kind is `kind`; neither gives 0. A record of another kind logs
// "failed to execute '<operation>': invalid webgl object." (error, tag "rt_web_gl_es") and
// answers false: the caller then makes no GL call and returns its failure value.
#ifndef VANTRI_GRAPHICS_WEBGLOBJECTCHECK_H
#define VANTRI_GRAPHICS_WEBGLOBJECTCHECK_H

#include <GLES3/gl3.h>

#include <cstdint>

#include "graphics/WebGLObjectRecord.h"

extern const char kWebGLBackendTag[];  // "rt_web_gl_es"

bool webgl_object_resolve(const char* operation, const WebGLObjectRecord* record, GLuint name,
                          uint8_t kind, GLuint* out);

// The kind-mismatch line, for the checks that log without failing (the sync operations).
void webgl_object_report_invalid(const char* operation);

// The record's sync handle when it is a sync record with a handle, else null.
GLsync webgl_object_sync(const WebGLObjectRecord* record);

#endif  // VANTRI_GRAPHICS_WEBGLOBJECTCHECK_H
