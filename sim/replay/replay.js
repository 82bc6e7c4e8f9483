"use strict";
// Plays back a run the simulator recorded: the world's ball and car each
// frame, the HUD the plugin drew, and the shots as the host counted them.
// Nothing is simulated here; every position drawn is one the run had. What
// the arena, the car and the ball look like is the simulator's scene
// (sim/keeper_scene.h), the one its HUD picture is drawn from.
(() => {
  const data = JSON.parse(document.getElementById("replay-data").textContent);
  const scene = JSON.parse(document.getElementById("replay-scene").textContent);
  const canvas = document.getElementById("view");
  const ctx = canvas.getContext("2d");
  const W = canvas.width, H = canvas.height;
  const N = data.frameCount;
  const hz = data.frameHz;
  const field = data.field;

  const OUTCOME_TEXT = { saved: "saved", goal: "goal", cleared: "cleared by the keeper" };
  const rgba = (c) => `rgba(${c[0]},${c[1]},${c[2]},${c[3] / 255})`;
  // The canvas's backdrop, seen before its first frame is drawn: the
  // scene's sky, which the style takes from here as it has no sky of its own.
  document.documentElement.style.setProperty("--sky", rgba(scene.sky));
  // The page's own marks on the record, not of the world the keeper
  // sees (the HUD picture has neither): the ball's flight, a baseline's ball.
  const PATH = "rgba(255,200,120,0.75)";
  const GHOST = "rgb(90,220,255)";

  // ---- the recording, decoded once
  function undelta(deltas, perFrame) {
    const out = new Float64Array(deltas.length);
    for (let i = 0; i < deltas.length; ++i) out[i] = deltas[i] + (i >= perFrame ? out[i - perFrame] : 0);
    return out;
  }
  function presence(absent) {
    const present = new Uint8Array(N).fill(1);
    for (const [from, to] of absent) present.fill(0, from, to);
    return present;
  }
  const ball = undelta(data.ball.deltas, 3);
  const ballThere = presence(data.ball.absent);
  const car = undelta(data.car.deltas, 6);
  const carThere = presence(data.car.absent);
  const ballAt = (f) => (ballThere[f] ? [ball[3 * f], ball[3 * f + 1], ball[3 * f + 2]] : null);
  const changes = data.hud.changes;
  function drawingAt(f) {
    let lo = 0, hi = changes.length - 1;
    if (hi < 0) return [];
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (changes[mid][0] <= f) lo = mid; else hi = mid - 1;
    }
    return data.hud.drawings[changes[lo][1]];
  }

  // ---- drills: a session may hold several, each numbering its shots from 1.
  // A shot is known by its drill and number; a page of one drill (a bot's
  // run) names it by its number alone, as it always has.
  const drills = data.drills;
  const several = drills.length > 1;
  const idOf = (s) => `${s.drill}.${s.n}`;
  const keyOf = (s) => (several ? idOf(s) : String(s.n));
  const labelOf = (s) => (several ? `drill ${s.drill}, shot ${s.n}` : `shot ${s.n}`);
  const shotsInDrill = new Map();
  for (const s of data.shots) shotsInDrill.set(s.drill, (shotsInDrill.get(s.drill) || 0) + 1);

  // ---- the baseline (vandrel-sim --compare): its ball as a ghost ring, and
  // the shots whose records differ; a plain run's page has none.
  const baseline = data.baseline || null;
  const ghost = baseline && {
    ball: undelta(baseline.ball.deltas, 3),
    there: (() => {
      const present = new Uint8Array(baseline.frameCount).fill(1);
      for (const [from, to] of baseline.ball.absent) present.fill(0, from, to);
      return present;
    })(),
    differs: new Set(baseline.differingShots.map((d) => idOf(d))),
    shots: new Map(baseline.shots.map((s) => [idOf(s), s])),
  };
  const ghostAt = (f) =>
    (ghost && f < baseline.frameCount && ghost.there[f] ? [ghost.ball[3 * f], ghost.ball[3 * f + 1], ghost.ball[3 * f + 2]] : null);
  function drawGhost(project, f) {
    const p = ghostAt(f);
    const q = p && project(p);
    if (!q) return;
    // A ring just outside the ball's edge: seen also where both balls are one.
    ctx.beginPath();
    ctx.arc(q.x, q.y, Math.max(1, data.ballRadius * q.scale) + 3, 0, Math.PI * 2);
    ctx.strokeStyle = GHOST;
    ctx.lineWidth = 3;
    ctx.stroke();
  }

  // ---- shots: each runs from the frame after the one before was counted
  const shots = data.shots.map((s, i) => {
    const from = i === 0 ? 0 : data.shots[i - 1].countFrame + 1;
    const lead = Math.round(hz * 0.75);
    const start = s.fireFrame === null ? from : Math.max(from, s.fireFrame - lead);
    return Object.assign({}, s, { from, start, id: idOf(s), key: keyOf(s), label: labelOf(s) });
  });
  function shotIndexAt(f) {
    for (let i = 0; i < shots.length; ++i) if (f <= shots[i].countFrame) return i;
    return shots.length - 1;
  }

  // ---- views
  const projectionOf = (view, width, height) =>
    (view === "keeper" ? vandrelProjection.keeper(data.keeperCamera, width, height) : vandrelProjection[view](field, width, height));
  const projections = { keeper: projectionOf("keeper", W, H), top: projectionOf("top", W, H), side: projectionOf("side", W, H) };

  function carCorners(f) {
    const o = 6 * f, turn = Math.PI * 2 / 65536;
    const p = car[o + 3] * turn, y = car[o + 4] * turn, r = car[o + 5] * turn;
    const cp = Math.cos(p), sp = Math.sin(p), cy = Math.cos(y), sy = Math.sin(y), cr = Math.cos(r), sr = Math.sin(r);
    // The game's rotation, as sim/src/keeper_view.cpp turns the box.
    const fwd = [cp * cy, cp * sy, sp];
    const side = [sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp];
    const up = [-(cr * sp * cy + sr * sy), cy * sr - cr * sp * sy, cr * cp];
    const box = data.carBox, corners = [];
    for (let i = 0; i < 8; ++i) {
      const a = (i & 1) ? box.halfLength : -box.halfLength;
      const b = (i & 2) ? box.halfWidth : -box.halfWidth;
      const c = (i & 4) ? box.height : 0;
      corners.push([0, 1, 2].map((k) => car[o + k] + a * fwd[k] + b * side[k] + c * up[k]));
    }
    return corners;
  }

  // ---- what a view draws: shapes in canvas pixels, {kind, colour, points,
  // size} (a line's width, a disc's radius), as the HUD picture's are.

  // A shape with a corner behind the eye is left out whole, as the picture does.
  function flat(project, kind, points, size, colour, out) {
    const s = points.map(project);
    if (s.some((q) => q === null)) return;
    out.push({ kind, colour, points: s.map((q) => [q.x, q.y]), size });
  }

  function arenaShapes(project, view) {
    // The keeper's eye stands inside the goal: a floor patch starts just in front of it.
    const nearestFloorY = data.keeperCamera.eye[1] + data.keeperCamera.nearestDepth + 1;
    const out = [];
    for (const s of scene.arena) {
      if (!s.views.includes(view)) continue;
      const points = view === "keeper" && s.keptInFrontOfEye
        ? s.points.map((p) => [p[0], Math.max(p[1], nearestFloorY), p[2]]) : s.points;
      flat(project, s.kind, points, s.width, s.colour, out);
    }
    return out;
  }

  // Only the faces turned to the viewer, as the picture draws them: on a box they never overlap.
  function carShapes(project, f, out) {
    const c = carCorners(f);
    for (const face of scene.car.faces) {
      const p = face.corners.map((k) => c[k]);
      if (!project.facesViewer(p)) continue;
      flat(project, "polygon", p, 1, face.colour, out);
    }
  }

  function ballShape(project, f, out) {
    const p = ballAt(f);
    const q = p && project(p);
    if (q) out.push({ kind: "disc", colour: scene.ball.colour, points: [[q.x, q.y]], size: Math.max(1, data.ballRadius * q.scale) });
  }

  // The car and the ball, the nearer last.
  function bodyShapes(project, f) {
    const out = [];
    const ballBehind = nearerFirst(project, f);
    if (ballBehind) ballShape(project, f, out);
    if (carThere[f]) carShapes(project, f, out);
    if (!ballBehind) ballShape(project, f, out);
    return out;
  }

  function paint(shapes) {
    for (const s of shapes) {
      ctx.beginPath();
      if (s.kind === "disc") {
        ctx.arc(s.points[0][0], s.points[0][1], s.size, 0, Math.PI * 2);
      } else {
        s.points.forEach(([x, y], i) => (i ? ctx.lineTo(x, y) : ctx.moveTo(x, y)));
      }
      if (s.kind === "line") {
        ctx.strokeStyle = rgba(s.colour);
        ctx.lineWidth = s.size;
        ctx.stroke();
      } else {
        if (s.kind === "polygon") ctx.closePath();
        ctx.fillStyle = rgba(s.colour);
        ctx.fill();
      }
    }
  }

  // The ball's flight from the firing until it was counted, taken away
  // (a goal explodes it) or put somewhere else: a jump no flight makes.
  const TELEPORT = 400;
  function drawPath(project, shot, f) {
    if (shot.fireFrame === null) return;
    const end = Math.min(shot.countFrame, N - 1);
    ctx.beginPath();
    let before = null;
    for (let i = shot.fireFrame; i <= end; ++i) {
      const p = ballAt(i);
      if (!p || (before && Math.hypot(p[0] - before[0], p[1] - before[1], p[2] - before[2]) > TELEPORT)) break;
      const q = project(p);
      if (q) (before ? ctx.lineTo(q.x, q.y) : ctx.moveTo(q.x, q.y));
      before = q ? p : before;
    }
    ctx.strokeStyle = PATH;
    ctx.lineWidth = 2;
    ctx.setLineDash(f >= shot.fireFrame ? [] : [6, 6]);
    ctx.stroke();
    ctx.setLineDash([]);
  }

  // The HUD as the plugin drew it, in the game view's pixels scaled to the
  // canvas, by the host's rules (host::ui::detail::placeText; the two are
  // held to tests/host/hud_text_cases.json): a position that is not a number
  // (null in the data) or is beyond a million pixels is not drawn, a scale
  // that is not above 0 is 1 and none is above 100, and the shadow is black
  // at 160 of 255, one scale step down and right.
  const channel = (v) => (Number.isFinite(v) ? Math.min(255, Math.max(0, Math.round(v))) : 0);
  const scaleOf = (s) => (Number.isFinite(s) && s > 0 ? Math.min(s, 100) : 1);
  const FARTHEST = 1e6;
  const SHADOW = [0, 0, 0, 160];
  function placeText(t) {
    const drawable = (v) => Number.isFinite(v) && Math.abs(v) <= FARTHEST;
    if (!drawable(t.x) || !drawable(t.y)) return null;
    const xScale = scaleOf(t.xScale), yScale = scaleOf(t.yScale);
    return {
      at: [t.x, t.y], xScale, yScale, colour: t.color.map(channel),
      shadowed: t.dropShadow, shadowAt: [t.x + xScale, t.y + yScale], shadowColour: SHADOW,
    };
  }
  function drawHud(f) {
    const k = W / data.hud.width;
    for (const t of drawingAt(f)) {
      const p = placeText(t);
      if (!p) continue;
      ctx.save();
      ctx.font = `${data.hud.fontPixels * p.yScale * k}px "DejaVu Sans Mono", monospace`;
      ctx.textBaseline = "top";
      const put = ([x, y], colour) => {
        ctx.save();
        ctx.translate(x * k, y * k);
        ctx.scale(p.xScale / p.yScale, 1);
        ctx.fillStyle = rgba(colour);
        ctx.fillText(t.text, 0, 0);
        ctx.restore();
      };
      if (p.shadowed) put(p.shadowAt, p.shadowColour);
      put(p.at, p.colour);
      ctx.restore();
    }
  }

  function nearerFirst(project, f) {
    const b = ballAt(f), bq = b && project(b);
    const cq = carThere[f] ? project([car[6 * f], car[6 * f + 1], car[6 * f + 2]]) : null;
    return (bq ? bq.depth : -Infinity) > (cq ? cq.depth : -Infinity);
  }

  // ---- state
  const state = { frame: 0, view: "keeper", playing: false, speed: 1, shot: 0, drawnFrames: 0, firstDrawnAt: null };

  function draw() {
    const project = projections[state.view];
    const f = state.frame;
    const shot = shots[state.shot];
    ctx.fillStyle = rgba(scene.sky);
    ctx.fillRect(0, 0, W, H);
    paint(arenaShapes(project, state.view));
    if (shot) drawPath(project, shot, f);
    paint(bodyShapes(project, f));
    if (ghost) drawGhost(project, f);
    if (state.view === "keeper") drawHud(f);
    state.drawnFrames += 1;
    if (state.firstDrawnAt === null) state.firstDrawnAt = performance.now();
  }

  // ---- the page around the canvas
  const $ = (id) => document.getElementById(id);
  const scrub = $("scrub");
  scrub.max = String(Math.max(0, N - 1));
  const fmt = (v, digits) => (v === null || v === undefined ? "none" : Number(v).toFixed(digits));

  const run = data.run;
  const lastDrill = drills.length ? drills[drills.length - 1] : null;
  $("run-line").textContent =
    `seed ${run.seed === null ? "none" : run.seed}, difficulty ${run.difficulty || "?"}, keeper skill ${run.keeperSkill}: ` +
    (several ? `${drills.length} drills; the last (${lastDrill.end}): ` : "") +
    `score ${run.score}, ${run.saves} saves of ${run.attempts} shots${run.completed ? "" : " (the run did not complete)"}`;
  $("shot-count").textContent = String(shots.length);
  if (baseline) {
    const line = $("baseline-line");
    const first = baseline.firstDifference;
    line.hidden = false;
    line.textContent = `Compared with ${baseline.plugin} (its ball: the blue ring; score ${baseline.run.score}, ` +
      `${baseline.run.saves} saves): ${baseline.differingShots.length} shot(s) differ` +
      (first ? `, first difference at frame ${first.frame} (${first.seconds.toFixed(3)} s)` : ", the records are identical");
  }

  const rows = [];
  const marks = [];
  const tbody = document.querySelector("#shot-table tbody");
  shots.forEach((s, i) => {
    const tr = document.createElement("tr");
    tr.dataset.shot = s.key;
    const cells = [s.key, s.zone || "outside", s.speed === null ? "" : fmt(s.speed, 0), OUTCOME_TEXT[s.outcome]];
    cells.forEach((text, c) => {
      const td = document.createElement("td");
      td.textContent = text;
      if (c === 3) td.className = `outcome ${s.outcome}`;
      tr.appendChild(td);
    });
    if (ghost && ghost.differs.has(s.id)) tr.classList.add("differs");
    tr.addEventListener("click", () => goToShot(i));
    tbody.appendChild(tr);
    rows.push(tr);

    const mark = document.createElement("button");
    mark.type = "button";
    mark.className = `mark ${s.outcome}`;
    mark.title = `${s.label[0].toUpperCase()}${s.label.slice(1)}: ${OUTCOME_TEXT[s.outcome]}`;
    mark.style.left = `${(100 * (s.fireFrame === null ? s.countFrame : s.fireFrame)) / Math.max(1, N - 1)}%`;
    if (ghost && ghost.differs.has(s.id)) {
      mark.classList.add("differs");
      mark.title += " (differs from the baseline)";
    }
    mark.addEventListener("click", () => goToShot(i));
    $("marks").appendChild(mark);
    marks.push(mark);
  });

  function showShotPanel() {
    const s = shots[state.shot];
    if (!s) return;
    $("panel-number").textContent =
      several ? `${s.n} of ${shotsInDrill.get(s.drill)}, drill ${s.drill} of ${drills.length}` : `${s.n} of ${shots.length}`;
    $("panel-zone").textContent = s.zone || "outside the goal mouth";
    $("panel-aim").textContent = s.target ? `X ${fmt(s.target[0], 0)}, height ${fmt(s.target[2], 0)}` : "not fired";
    $("panel-speed").textContent = s.speed === null ? "not fired" : `${fmt(s.speed, 0)} units/s`;
    const outcome = $("panel-outcome");
    outcome.textContent = OUTCOME_TEXT[s.outcome];
    outcome.className = s.outcome;
    $("panel-touch").textContent = s.firstTouchSeconds === null ? "none" : `${fmt(s.firstTouchSeconds, 2)} s after the shot`;
    $("panel-points").textContent = String(s.points);
    showBaselineOf(s);
    rows.forEach((r, i) => r.classList.toggle("current", i === state.shot));
    marks.forEach((m, i) => m.classList.toggle("current", i === state.shot));
  }

  function showBaselineOf(s) {
    const panel = $("panel-baseline");
    const old = ghost && ghost.differs.has(s.id) ? ghost.shots.get(s.id) : null;
    panel.hidden = !old;
    if (!old) return;
    $("baseline-zone").textContent = old.zone || "outside the goal mouth";
    $("baseline-speed").textContent = old.speed === null ? "not fired" : `${fmt(old.speed, 0)} units/s`;
    $("baseline-outcome").textContent = OUTCOME_TEXT[old.outcome];
    $("baseline-touch").textContent = old.firstTouchSeconds === null ? "none" : `${fmt(old.firstTouchSeconds, 2)} s`;
    $("baseline-points").textContent = String(old.points);
  }

  function setFrame(f) {
    state.frame = Math.max(0, Math.min(Math.floor(f), N - 1));
    const shot = shotIndexAt(state.frame);
    if (shot !== state.shot) {
      state.shot = shot;
      showShotPanel();
      if (shots[shot]) history.replaceState(null, "", `#shot=${shots[shot].key}`);
    }
    scrub.value = String(state.frame);
    const seconds = state.frame / hz;
    $("clock").textContent = `${Math.floor(seconds / 60)}:${(seconds % 60).toFixed(2).padStart(5, "0")} (frame ${state.frame})`;
    draw();
  }
  function goToShot(i) {
    if (!shots.length) return;
    i = Math.min(Math.max(0, i), shots.length - 1);
    state.shot = i;
    showShotPanel();
    history.replaceState(null, "", `#shot=${shots[i].key}`);
    setFrame(shots[i].start);
  }
  // A shot by its key: "N" on a page of one drill, "D.N" (drill D, shot N) on one of several.
  function shotKeyed(key) {
    const i = shots.findIndex((s) => s.key === key);
    return i >= 0 ? i : null;
  }
  function shotFromHash() {
    const m = /^#shot=(\d+(?:\.\d+)?)$/.exec(location.hash);
    return m ? shotKeyed(m[1]) : null;
  }

  function setPlaying(playing) {
    state.playing = playing && N > 0;
    $("play").textContent = state.playing ? "Pause" : "Play";
    if (state.playing) { last = null; requestAnimationFrame(tick); }
  }
  let last = null, carry = 0;
  function tick(now) {
    if (!state.playing) return;
    if (last !== null) {
      carry += ((now - last) / 1000) * hz * state.speed;
      const step = Math.floor(carry);
      carry -= step;
      if (step > 0) {
        if (state.frame + step >= N - 1) { setFrame(N - 1); setPlaying(false); return; }
        setFrame(state.frame + step);
      }
    }
    last = now;
    requestAnimationFrame(tick);
  }
  function setSpeed(speed) {
    state.speed = speed;
    $("speed").value = String(speed);
  }
  const SPEEDS = [0.25, 0.5, 1, 2, 4, 8];
  function stepSpeed(by) {
    const i = SPEEDS.indexOf(state.speed);
    setSpeed(SPEEDS[Math.min(SPEEDS.length - 1, Math.max(0, (i < 0 ? 2 : i) + by))]);
  }
  function setView(view) {
    state.view = view;
    document.querySelectorAll("#views button").forEach((b) => b.setAttribute("aria-selected", String(b.dataset.view === view)));
    draw();
  }

  $("play").addEventListener("click", () => setPlaying(!state.playing));
  // Back to the start of this shot, or from there to the one before.
  $("prev-shot").addEventListener("click", () => {
    if (shots[state.shot]) goToShot(state.frame > shots[state.shot].start ? state.shot : state.shot - 1);
  });
  $("next-shot").addEventListener("click", () => goToShot(state.shot + 1));
  $("speed").addEventListener("change", (e) => setSpeed(Number(e.target.value)));
  scrub.addEventListener("input", () => setFrame(Number(scrub.value)));
  $("go-to-shot").addEventListener("submit", (e) => {
    e.preventDefault();
    const i = shotKeyed($("shot-number").value.trim());
    if (i !== null) goToShot(i);
  });
  document.querySelectorAll("#views button").forEach((b) => b.addEventListener("click", () => setView(b.dataset.view)));
  document.addEventListener("keydown", (e) => {
    if (e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement) return;
    if (e.key === " ") setPlaying(!state.playing);
    else if (e.key === "ArrowLeft") e.shiftKey ? setFrame(state.frame - 1) : $("prev-shot").click();
    else if (e.key === "ArrowRight") e.shiftKey ? setFrame(state.frame + 1) : goToShot(state.shot + 1);
    else if (e.key === "ArrowUp") stepSpeed(1);
    else if (e.key === "ArrowDown") stepSpeed(-1);
    else return;
    e.preventDefault();
  });
  window.addEventListener("hashchange", () => {
    const i = shotFromHash();
    if (i !== null && i !== state.shot) goToShot(i);
  });

  // What a test or a curious reader may look at; changing it changes nothing.
  window.vandrelReplay = Object.freeze({
    get frame() { return state.frame; },
    get view() { return state.view; },
    get shotNumber() { return shots[state.shot] ? shots[state.shot].n : null; },
    get shotDrill() { return shots[state.shot] ? shots[state.shot].drill : null; },
    get playing() { return state.playing; },
    get speed() { return state.speed; },
    get drawnFrames() { return state.drawnFrames; },
    get firstDrawnAt() { return state.firstDrawnAt; },
    frameCount: N,
    frameHz: hz,
    shots: Object.freeze(shots.map((s) => Object.freeze({ drill: s.drill, n: s.n, label: s.label, zone: s.zone, outcome: s.outcome, fireFrame: s.fireFrame, countFrame: s.countFrame }))),
    drills: Object.freeze(drills.map((d) => Object.freeze(Object.assign({}, d)))),
    // The canvas pixel where a world point shows in a view (keeper, top,
    // side), at the canvas's size or another.
    project(view, point, width = W, height = H) {
      const q = projectionOf(view, width, height)(point);
      return q && { x: q.x, y: q.y, scale: q.scale };
    },
    // What a view draws at a frame (the current ones by default), at the
    // canvas's size or another, in drawing order: the arena, then the car's
    // faces and the ball. Each is {kind: "polygon", "line" or "disc", colour:
    // [r, g, b, a] 0 to 255, points: [[x, y], ...] in pixels, size: a line's
    // width or a disc's radius}. The ball's flight, a baseline's ball and the
    // HUD are drawn over them.
    shapes(view = state.view, frame = state.frame, width = W, height = H) {
      const project = projectionOf(view, width, height);
      return arenaShapes(project, view).concat(bodyShapes(project, frame));
    },
    // The car's box at a frame: its eight corners in the world, indexed as the scene's faces index them; null without a car.
    carCorners(frame) { return carThere[frame] ? carCorners(frame) : null; },
    // Where the ball is drawn in a view at a frame (the current one by default), with its radius; null when there is none.
    ballPixel(view = state.view, frame = state.frame) {
      const b = ballAt(frame), q = b && projections[view](b);
      return q && { x: q.x, y: q.y, radius: Math.max(1, data.ballRadius * q.scale) };
    },
    ballAt(frame) { return ballAt(frame); },
    // How a recorded HUD text ({x, y, color, xScale, yScale, dropShadow}, as
    // the data holds it) is drawn, in the game view's pixels: {at, xScale,
    // yScale, colour, shadowed, shadowAt, shadowColour}; null when it is not.
    placeText(text) { return placeText(text); },
    // The baseline's ball (null without one), and the shots that differ from it.
    ghostAt(frame) { return ghostAt(frame); },
    differingShots: Object.freeze(baseline ? baseline.differingShots.slice() : []),
  });

  // A comparison opens at the first shot that differs, unless a link names one.
  const firstDiffering = shots.findIndex((s) => ghost && ghost.differs.has(s.id));
  const opening = shotFromHash() ?? (firstDiffering >= 0 ? firstDiffering : null);
  state.shot = -1;
  if (opening !== null) goToShot(opening);
  else { state.shot = 0; showShotPanel(); setFrame(0); }
})();
