// Feature switches through the desktop host.
var rt = loadRuntime();
var out = [];
out.push(rt.getFeature('canvas.webgl'), rt.getFeature('canvas.webgl.extensions.oes_vertex_array_object.revision'),
         rt.getFeature('unknown.key'));
out.push(rt.setFeature('canvas.webgl', 0), rt.getFeature('canvas.webgl'));
out.push(rt.setFeature('canvas.context2d.textbaseline.default', 0),
         rt.getFeature('canvas.context2d.textbaseline.default'));
out.push(rt.setFeature('canvas.context2d.premultiply_image_data', 1),
         rt.setFeature('canvas.context2d.premultiply_image_data', -1),
         rt.getFeature('canvas.context2d.premultiply_image_data'));
out.push(rt.getFeature(5), rt.setFeature('canvas.context2d.textbaseline.default', '1'));
// A switch of the default table is the library's: setting it is refused, it reads as it was.
out.push(rt.setFeature('network.download', 0), rt.getFeature('network.download'));
// Whenever setFeature answers true, getFeature reads the value set (as an integer).
var settable = ['canvas.context2d.textbaseline.default', 'canvas.context2d.premultiply_image_data'];
var readBack = [];
settable.forEach(function (key) {
  [0, 1, 2, 7, 2147483647, 3.9].forEach(function (v) {
    if (rt.setFeature(key, v) && rt.getFeature(key) !== Math.trunc(v)) readBack.push(key + '=' + v + ':' + rt.getFeature(key));
  });
});
out.push('readback:' + (readBack.join(',') || 'ok'));
rt._exitApplication(out.join(' '));
