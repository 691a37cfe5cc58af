// The sensors and small services through the desktop host, fed from the device file: each
// request is made once, and when every answer has arrived (the accelerometer's and compass's
// samples, the orientation and network changes, a capture notice and the audio interruption
// included) the game ends with what it heard, in a fixed order.
var rt = loadRuntime();
var heard = {};
var wanted = ['location', 'permission', 'accelerometer', 'compass', 'orientation', 'clipboard', 'network',
              'vibrate', 'capture', 'interruption', 'screen'];
var accelerometer = [], compass = [];
function hear(name, value) {
  if (heard[name] !== undefined) return;
  heard[name] = value;
  if (wanted.every(function (n) { return heard[n] !== undefined; })) {
    rt._exitApplication(wanted.map(function (n) { return n + '=' + heard[n]; }).join(' | '));
  }
}
rt._onGetLocation = function (text) { hear('location', text); };
rt._onAuthorize = function (text) { hear('permission', text); };
rt._onAccelerometerChange = function (x, y, z) {
  accelerometer.push([x, y, z].map(function (v) { return v.toFixed(2); }).join(','));
  if (accelerometer.length === 2) hear('accelerometer', accelerometer.join(';'));
};
rt._onCompassChange = function (direction, accuracy) {
  compass.push(direction + '/' + accuracy);
  if (compass.length === 2) hear('compass', compass.join(';'));
};
rt._onDeviceOrientationChange = function (name) {
  hear('orientation', rt._getDeviceOrientationSync() + '>' + name);
};
rt._onSetClipboardData = function (ok) { rt._getClipboardData(); };
rt._onGetClipboardData = function (ok, text) { hear('clipboard', ok + ':' + text); };
rt._onNetworkStatusChange = function (status) { hear('network', heard.type + ' ' + status); };

rt._onGetNetworkType = function (type) { heard.type = type; rt._networkStatusRegisterReceiver(); };
rt._onVibrateShort = function (ok) { rt._vibrateLong(); };
rt._onVibrateLong = function (ok) { hear('vibrate', 'short then long:' + ok); };
rt._onAudioInterruptedBegin = function () { heard.began = true; };
rt._onAudioInterruptedEnd = function () { hear('interruption', heard.began ? 'begin,end' : 'end'); };
var brightness = [];
rt._onGetScreenBrightness = function (level) { brightness.push(level.toFixed(2)); };
rt._onSetScreenBrightness = function () { rt._getScreenBrightness(); };

rt._getLocation({altitude: true});
rt._authorizePermission('scope.userLocation');
rt._startAccelerometer({interval: 'game'});
rt._startCompass();
rt._deviceOrientationRegisterReceiver();
rt._setClipboardData('from the game');
rt._getNetworkType();
rt._vibrateShort();
rt._onUserCaptureScreen(function (text) { hear('capture', text); });
rt._getScreenBrightness();
rt._setScreenBrightness(0.25);
hear('screen', brightness.join('>') + ' battery ' + rt._getBatteryInfo());
