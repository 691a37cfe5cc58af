// Echoes every message with a count; reports its own view of the world first.
var count = 0;
worker._handleMessage = function (text) {
  worker._postMessage((++count) + ':' + text);
};
worker._postMessage('hello from ' + (typeof loadRuntime === 'undefined' ? 'a worker' : 'the game'));
