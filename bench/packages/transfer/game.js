// The transfer benchmark's game (bench/transfer_bench.cpp): a download of the server's /large
// into "rt-user:/game.bin", then an upload of that file to /upload; it exits with
// "transfer-bench download=MS upload=MS bytes=N ok=BOOL" (each timed from the call to its
// completion). The launch option gives {"base": "http://127.0.0.1:PORT", "large": BYTES}.
var rt = loadRuntime();
var fsm = rt.getFileSystemManager();
var opts = JSON.parse(rt._getLaunchOptions());
var t0 = 0;
var msDownload = 0;

rt._onDownloadFileComplete = function (e) {
  msDownload = Date.now() - t0;
  var stat = fsm.statSync('rt-user:/game.bin');
  var bytes = stat && stat.size;
  if (e.errMsg !== undefined || bytes !== opts.large) {
    rt._exitApplication('transfer-bench download failed ' + e.errMsg + ' bytes=' + bytes + ' ok=false');
    return;
  }
  t0 = Date.now();
  rt._uploadFile({ filePath: 'rt-user:/game.bin', name: 'file' }, 'up', opts.base + '/upload');
};
rt._onUploadFileComplete = function (e) {
  var msUpload = Date.now() - t0;
  var ok = e.errMsg === undefined && e.statusCode === 200 && /^received [0-9]+$/.test(e.data) && +e.data.slice(9) > opts.large;
  rt._exitApplication('transfer-bench download=' + msDownload + ' upload=' + msUpload + ' bytes=' + opts.large +
                      ' ok=' + ok + ' ' + (e.errMsg || e.data));
};
t0 = Date.now();
rt._downloadFile({ filePath: 'rt-user:/game.bin' }, 'down', opts.base + '/large');
