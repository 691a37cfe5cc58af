// The method bodies of the FileSystemManager script class, for its registration (internal to
// js-bindings/rt-file). Asynchronous ones: jsb_rt_file_read.cpp; synchronous: jsb_rt_file_read_sync.cpp.
#ifndef VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_METHODS_H
#define VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_METHODS_H

#include "scripting/js-bindings/jswrapper/v8/Binding.h"

SE_DECLARE_FUNC(_jsb_fsm_access);
SE_DECLARE_FUNC(_jsb_fsm_access_sync);
SE_DECLARE_FUNC(_jsb_fsm_get_file_info);
SE_DECLARE_FUNC(_jsb_fsm_readdir);
SE_DECLARE_FUNC(_jsb_fsm_readdir_sync);
SE_DECLARE_FUNC(_jsb_fsm_read_file);
SE_DECLARE_FUNC(_jsb_fsm_read_file_sync);
SE_DECLARE_FUNC(_jsb_fsm_stat);
SE_DECLARE_FUNC(_jsb_fsm_stat_sync);

#endif  // VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_METHODS_H
