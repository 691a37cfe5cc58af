// The runtime object through the desktop host: the exit reason (stdout) carries the results.
var rt = loadRuntime();
var out = [];
out.push('same:' + (rt === loadRuntime()));
var opts = rt._getLaunchOptions();
out.push('launch:' + (opts === undefined ? 'undefined' : opts));
out.push('env:' + rt.env.USER_DATA_PATH + ',' + rt.env.TEMP_DATA_PATH);
var info = JSON.parse(rt._getSystemInfoSync());
out.push('sync:' + info.platform + ',' + info.pixelRatio);
rt._exitApplication(1);  // wrong type: logged, not sent
var asyncInfo = 'none';
rt._onGetSystemInfo = function (text) { asyncInfo = JSON.parse(text).platform; };
rt._getSystemInfo();
out.push('before:' + asyncInfo);
setTimeout(function () {
  out.push('async:' + asyncInfo);
  rt._exitApplication(out.join(' '));
}, 1);
