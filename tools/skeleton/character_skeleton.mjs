// A character as the editor exports one, for tools/skeleton/skeleton_fixture.mjs: some sixty bones in
// a deep hierarchy with mixed transform modes, weighted meshes bound at the setup pose (their bind
// positions come from the setup world transforms, as the editor binds them), linked meshes, skins
// with skin bones and constraints, IK chains, transform and path constraints driving many bones,
// events, draw order keys and animations of a few seconds with curves on every timeline type.
// Its regions are on tests/platform/fixtures/skeleton_poses/character.atlas.
//
// Key times end in 3 ms, off the 1/60 s frames the state is stepped by: the runtimes' float and
// double clocks round a frame landing on a key to different sides of it.

// r: { uniform(lo, hi), chance(p), pick(list) } seeded by the caller.
export function characterJson(spine, r) {
  const round = (x, d = 2) => Math.round(x * 10 ** d) / 10 ** d;
  const bones = [];
  const bone = (name, parent, fields = {}) => bones.push({ name, ...(parent ? { parent } : {}), ...fields });
  bone('root');
  bone('hip', 'root', { y: 120, length: 10 });
  bone('torso1', 'hip', { x: 4, rotation: 88, length: 30 });
  bone('torso2', 'torso1', { x: 30, rotation: 4, length: 28 });
  bone('torso3', 'torso2', { x: 28, rotation: -6, length: 26, shearY: 3 });
  bone('neck', 'torso3', { x: 26, rotation: 5, length: 12 });
  bone('head', 'neck', { x: 12, rotation: -8, length: 40, scaleX: 1.05 });
  bone('hair1', 'head', { x: 35, y: 10, rotation: 150, length: 14, transform: 'onlyTranslation' });
  bone('hair2', 'hair1', { x: 14, rotation: -12, length: 12 });
  bone('hair3', 'hair2', { x: 12, rotation: -9, length: 10, transform: 'noScale' });
  bone('eye_l', 'head', { x: 20, y: 8, transform: 'noRotationOrReflection' });
  bone('eye_r', 'head', { x: 20, y: -8, transform: 'noRotationOrReflection' });
  bone('jaw', 'head', { x: 6, y: -4, rotation: -30, length: 14 });
  for (const [side, s] of [['l', 1], ['r', -1]]) {
    bone(`shoulder_${side}`, 'torso3', { x: 22, y: 14 * s, rotation: -90 * s - 80, length: 8 });
    bone(`arm_upper_${side}`, `shoulder_${side}`, { x: 8, rotation: 10 * s, length: 32 });
    bone(`arm_lower_${side}`, `arm_upper_${side}`, { x: 32, rotation: 15 * s, length: 28, shearX: 2 });
    bone(`hand_${side}`, `arm_lower_${side}`, { x: 28, rotation: -5 * s, length: 12, transform: 'noScaleOrReflection' });
    for (let i = 1; i <= 3; i++)
      bone(`finger_${side}${i}`, i === 1 ? `hand_${side}` : `finger_${side}${i - 1}`, { x: i === 1 ? 12 : 5, rotation: 12, length: 5 });
    bone(`leg_upper_${side}`, 'hip', { x: -4, y: 10 * s, rotation: -92 + 4 * s, length: 50 });
    bone(`leg_lower_${side}`, `leg_upper_${side}`, { x: 50, rotation: 6, length: 48, scaleY: 0.95 });
    bone(`foot_${side}`, `leg_lower_${side}`, { x: 48, rotation: 86, length: 16, transform: 'noRotationOrReflection' });
    bone(`toe_${side}`, `foot_${side}`, { x: 16, rotation: -4, length: 8 });
  }
  for (let i = 1; i <= 8; i++)
    bone(`tail${i}`, i === 1 ? 'hip' : `tail${i - 1}`, { x: i === 1 ? -8 : 12, rotation: i === 1 ? 200 : 8, length: 12 });
  for (let i = 1; i <= 5; i++)
    bone(`cape${i}`, i === 1 ? 'torso3' : `cape${i - 1}`, { x: i === 1 ? 20 : 14, y: i === 1 ? -2 : 0, rotation: i === 1 ? 175 : 3, length: 14, skin: true });
  bone('hat', 'head', { x: 42, y: 2, rotation: -4, length: 20, skin: true, transform: 'noScale' });
  bone('hat_tip', 'hat', { x: 20, rotation: 25, length: 12, skin: true });
  for (let i = 1; i <= 6; i++)
    bone(`belt${i}`, 'hip', { x: 6, y: -18 + 7 * i, rotation: 90, length: 6, transform: i % 2 ? 'noScaleOrReflection' : 'normal' });
  bone('foot_target_l', 'root', { x: 14, y: 6 });
  bone('foot_target_r', 'root', { x: -16, y: 4 });
  bone('hand_target_l', 'root', { x: 60, y: 150 });
  bone('hand_target_r', 'root', { x: -58, y: 140 });
  bone('look', 'root', { x: 80, y: 230 });
  bone('belt_ctrl', 'hip', { x: 10, y: 2, rotation: 12, length: 10 });
  bone('tail_path', 'hip', { x: -6, y: 0 });

  // Setup world transforms, to bind meshes as the editor does (skin bones too).
  const setupBones = bones.map(b => ({ ...b, skin: false }));
  const setup = new spine.Skeleton(new spine.SkeletonJson(null).readSkeletonData(JSON.stringify({ skeleton: { spine: '4.0.64' }, bones: setupBones })));
  setup.updateWorldTransform();
  const world = name => setup.findBone(name);
  const index = name => bones.findIndex(b => b.name === name);
  const segment = name => {
    const b = world(name), len = bones[index(name)].length || 4;
    return [b.worldX, b.worldY, b.worldX + b.a * len, b.worldY + b.c * len];
  };
  const distance = (x, y, [x1, y1, x2, y2]) => {
    const dx = x2 - x1, dy = y2 - y1, l = dx * dx + dy * dy;
    const t = l ? Math.max(0, Math.min(1, ((x - x1) * dx + (y - y1) * dy) / l)) : 0;
    return Math.hypot(x - x1 - t * dx, y - y1 - t * dy);
  };
  // Weighted vertices at the world points: each bound to its nearest maxBones bones of the chain.
  function weigh(points, chain, maxBones) {
    const vertices = [];
    let entries = 0;
    for (const [x, y] of points) {
      const near = chain.map(name => [name, 1 / (distance(x, y, segment(name)) + 2) ** 2])
        .sort((a, b) => b[1] - a[1]).slice(0, maxBones);
      const total = near.reduce((s, [, v]) => s + v, 0);
      let left = 1;
      vertices.push(near.length);
      near.forEach(([name, v], k) => {
        const weight = k === near.length - 1 ? round(left, 3) : round(v / total, 3);
        left -= weight;
        const local = world(name).worldToLocal(new spine.Vector2(x, y));
        vertices.push(index(name), round(local.x), round(local.y), weight);
        entries++;
      });
    }
    return { vertices, entries };
  }
  // A strip of 2 x (rows) vertices along the chain, width w; up to maxBones weights per vertex.
  function weightedStrip(chain, rows, w, maxBones) {
    const [sx, sy] = segment(chain[0]), last = segment(chain[chain.length - 1]);
    const ex = last[2], ey = last[3];
    const len = Math.hypot(ex - sx, ey - sy), nx = -(ey - sy) / len, ny = (ex - sx) / len;
    const points = [];
    for (let i = 0; i < rows; i++) {
      const t = i / (rows - 1), cx = sx + (ex - sx) * t, cy = sy + (ey - sy) * t;
      const wide = w * (1 - 0.3 * t) * (0.9 + 0.2 * r.uniform(0, 1));
      points.push([cx + nx * wide, cy + ny * wide], [cx - nx * wide, cy - ny * wide]);
    }
    const { vertices, entries } = weigh(points, chain, maxBones);
    // Outline: down one side and back up the other, then triangles between the rows.
    const hull = [];
    for (let i = 0; i < rows; i++) hull.push(2 * i);
    for (let i = rows - 1; i >= 0; i--) hull.push(2 * i + 1);
    const triangles = [];
    for (let i = 0; i + 1 < rows; i++) triangles.push(2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2);
    const uvs = [];
    for (let i = 0; i < rows; i++) uvs.push(0, round(i / (rows - 1), 4), 1, round(i / (rows - 1), 4));
    return { attachment: { type: 'mesh', uvs, triangles, vertices, hull: points.length, width: 2 * w, height: round(len) }, entries };
  }
  const region = (path, width, height, extra = {}) => ({ path, width, height, ...extra });
  const mesh = {}, entries = {};
  const strip = (key, chain, rows, w, maxBones, path) => {
    const made = weightedStrip(chain, rows, w, maxBones);
    mesh[key] = { ...made.attachment, path };
    entries[key] = made.entries;
    return mesh[key];
  };
  strip('body', ['hip', 'torso1', 'torso2', 'torso3', 'neck', 'leg_upper_l', 'leg_upper_r', 'shoulder_l', 'shoulder_r'], 14, 26, 4, 'char/body');
  strip('arm_l', ['shoulder_l', 'arm_upper_l', 'arm_lower_l', 'hand_l'], 10, 7, 3, 'char/arm');
  strip('arm_r', ['shoulder_r', 'arm_upper_r', 'arm_lower_r', 'hand_r'], 10, 7, 3, 'char/arm');
  strip('leg_l', ['hip', 'leg_upper_l', 'leg_lower_l', 'foot_l'], 12, 9, 3, 'char/leg');
  strip('leg_r', ['hip', 'leg_upper_r', 'leg_lower_r', 'foot_r'], 12, 9, 3, 'char/leg');
  strip('tail', ['tail1', 'tail2', 'tail3', 'tail4', 'tail5', 'tail6', 'tail7', 'tail8'], 16, 6, 4, 'char/tail');
  strip('hair', ['head', 'hair1', 'hair2', 'hair3'], 8, 5, 2, 'char/hair');
  strip('cape', ['torso3', 'cape1', 'cape2', 'cape3', 'cape4', 'cape5'], 12, 16, 3, 'cape/cloth');

  const slots = [
    ['tail', 'tail1', 'tail'], ['tail_path', 'tail_path', 'tail_path'], ['cape', 'cape1', 'cape'],
    ['leg_r', 'leg_upper_r', 'leg_r'], ['arm_r', 'arm_upper_r', 'arm_r'], ['hand_r', 'hand_r', 'hand'],
    ['body', 'torso1', 'body'], ['belt', 'belt_ctrl', 'belt'], ['leg_l', 'leg_upper_l', 'leg_l'],
    ['foot_l', 'foot_l', 'foot'], ['foot_r', 'foot_r', 'foot'], ['mask', 'neck', 'mask'], ['head', 'head', 'head'], ['jaw', 'jaw', 'jaw'],
    ['eye_l', 'eye_l', 'eye'], ['eye_r', 'eye_r', 'eye'], ['hair', 'hair1', 'hair'], ['hat', 'hat', 'hat'],
    ['arm_l', 'arm_upper_l', 'arm_l'], ['hand_l', 'hand_l', 'hand'], ['head_box', 'head', 'box'],
  ].map(([name, b, attachment]) => ({ name, bone: b, attachment }));
  slots.find(s => s.name === 'body').dark = '302010';
  slots.find(s => s.name === 'cape').dark = '101030';
  slots.find(s => s.name === 'cape').color = 'e0e0ffff';
  slots.find(s => s.name === 'belt').blend = 'multiply';
  slots.find(s => s.name === 'eye_l').color = 'ffffffc0';

  const headBox = [];
  for (let i = 0; i < 6; i++) headBox.push(round(20 + 24 * Math.cos(i * Math.PI / 3)), round(24 * Math.sin(i * Math.PI / 3)));
  const tailSegments = segment('tail1'), tailEnd = segment('tail8');
  // The tail's path bound to the hip and the lower torso, as a rig that bends it with the body.
  const pathPoints = [];
  for (let i = 0; i < 4; i++) {
    const t = i / 3;
    const x = tailSegments[0] + (tailEnd[2] - tailSegments[0]) * t, y = tailSegments[1] + (tailEnd[3] - tailSegments[1]) * t + 14 * Math.sin(t * Math.PI * 1.5);
    pathPoints.push([x - 12, y - 6], [x, y], [x + 12, y + 6]);
  }
  const tailPath = weigh(pathPoints, ['hip', 'torso1'], 2).vertices;
  // A mask around the head, bound to it, clipping from the head to the hair.
  const head = segment('head');
  const maskPoints = Array.from({ length: 7 }, (_, i) => [head[0] + (head[2] - head[0]) / 2 + 38 * Math.cos(i * 2 * Math.PI / 7),
                                                         head[1] + (head[3] - head[1]) / 2 + 30 * Math.sin(i * 2 * Math.PI / 7)]);
  const mask = { type: 'clipping', end: 'hair', vertexCount: 7, vertices: weigh(maskPoints, ['head'], 1).vertices };
  const defaultSkin = {
    tail: { tail: mesh.tail }, body: { body: mesh.body }, arm_l: { arm_l: mesh.arm_l }, arm_r: { arm_r: mesh.arm_r },
    leg_l: { leg_l: mesh.leg_l }, leg_r: { leg_r: mesh.leg_r }, hair: { hair: mesh.hair },
    mask: { mask },
    tail_path: { tail_path: { type: 'path', vertexCount: pathPoints.length, vertices: tailPath, lengths: [60, 120, 180, 240], constantSpeed: true } },
    head: { head: region('char/head', 64, 72, { x: 24, y: 2, rotation: -90 }), head_turned: region('char/head_turned', 60, 70, { x: 22, rotation: -88, scaleX: 1.1 }) },
    jaw: { jaw: region('char/jaw', 22, 14, { x: 7, rotation: 12 }) },
    eye: {},
    eye_l: { eye: region('char/eye', 12, 10), eye_shut: region('char/eye_shut', 12, 4) },
    eye_r: { eye: region('char/eye', 12, 10, { scaleX: -1 }), eye_shut: region('char/eye_shut', 12, 4) },
    hand_l: { hand: region('char/hand', 18, 16, { x: 8, rotation: -90 }), fist: region('char/fist', 14, 14, { x: 6 }) },
    hand_r: { hand: region('char/hand', 18, 16, { x: 8, rotation: -90, scaleY: -1 }), fist: region('char/fist', 14, 14, { x: 6 }) },
    foot_l: { foot: region('char/foot', 26, 12, { x: 10, y: 2 }) },
    foot_r: { foot: region('char/foot', 26, 12, { x: 10, y: 2 }) },
    belt: { belt: region('char/belt', 40, 10, { x: 4, rotation: 90, color: 'ffe0c0ff' }) },
    head_box: { box: { type: 'boundingbox', vertexCount: 6, vertices: headBox } },
  };
  delete defaultSkin.eye;
  const linked = (parent, path, extra = {}) => ({ type: 'linkedmesh', parent, path, skin: 'default', width: 40, height: 80, ...extra });
  const skins = [
    { name: 'default', attachments: defaultSkin },
    { name: 'caped', bones: ['cape1', 'cape2', 'cape3', 'cape4', 'cape5'], ik: ['cape_reach'], transform: ['cape_follow'],
      attachments: { cape: { cape: mesh.cape } } },
    { name: 'hatted', bones: ['hat', 'hat_tip'], transform: ['hat_follow'],
      attachments: { hat: { hat: region('hat/hat', 44, 36, { x: 12, rotation: -90 }) },
                     body: { body: linked('body', 'char/body_red', { color: 'ffd0d0ff' }) } } },
    { name: 'red', attachments: {
      body: { body: linked('body', 'char/body_red') },
      arm_l: { arm_l: linked('arm_l', 'char/arm_red') },
      arm_r: { arm_r: linked('arm_r', 'char/arm_red', { deform: false }) },
      tail: { tail: linked('tail', 'char/tail_red') } } },
  ];

  const ik = [
    { name: 'leg_l', order: 2, bones: ['leg_upper_l', 'leg_lower_l'], target: 'foot_target_l', bendPositive: false, softness: 8 },
    { name: 'leg_r', order: 3, bones: ['leg_upper_r', 'leg_lower_r'], target: 'foot_target_r', bendPositive: false, stretch: true, mix: 0.9 },
    { name: 'arm_l', order: 4, bones: ['arm_upper_l', 'arm_lower_l'], target: 'hand_target_l', mix: 0.7, softness: 12, stretch: true },
    { name: 'arm_r', order: 5, bones: ['arm_upper_r', 'arm_lower_r'], target: 'hand_target_r', mix: 0.5, compress: true },
    { name: 'look', order: 7, bones: ['neck'], target: 'look', mix: 0.4, compress: true, stretch: true, uniform: true },
    { name: 'cape_reach', order: 9, skin: true, bones: ['cape4', 'cape5'], target: 'foot_target_r', mix: 0.3, bendPositive: false },
  ];
  const transform = [
    { name: 'belt_follow', order: 0, bones: ['belt1', 'belt2', 'belt3', 'belt4', 'belt5', 'belt6'], target: 'belt_ctrl',
      rotation: 10, x: 2, mixRotate: 0.8, mixX: 0.3, mixY: 0.2, mixScaleX: 0.5, mixShearY: 0.4 },
    { name: 'fingers_l', order: 6, bones: ['finger_l1', 'finger_l2', 'finger_l3'], target: 'hand_l', local: true, relative: true,
      rotation: 8, mixRotate: 0.6, mixX: 0, mixScaleX: 0.2, mixShearY: 0 },
    { name: 'fingers_r', order: 8, bones: ['finger_r1', 'finger_r2', 'finger_r3'], target: 'hand_r', relative: true,
      rotation: -8, scaleX: 0.1, mixRotate: 0.5, mixX: 0.1, mixY: 0, mixScaleX: 0.3, mixScaleY: 0.1, mixShearY: 0.2 },
    { name: 'eyes', order: 10, bones: ['eye_l', 'eye_r'], target: 'look', local: true, x: -60, y: -210, mixRotate: 0, mixX: 0.05, mixScaleX: 0, mixShearY: 0 },
    { name: 'cape_follow', order: 11, skin: true, bones: ['cape1', 'cape2'], target: 'torso2', relative: true, local: true, mixRotate: 0.3, mixX: 0, mixScaleX: 0, mixShearY: 0 },
    { name: 'hat_follow', order: 12, skin: true, bones: ['hat_tip'], target: 'hair3', rotation: 20, mixRotate: 0.4, mixX: 0.2, mixScaleX: 0, mixShearY: 0 },
  ];
  const path = [
    { name: 'tail_curve', order: 1, bones: ['tail1', 'tail2', 'tail3', 'tail4', 'tail5', 'tail6', 'tail7', 'tail8'], target: 'tail_path',
      positionMode: 'percent', spacingMode: 'length', rotateMode: 'chain', position: 0.05, spacing: 1, mixRotate: 0.8, mixX: 0.6 },
  ];

  // --- animations ---
  const t3 = t => round(t, 2) + 0.003;
  // A curve from this key to the next for each of n values: linear, stepped, or Bézier through both.
  function curve(t0, t1, from, to, n) {
    const c = r.uniform(0, 1);
    if (c < 0.15) return undefined;
    if (c < 0.25) return 'stepped';
    const out = [];
    for (let k = 0; k < n; k++) {
      const dv = to[k] - from[k];
      out.push(round(t0 + (t1 - t0) * r.uniform(0.1, 0.45), 4), round(from[k] + dv * r.uniform(-0.3, 0.7), 4),
               round(t0 + (t1 - t0) * r.uniform(0.55, 0.9), 4), round(from[k] + dv * r.uniform(0.4, 1.3), 4));
    }
    return out;
  }
  // Keys at the times with values drawn by value(i) (arrays of numbers), written under the names.
  function keys(times, names, value, fixed = () => ({})) {
    const values = times.map((_, i) => value(i));
    return times.map((time, i) => {
      const key = time ? { time } : {};
      names.forEach((name, k) => { key[name] = values[i][k]; });
      Object.assign(key, fixed(i));
      if (i + 1 < times.length) {
        const c = curve(time, times[i + 1], values[i], values[i + 1], names.length);
        if (c !== undefined) key.curve = c;
      }
      return key;
    });
  }
  const spread = (duration, n) => Array.from({ length: n }, (_, i) => (i === 0 ? 0 : i === n - 1 ? t3(duration) : t3(duration * i / (n - 1) + r.uniform(-0.08, 0.08))));
  const angle = span => () => [round(r.uniform(-span, span), 1)];
  const hex = (n = 3) => Array.from({ length: n }, () => Math.floor(r.uniform(0.2, 1) * 255).toString(16).padStart(2, '0')).join('');
  const colourKeys = (times, names, lengths) => {
    // Colour keys are strings; curves run on each channel.
    const vals = times.map(() => names.map((_, k) => hex(lengths[k])));
    const channels = v => v.flatMap(s => s.match(/../g).map(h => parseInt(h, 16) / 255));
    return times.map((time, i) => {
      const key = time ? { time } : {};
      names.forEach((name, k) => { key[name] = vals[i][k]; });
      if (i + 1 < times.length) {
        const a = channels(vals[i]), b = channels(vals[i + 1]);
        const c = curve(time, times[i + 1], a, b, a.length);
        if (c !== undefined) key.curve = c;
      }
      return key;
    });
  };
  // Deform keys: offsets into the (vertex, bone) pairs of a weighted mesh.
  const deformKeys = (times, count, size) => times.map((time, i) => {
    const key = time ? { time } : {};
    if (i % 3 !== 2) {
      const offset = 2 * Math.floor(r.uniform(0, count / 3));
      const length = 2 * Math.floor(r.uniform(1, (count * 2 - offset) / 2));
      key.offset = offset;
      key.vertices = Array.from({ length }, () => round(r.uniform(-size, size), 1));
    }
    if (i + 1 < times.length) {
      const c = curve(time, times[i + 1], [0], [1], 1);
      if (c !== undefined) key.curve = c;
    }
    return key;
  });

  function animation(duration, extra) {
    const a = { bones: {}, slots: {}, ik: {}, transform: {}, path: {}, deform: { default: {} } };
    const n = () => 3 + Math.floor(r.uniform(0, 3));
    for (const b of ['torso1', 'torso2', 'torso3', 'head', 'arm_upper_l', 'arm_lower_r', 'hand_l', 'tail3', 'hair2', 'jaw', 'belt_ctrl', 'finger_r2'])
      a.bones[b] = { rotate: keys(spread(duration, n()), ['value'], angle(35)) };
    a.bones.hip = { translate: keys(spread(duration, n()), ['x', 'y'], () => [round(r.uniform(-10, 10), 1), round(r.uniform(-8, 6), 1)]) };
    a.bones.torso2.scale = keys(spread(duration, n()), ['x', 'y'], () => [round(r.uniform(0.85, 1.15), 3), round(r.uniform(0.9, 1.1), 3)]);
    a.bones.head.shear = keys(spread(duration, n()), ['x', 'y'], () => [round(r.uniform(-8, 8), 1), round(r.uniform(-8, 8), 1)]);
    a.bones.foot_target_l = { translatex: keys(spread(duration, n()), ['value'], () => [round(r.uniform(-20, 30), 1)]),
                              translatey: keys(spread(duration, n()), ['value'], () => [round(r.uniform(0, 25), 1)]) };
    a.bones.foot_target_r = { translate: keys(spread(duration, n()), ['x', 'y'], () => [round(r.uniform(-30, 20), 1), round(r.uniform(0, 25), 1)]) };
    a.bones.hand_target_l = { translate: keys(spread(duration, n()), ['x', 'y'], () => [round(r.uniform(-30, 30), 1), round(r.uniform(-30, 30), 1)]) };
    a.bones.tail5 = { scalex: keys(spread(duration, n()), ['value'], () => [round(r.uniform(0.7, 1.3), 3)]),
                      scaley: keys(spread(duration, n()), ['value'], () => [round(r.uniform(0.7, 1.3), 3)]) };
    a.bones.leg_lower_l = { shearx: keys(spread(duration, n()), ['value'], angle(10)), sheary: keys(spread(duration, n()), ['value'], angle(10)) };
    a.bones.hair3 = { translatex: keys(spread(duration, n()), ['value'], () => [round(r.uniform(-4, 4), 1)]) };
    a.bones.look = { translate: keys(spread(duration, n()), ['x', 'y'], () => [round(r.uniform(-40, 40), 1), round(r.uniform(-40, 20), 1)]) };
    a.slots.body = { rgba2: colourKeys(spread(duration, n()), ['light', 'dark'], [4, 3]) };
    a.slots.cape = { rgb2: colourKeys(spread(duration, n()), ['light', 'dark'], [3, 3]) };
    a.slots.belt = { rgba: colourKeys(spread(duration, n()), ['color'], [4]) };
    a.slots.hair = { rgb: colourKeys(spread(duration, n()), ['color'], [3]) };
    a.slots.jaw = { alpha: keys(spread(duration, n()), ['value'], () => [round(r.uniform(0.3, 1), 2)]) };
    a.ik.leg_l = keys(spread(duration, n()), ['mix', 'softness'], () => [round(r.uniform(0.5, 1), 2), round(r.uniform(0, 15), 1)],
                      () => ({ bendPositive: false }));
    a.ik.arm_r = keys(spread(duration, n()), ['mix', 'softness'], () => [round(r.uniform(0.2, 1), 2), round(r.uniform(0, 10), 1)],
                      i => ({ bendPositive: i % 2 === 0, compress: r.chance(0.5), stretch: r.chance(0.5) }));
    a.transform.belt_follow = keys(spread(duration, n()), ['mixRotate', 'mixX', 'mixY', 'mixScaleX', 'mixScaleY', 'mixShearY'],
                                   () => Array.from({ length: 6 }, () => round(r.uniform(0, 1), 2)));
    a.transform.fingers_r = keys(spread(duration, n()), ['mixRotate', 'mixX', 'mixY', 'mixScaleX', 'mixScaleY', 'mixShearY'],
                                 () => Array.from({ length: 6 }, () => round(r.uniform(0, 1), 2)));
    a.path.tail_curve = {
      position: keys(spread(duration, n()), ['value'], () => [round(r.uniform(0, 0.3), 3)]),
      spacing: keys(spread(duration, n()), ['value'], () => [round(r.uniform(0, 6), 2)]),
      mix: keys(spread(duration, n()), ['mixRotate', 'mixX', 'mixY'], () => [round(r.uniform(0.3, 1), 2), round(r.uniform(0.3, 1), 2), round(r.uniform(0.3, 1), 2)]),
    };
    a.deform.default.body = { body: deformKeys(spread(duration, n()), entries.body, 6) };
    a.deform.default.tail = { tail: deformKeys(spread(duration, n()), entries.tail, 4) };
    a.deform.default.arm_l = { arm_l: deformKeys(spread(duration, n()), entries.arm_l, 3) };
    a.deform.default.arm_r = { arm_r: deformKeys(spread(duration, n()), entries.arm_r, 3) };
    return Object.assign(a, extra);
  }
  const animations = {
    idle: animation(3, {
      events: [{ time: 1.003, name: 'blink' }, { time: 2.203, name: 'blink', int: 2 }],
    }),
    walk: animation(1.6, {
      events: [{ time: 0.403, name: 'footstep', int: 1, float: 0.5 }, { time: 1.203, name: 'footstep', int: 2, string: 'right' }],
      drawOrder: [{ time: 0.403, offsets: [{ slot: 'arm_r', offset: 6 }, { slot: 'hand_r', offset: 6 }] }, { time: 1.203 }],
    }),
    run: animation(1.2, {
      events: [{ time: 0.283, name: 'footstep', int: 3 }, { time: 0.883, name: 'footstep', int: 4 }],
      drawOrder: [{ offsets: [{ slot: 'tail', offset: 4 }, { slot: 'leg_l', offset: -2 }] }, { time: 0.603, offsets: [{ slot: 'arm_l', offset: -10 }] }],
    }),
    attack: animation(1.4, {
      events: [{ time: 0.503, name: 'hit', int: 10, string: 'swing' }],
      drawOrder: [{ time: 0.203, offsets: [{ slot: 'arm_l', offset: -15 }, { slot: 'hand_l', offset: -15 }, { slot: 'head_box', offset: -3 }] }],
    }),
  };
  animations.idle.slots.eye_l = { attachment: [{ time: 1.003, name: 'eye_shut' }, { time: 1.103, name: 'eye' }] };
  animations.idle.slots.eye_r = { attachment: [{ time: 1.003, name: 'eye_shut' }, { time: 1.103, name: 'eye' }] };
  animations.attack.slots.hand_l = { attachment: [{ time: 0.303, name: 'fist' }, { time: 1.203, name: 'hand' }] };
  animations.attack.slots.head = { attachment: [{ time: 0.403, name: 'head_turned' }, { time: 1.003, name: 'head' }] };
  animations.run.slots.hat = { attachment: [{ time: 0.603, name: null }, { time: 0.903, name: 'hat' }] };
  animations.run.ik.cape_reach = keys([0, 0.603, 1.203], ['mix', 'softness'], () => [round(r.uniform(0, 1), 2), round(r.uniform(0, 5), 1)]);
  animations.walk.deform.caped = { cape: { cape: deformKeys(spread(1.6, 4), entries.cape, 5) } };

  return {
    skeleton: { hash: 'fixture', spine: '4.0.64', x: -80, y: -10, width: 180, height: 300, images: './images/', audio: '' },
    bones, slots, ik, transform, path, skins,
    events: { footstep: { int: 0, float: 1, string: 'left' }, hit: { int: 5 }, blink: {} },
    animations,
  };
}
