// The runtime object's uploads: _uploadFile(options, identifier, url) hands a file and form fields
// to the game's UploadClient (network/UploadClient.h), _uploadFileTaskAbort({identifier}) stops
// one, and the host's reports (message_id::kUpload) reach the runtime object's
// _uploadOnHeadersReceived, _uploadOnProgressUpdate and _onUploadFileComplete.
//   jsb_rt_register_upload(engine, runtimeObject, dispatcher);       // game thread, once
//   rt._onUploadFileComplete = function (r) { ... r.data || r.errMsg ... };
//   rt._uploadFile({filePath: 'rt-user:/a.png', name: 'file', formData: {user: '7'}}, 'up', url);
// Only regular files of the user-data, temporary and package directories can be sent (never a
// device file, never a file of the package's archive); the host gets the file's real path.
// Option errors complete the upload inside the call with statusCode 0. Reports that arrive while
// the game is stopped reach the script once it runs again. The client is made by the first
// upload and deleted by the engine's post-cleanup hook. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_UPLOAD_JSB_RT_UPLOAD_H
#define VANTRI_JS_BINDINGS_RT_UPLOAD_JSB_RT_UPLOAD_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_upload(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_UPLOAD_JSB_RT_UPLOAD_H
