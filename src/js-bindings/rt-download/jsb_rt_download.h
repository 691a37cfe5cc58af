// The runtime object's downloads: _downloadFile(options, identifier, url) hands a download to the
// game's DownloadClient (network/DownloadClient.h), _downloadFileTaskAbort({identifier}) stops
// one, and the host's reports (message_id::kDownload) reach the runtime object's
// _downloadOnHeadersReceived, _downloadOnProgressUpdate and _onDownloadFileComplete.
//   jsb_rt_register_download(engine, runtimeObject, dispatcher);     // game thread, once
//   rt._onDownloadFileComplete = function (r) { ... r.filePath || r.tempFilePath || r.errMsg ... };
//   rt._downloadFile({filePath: 'rt-user:/a.bin', header: {'X-A': '1'}, timeout: 5000}, 'a', url);
// A finished download with a target moves from the temporary directory to it through the game's
// FileSystemManager; the target is confined as the manager's writes are, at the call and again at
// the move, and the file the host names must lie in the temporary directory. Reports that arrive
// while the game is stopped reach the script once it runs again. The client is made by the first
// download and deleted by the engine's post-cleanup hook. Script thread only.
#ifndef VANTRI_JS_BINDINGS_RT_DOWNLOAD_JSB_RT_DOWNLOAD_H
#define VANTRI_JS_BINDINGS_RT_DOWNLOAD_JSB_RT_DOWNLOAD_H

class MessageDispatcher;
namespace se {
class Object;
class ScriptEngine;
}  // namespace se

void jsb_rt_register_download(se::ScriptEngine* engine, se::Object* runtimeObject, MessageDispatcher* dispatcher);

#endif  // VANTRI_JS_BINDINGS_RT_DOWNLOAD_JSB_RT_DOWNLOAD_H
