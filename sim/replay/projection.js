"use strict";
// Where a point of the world shows on the canvas, for each view. Plain
// canvas 2D with these few lines of projection keeps the page small and free
// of any library. The keeper's view is the pinhole camera of
// sim/src/view_camera.cpp, with the numbers the simulator wrote into the
// page's data; a test checks both give the same pixels. The world is the
// game's (left-handed, Z up): facing +Y, +X is on the left.
// Each projection gives {x, y, scale, depth} (scale: pixels per world unit
// there; depth: larger is further from the viewer), or null when the point
// is behind the eye. Its facesViewer(corners) tells whether a face, wound
// outwards, is turned to the viewer, as the simulator's picture culls the
// car's faces: towards the keeper's eye; from above and from the side, which
// look along one direction, towards that direction reversed. What is drawn (the arena, the
// car's faces, the colours) is the simulator's scene (sim/keeper_scene.h),
// carried in the page's replay-scene element.
const vandrelProjection = (() => {
  const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
  const unit = (a) => { const l = Math.sqrt(dot(a, a)); return [a[0] / l, a[1] / l, a[2] / l]; };
  // The outward normal (c1 - c0) x (c2 - c0) against the way to the viewer.
  const culling = (at, towardViewer) => {
    at.facesViewer = (c) => dot(cross(sub(c[1], c[0]), sub(c[2], c[0])), towardViewer(c[0])) > 0;
    return at;
  };

  function keeper(camera, width, height) {
    const eye = camera.eye;
    const forward = unit(sub(camera.lookAt, eye));
    const right = unit(cross([0, 0, 1], forward));
    const up = cross(forward, right);
    const focal = height / 2 / Math.tan(camera.verticalFovDegrees * Math.PI / 360);
    const at = (p) => {
      const d = sub(p, eye);
      const depth = dot(d, forward);
      if (!(depth >= camera.nearestDepth)) return null;
      const scale = focal / depth;
      return { x: width / 2 + dot(d, right) * scale, y: height / 2 - dot(d, up) * scale, scale, depth };
    };
    return culling(at, (p) => sub(eye, p));
  }

  // From above: the goal at the bottom, the keeper's left on the left.
  function top(field, width, height) {
    const backY = field.goalLineY - field.goalDepth;
    const scale = width / (2 * field.halfWidth * 1.04);
    const bottom = height - 16;
    const at = (p) => ({ x: width / 2 - p[0] * scale, y: bottom - (p[1] - backY) * scale, scale, depth: -p[2] });
    return culling(at, () => [0, 0, 1]);
  }

  // From the keeper's right-hand side wall: the goal on the left, height up.
  function side(field, width, height) {
    const backY = field.goalLineY - field.goalDepth;
    const left = 24;
    const scale = (width - 2 * left) / 5000;
    const bottom = height - 24;
    const at = (p) => ({ x: left + (p[1] - backY) * scale, y: bottom - p[2] * scale, scale, depth: p[0] });
    return culling(at, () => [-1, 0, 0]);
  }

  return { keeper, top, side };
})();
