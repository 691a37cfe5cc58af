// The method bodies of the FileSystemManager script class, for its registration (internal to
// js-bindings/rt-file). Reading: jsb_rt_file_read.cpp and jsb_rt_file_read_sync.cpp; writing:
// jsb_rt_file_write.cpp and jsb_rt_file_write_sync.cpp.
#ifndef VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_METHODS_H
#define VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_METHODS_H

#include "scripting/js-bindings/jswrapper/v8/Binding.h"

// Gives the registration one name per script method, each tied to a body by a SE_BIND_FUNC of the
// same name at the end of the .cpp that defines it. The bodies themselves sit in anonymous
// namespaces, so these names are the way to reach them from elsewhere. A new method needs its line
// here, its body and its SE_BIND_FUNC.
SE_DECLARE_FUNC(_jsb_fsm_access);
SE_DECLARE_FUNC(_jsb_fsm_access_sync);
SE_DECLARE_FUNC(_jsb_fsm_append_file);
SE_DECLARE_FUNC(_jsb_fsm_append_file_sync);
SE_DECLARE_FUNC(_jsb_fsm_copy_file);
SE_DECLARE_FUNC(_jsb_fsm_copy_file_sync);
SE_DECLARE_FUNC(_jsb_fsm_get_file_info);
SE_DECLARE_FUNC(_jsb_fsm_mkdir);
SE_DECLARE_FUNC(_jsb_fsm_mkdir_sync);
SE_DECLARE_FUNC(_jsb_fsm_readdir);
SE_DECLARE_FUNC(_jsb_fsm_readdir_sync);
SE_DECLARE_FUNC(_jsb_fsm_read_file);
SE_DECLARE_FUNC(_jsb_fsm_read_file_sync);
SE_DECLARE_FUNC(_jsb_fsm_rename);
SE_DECLARE_FUNC(_jsb_fsm_rename_sync);
SE_DECLARE_FUNC(_jsb_fsm_rmdir);
SE_DECLARE_FUNC(_jsb_fsm_rmdir_sync);
SE_DECLARE_FUNC(_jsb_fsm_save_file);
SE_DECLARE_FUNC(_jsb_fsm_save_file_sync);
SE_DECLARE_FUNC(_jsb_fsm_stat);
SE_DECLARE_FUNC(_jsb_fsm_stat_sync);
SE_DECLARE_FUNC(_jsb_fsm_unlink);
SE_DECLARE_FUNC(_jsb_fsm_unlink_sync);
// Like getFileInfo, declared in the asynchronous form alone; the other operations have a _sync
// partner.
SE_DECLARE_FUNC(_jsb_fsm_unzip);
SE_DECLARE_FUNC(_jsb_fsm_write_file);
SE_DECLARE_FUNC(_jsb_fsm_write_file_sync);

#endif  // VANTRI_JS_BINDINGS_RT_FILE_JSB_RT_FILE_METHODS_H
