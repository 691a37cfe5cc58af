// A sub-package present in the package (the app detail file lists it) runs at once; its root
// has no trailing separator, so main.js is found inside it.
var rt = loadRuntime();
var results = [];
rt._onLoadSubpackageFinished = function (r) { results.push(r.name + ':' + r.isSuccess + ':' + r.errMsg); };
rt._loadSubpackage({ name: 'stage' });
rt._loadSubpackage({ name: 'nowhere' });
rt._exitApplication(results.join(' ') + ' | ' + (typeof stageRan === 'string' ? stageRan : 'not run'));
