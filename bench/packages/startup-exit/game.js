// The start-up bench's game that exits at once, after its first console line.
console.log('first');
loadRuntime()._exitApplication('bye');
