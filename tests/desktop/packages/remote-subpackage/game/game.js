// A sub-package the package does not hold: fetched through the host's sub-package module.
var rt = loadRuntime();
var progress = [];
rt._onLoadSubpackageProgress = function (p) { progress.push(p.progress); };
rt._onLoadSubpackageFinished = function (r) {
  rt._exitApplication(r.name + ':' + r.isSuccess + ':' + r.errMsg + ' | ' + progress.join(',') + ' | ' +
                      (typeof stageRan === 'string' ? stageRan : 'not run'));
};
rt._loadSubpackage({ name: 'stage' });
