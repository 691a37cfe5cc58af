// The start-up bench's smallest game: a console line, a timer, then it exits.
console.log('hello');
setTimeout(function () { loadRuntime()._exitApplication('bye'); }, 500);
