// Plug-ins through the desktop host: by path, by provider and version, through plugin.json's
// main, by sub-path, and one that is not registered.
var rt = loadRuntime();
var out = [];
out.push(requirePlugin('local'));
out.push(requirePlugin('local/util/helper.js'));
out.push(requirePlugin('shared'));
out.push(typeof requirePlugin('broken'));
out.push(typeof requirePlugin('nobody'));
rt._exitApplication(out.join(' '));
