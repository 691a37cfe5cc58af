// The run the build makes the desktop host's class archive from (host/make_class_archive.sh):
// what most games do through the host at start (a console line, a 2D canvas with text, a path
// and a read of its pixels, a timer), then an exit, so that these classes load from the archive.
var rt = loadRuntime();
console.log('training');
console.warn('training');
var canvas = rt.createCanvas();
canvas.width = 64;
canvas.height = 64;
var ctx = canvas.getContext('2d');
ctx.fillStyle = '#3a7';
ctx.fillRect(0, 0, 10, 10);
ctx.font = '16px sans-serif';
ctx.fillText('Score 1234', 5, 20);
ctx.beginPath();
ctx.moveTo(0, 0);
ctx.lineTo(30, 30);
ctx.arc(32, 32, 8, 0, Math.PI);
ctx.stroke();
ctx.getImageData(0, 0, 1, 1);
setTimeout(function () { rt._exitApplication('trained'); }, 20);
