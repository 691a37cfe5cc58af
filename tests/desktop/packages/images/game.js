// Images and fonts through the desktop host: every result becomes one line of the exit reason
// (stdout). The test runs it from a directory and from the application package's zip
// ("rt-assets:/game"), with a user-data directory that holds u.png, the application package's
// assets/shared/z.png and assets/game/fonts (the zip run reads its fonts from the archive), a
// font at fonts/My Font.ttf beside this file, img/c.gif (not an image we decode) and
// img/cut.png (a PNG cut short in its pixel data). The launch option names the test's HTTP
// server (tests/network/server/http_test_server.py) and a port that refuses:
// {"base": "http://127.0.0.1:PORT", "refused": PORT}.
var rt = loadRuntime();
var opts = JSON.parse(rt._getLaunchOptions());
var lines = [];
function say(name, value) { lines.push(name + ': ' + value); }

var PNG_5x4 = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAUAAAAECAIAAADJUWIXAAAACXBIWXMAAAAEAAAABQB7hJBh' +
  'AAAAEElEQVR4nGNgbGBERgwk8gFFTwopNnhRGAAAAABJRU5ErkJggg==';
var JPEG_8x7 = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAgAABwAIAAD//gAQTGF2YzU5LjM3LjEwMAD/2wBDAAgEBAQEBAUFBQUF' +
  'BQYGBgYGBgYGBgYGBgYHBwcICAgHBwcGBgcHCAgICAkJCQgICAgJCQoKCgwMCwsODg4RERT/xABLAAEBAAAAAAAAAAAAAAAA' +
  'AAAABwEBAAAAAAAAAAAAAAAAAAAAABABAAAAAAAAAAAAAAAAAAAAABEBAAAAAAAAAAAAAAAAAAAAAP/AABEIAAcACAMBEgAC' +
  'EgADEgD/2gAMAwEAAhEDEQA/AL+AD//Z';

function served(dataUrl) { return opts.base + '/base64?data=' + encodeURIComponent(dataUrl.split(',')[1]); }

// Runs step(next) one after the other; each calls next() once its results are in.
function sequence(steps, done) {
  var i = 0;
  function next() { if (i < steps.length) steps[i++](next); else done(); }
  next();
}

// Loads src into a new image; once it has called back, a second image loads a small file, so
// that a second callback of the first would have come by then; then one line of everything the
// first saw ("load WxH" or "error", " inside" when before _setSrc returned).
function loadLine(name, src, setup) {
  return function (next) {
    var img = rt.createImage();
    var seen = [];
    var inside = true;
    img._onload = function () { seen.push('load ' + img._getWidth() + 'x' + img._getHeight() + (inside ? ' inside' : '')); settle(); };
    img._onerror = function () { seen.push('error' + (inside ? ' inside' : '')); settle(); };
    var settled = false;
    function settle() {
      if (settled) return;
      settled = true;
      var probe = rt.createImage();
      probe._onload = probe._onerror = function () { say(name, seen.join(', ')); next(); };
      probe._setSrc('img/a.png');
    }
    if (setup) setup(img, settle); else img._setSrc(src);
    inside = false;
  };
}

var steps = [
  function (next) {
    try {
      new Image();
      say('new Image', 'made');
    } catch (e) {
      say('new Image', typeof e + ' ' + e);
    }
    var img = rt.createImage();
    say('createImage', (img instanceof Image) + ' "' + img._getSrc() + '" ' + img._getWidth() + 'x' + img._getHeight());
    next();
  },
  loadLine('package png', 'img/a.png'),
  loadLine('package jpeg', 'img/b.jpg'),
  loadLine('rt-user png', 'rt-user:/u.png'),
  loadLine('rt-assets png', 'rt-assets:/shared/z.png'),
  loadLine('data png', PNG_5x4),
  loadLine('data jpeg', JPEG_8x7),
  loadLine('http png', served(PNG_5x4)),
  loadLine('http jpeg', served(JPEG_8x7)),
  loadLine('http error page', opts.base + '/status/404'),
  loadLine('http refused', 'http://127.0.0.1:' + opts.refused + '/x.png'),
  loadLine('http then file', null, function (img) { img._setSrc(opts.base + '/stall'); img._setSrc('img/b.jpg'); }),
  loadLine('missing file', 'img/none.png'),
  loadLine('directory', 'img'),
  loadLine('gif', 'img/c.gif'),
  loadLine('cut png', 'img/cut.png'),
  loadLine('bad data url', 'data:image/png;base64,A='),
  loadLine('data url without comma', 'data:image/png'),
  loadLine('outside', 'rt-user:/../../../etc/passwd'),
  loadLine('two sources', null, function (img) { img._setSrc('img/b.jpg'); img._setSrc('img/a.png'); }),
  loadLine('empty source mid-load', null, function (img, settle) {
    img._setSrc('img/b.jpg');
    img._setSrc('');
    settle();
  }),
  function (next) {
    var img = rt.createImage(), errors = 0;
    img._onerror = function () { errors++; };
    img._onload = function () {
      img._setSrc('');
      say('empty source after load', '"' + img._getSrc() + '" ' + img._getWidth() + 'x' + img._getHeight() +
          ' errors ' + errors);
      next();
    };
    img._setSrc('img/b.jpg');
  },
  // Fonts.
  function (next) {
    say('loadFont path', rt.loadFont('fonts/My Font.ttf'));
    say('loadFont url', rt.loadFont('Title', "url( ' fonts/My Font.ttf ' )"));
    say('loadFont double quotes', rt.loadFont('Title', 'url("fonts/My Font.ttf")'));
    say('loadFont missing', rt.loadFont('Gone', 'fonts/none.ttf'));
    say('loadFont no name', rt.loadFont('fonts/.ttf'));
    say('loadFont number', rt.loadFont(5));
    say('loadFont none', rt.loadFont());
    say('loadFont not a font', rt.loadFont('Broken', 'img/a.png'));
    var heard = [];
    rt._OnGetTextLineHeight = function (h) { heard.push(h); };
    var h20 = rt._getTextLineHeight('normal', 'normal', 20, 'Title', 'Hello');
    var h40 = rt._getTextLineHeight('italic', 'bold', 40, 'My Font', 'Hello');
    say('line heights', (h20 > 20 && h20 < 30) + ' ' + (h40 > 2 * h20 - 1 && h40 < 2 * h20 + 1) + ' ' +
        (heard[0] === h20 && heard[1] === h40));
    say('line height of nothing', rt._getTextLineHeight('normal', 'normal', 20, 'Title', '') + ' heard ' + heard[2]);
    say('line height arguments', rt._getTextLineHeight('normal', 'normal', '20', 'Title', 'x') + ' ' +
        rt._getTextLineHeight('normal') + ' heard ' + heard.length);
    next();
  },
];

sequence(steps, function () {
  // Ends with loads still out, in every state (downloading, reading, decoding): they are
  // dropped with the engine, and nothing is called.
  for (var i = 0; i < 200; ++i) {
    var img = rt.createImage();
    img._onload = img._onerror = function () { lines.push('late'); };
    img._setSrc(i % 4 === 0 ? opts.base + '/stall' : i % 4 === 1 ? served(PNG_5x4) : i % 4 === 2 ? 'img/b.jpg' : PNG_5x4);
  }
  rt._exitApplication(lines.join('\n'));
});
