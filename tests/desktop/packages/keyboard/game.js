// The soft keyboard through the desktop host: the device file's texts are typed once the
// keyboard is shown; ends with every event the game heard.
var rt = loadRuntime();
var events = [];
rt._onKeyboardCallBack = function (kind, text) {
  events.push(kind + ':' + text);
  if (kind === 'complete') rt._exitApplication(events.join(','));
};
rt._show_keyboard({defaultValue: '>', maxLength: 8, multiple: false, confirmHold: false, confirmType: 'done'});
