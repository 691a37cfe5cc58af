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
rt._exitApplication(out.join(' '));
