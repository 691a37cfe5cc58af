// The runtime object through the desktop host: the exit reason (stdout) carries the results.
var rt = loadRuntime();
var out = [];
out.push('same:' + (rt === loadRuntime()));
var opts = rt._getLaunchOptions();
out.push('launch:' + (opts === undefined ? 'undefined' : opts));
out.push('env:' + rt.env.USER_DATA_PATH + ',' + rt.env.TEMP_DATA_PATH);
var info = JSON.parse(rt._getSystemInfoSync());
out.push('sync:' + info.platform + ',' + info.pixelRatio + ',window ' + info.windowWidth + 'x' + info.windowHeight +
         ',screen ' + info.screenWidth + 'x' + info.screenHeight);
rt._exitApplication(1);  // wrong type: logged, not sent
var asyncInfo = 'none';
rt._onGetSystemInfo = function (text) { asyncInfo = JSON.parse(text).platform; };
rt._getSystemInfo();
out.push('before:' + asyncInfo);
// The host answers on its own thread: wait for it (bounded), then report.
var waited = 0;
var poll = setInterval(function () {
  waited += 5;
  if (asyncInfo === 'none' && waited < 5000) return;
  clearInterval(poll);
  out.push('async:' + asyncInfo);
  rt._exitApplication(out.join(' '));
}, 5);
