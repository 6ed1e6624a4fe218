// Expected poses from the skeleton editor's own 4.0 runtime: @esotericsoftware/spine-core 4.0.31
// (npm), seed 407. Regenerate the fixture of tests/platform/skeleton/real_runtime_poses_test.cpp:
//   npm install --no-save --prefix /tmp/skel @esotericsoftware/spine-core@4.0.31
//   node tools/skeleton/skeleton_fixture.mjs --modules /tmp/skel/node_modules \
//        --seed 407 > tests/platform/fixtures/skeleton_poses.txt
// (--modules defaults to node_modules beside this script, which git ignores.)
// Another set: write it to a file and run the test on it with
//   VH_SKELETON_FIXTURE=<file> build/tests/test_platform --gtest_filter='RealRuntimePoses.*'
//
// The hand-built skeletons and their atlas are tests/platform/fixtures/skeleton_poses/*.json and
// poses.atlas; each is posed as written and as seeded variants (bone values, constraint settings
// and modes drawn at random), so the fixture carries every variant's JSON text on its own line.
// Left out: what the engine never sets on a track entry (the additive mix blend, attachment, draw
// order and event thresholds, hold previous, reverse, animation start and end, per-entry time scale),
// and poses on a knife edge between the runtimes' float and double arithmetic (see the notes at the
// cases).
//
// Fixture lines (fields split by tabs):
//   skeleton <id> <json> [atlas]      atlas: its own atlas file beside the JSON inputs (else poses.atlas)
//   case <name> <skeleton id> <ops>     ops are ';'-separated commands (see runOps)
//   bone <name> a b c d worldX worldY   every active bone, in data order
//   verts <slot> x y ...                world vertices of the slot's attachment (draw order)
//   uvs <slot> u v ...                  texture coordinates of the slot's attachment (own atlas only)
//   clip <slot> area minX minY maxX maxY   what the clipping attachment leaves of the slot's triangles
//   color <slot> r g b a [dark r g b]
//   heard <name:track:int | complete:track:animation> ...   what the state's listener heard, in order
//   end
import { readFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { modulesDir, opt } from '../fixture_options.mjs';
import { characterJson } from './character_skeleton.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = modulesDir(import.meta.url);
const seed = parseInt(opt('--seed', '407'), 10);
const inputs = path.join(here, '../../tests/platform/fixtures/skeleton_poses');
// The package's browser bundle defines the global `spine`.
vm.runInThisContext(readFileSync(path.join(modules, '@esotericsoftware/spine-core/dist/iife/spine-core.js'), 'utf8') +
                    '\nglobalThis.spine = spine;');
const spine = globalThis.spine;
const atlasText = readFileSync(path.join(inputs, 'poses.atlas'), 'utf8');

// --- seeded random numbers (mulberry32) ---
let state = seed >>> 0;
function rng() {
  state = (state + 0x6d2b79f5) >>> 0;
  let t = state;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const round2 = x => Math.round(x * 100) / 100;
const uniform = (lo, hi) => round2(lo + (hi - lo) * rng());
const chance = p => rng() < p;
const pick = list => list[Math.floor(rng() * list.length)];
const scale = () => (chance(0.2) ? -1 : 1) * uniform(0.4, 1.8);

// --- variants ---

function jitterBones(json, spread) {
  for (const b of json.bones) {
    if (!b.parent) continue;
    if (chance(0.8)) b.rotation = round2((b.rotation || 0) + uniform(-120, 120));
    if (chance(0.6)) b.x = round2((b.x || 0) + uniform(-spread, spread));
    if (chance(0.6)) b.y = round2((b.y || 0) + uniform(-spread, spread));
    if (chance(0.6)) b.scaleX = scale();
    if (chance(0.6)) b.scaleY = scale();
    if (chance(0.4)) b.shearX = uniform(-40, 40);
    if (chance(0.4)) b.shearY = uniform(-40, 40);
  }
}

function jitterIk(json) {
  for (const c of json.ik) {
    c.mix = chance(0.4) ? 1 : uniform(0, 1);
    c.softness = chance(0.4) ? 0 : uniform(0, 40);
    c.bendPositive = chance(0.5);
    c.compress = chance(0.5);
    c.stretch = chance(0.5);
    c.uniform = chance(0.5);
  }
  for (const b of json.bones)
    if (b.name.endsWith('target') || b.name === 'look') {
      b.x = uniform(-160, 160);
      b.y = uniform(-160, 160);
    }
}

function jitterTransform(json) {
  for (const c of json.transform) {
    for (const k of ['rotation', 'x', 'y', 'shearY']) c[k] = uniform(-40, 40);
    for (const k of ['scaleX', 'scaleY']) c[k] = uniform(-0.6, 0.6);
    for (const k of ['mixRotate', 'mixX', 'mixY', 'mixScaleX', 'mixScaleY', 'mixShearY'])
      c[k] = chance(0.3) ? pick([0, 1]) : uniform(0, 1);
  }
}

function jitterPath(json) {
  for (const c of json.path) {
    c.positionMode = pick(['fixed', 'percent']);
    c.spacingMode = pick(['length', 'fixed', 'percent', 'proportional']);
    c.rotateMode = pick(['tangent', 'chain', 'chainScale']);
    c.position = c.positionMode === 'percent' ? uniform(-0.2, 1.1) : uniform(-20, 150);
    c.spacing = { length: uniform(0, 30), fixed: uniform(0, 50), percent: uniform(0, 0.4), proportional: uniform(0, 1) }[c.spacingMode];
    c.rotation = uniform(-60, 60);
    for (const k of ['mixRotate', 'mixX', 'mixY']) c[k] = chance(0.4) ? 1 : uniform(0, 1);
    // Spacing keys as fractions of the path for the modes that read them so: keyed whole turns of
    // a closed path put every point on one spot, where the bones' directions are rounding noise.
    const keys = json.animations.slide.path[c.name]?.spacing;
    if (keys && (c.spacingMode === 'percent' || c.spacingMode === 'proportional'))
      for (const key of keys) key.value = round2((key.value || 0) / 20);
  }
  for (const slot of Object.values(json.skins[0].attachments))
    for (const a of Object.values(slot))
      if (a.type === 'path') {
        a.closed = chance(0.5);
        a.constantSpeed = chance(0.5);
      }
}

// --- posing ---

function load(jsonText, atlasFile) {
  const atlas = new spine.TextureAtlas(atlasFile ? readFileSync(path.join(inputs, atlasFile), 'utf8') : atlasText);
  // No pixels: mesh uvs only need the page's size.
  for (const page of atlas.pages)
    page.setTexture({ getImage: () => ({ width: page.width, height: page.height }), setFilters() {}, setWraps() {}, dispose() {} });
  const reader = new spine.SkeletonJson(new spine.AtlasAttachmentLoader(atlas));
  const data = reader.readSkeletonData(jsonText);
  const skeleton = new spine.Skeleton(data);
  const animationState = new spine.AnimationState(new spine.AnimationStateData(data));
  // Keyed events and completions, in the order the listener hears them.
  const heard = [];
  animationState.addListener({
    event: (entry, e) => heard.push(`${e.data.name}:${entry.trackIndex}:${e.intValue}`),
    complete: entry => heard.push(`complete:${entry.trackIndex}:${entry.animation.name}`),
  });
  return { data, skeleton, animationState, heard };
}

// Commands: skin NAME; flip SX SY; pose ANIM TIME ALPHA (setup pose, then the animation applied
// from setup at TIME); defaultmix D; mix FROM TO D; set TRACK ANIM LOOP; add TRACK ANIM LOOP DELAY;
// alpha TRACK A; mixdur TRACK D (on the track's current entry); step DT (update then apply);
// empty TRACK D (mix out to setup over D); clear TRACK; time TRACK T (the current entry's track time,
// as the engine sets a frame).
function runOps(s, ops) {
  for (const op of ops.split(';')) {
    const [cmd, ...w] = op.trim().split(' ');
    const n = i => parseFloat(w[i]);
    if (cmd === 'skin') { s.skeleton.setSkinByName(w[0]); s.skeleton.setSlotsToSetupPose(); }
    else if (cmd === 'flip') { s.skeleton.scaleX = n(0); s.skeleton.scaleY = n(1); }
    else if (cmd === 'pose') {
      s.skeleton.setToSetupPose();
      s.data.findAnimation(w[0]).apply(s.skeleton, n(1), n(1), false, [], n(2), spine.MixBlend.setup, spine.MixDirection.mixIn);
    } else if (cmd === 'defaultmix') s.animationState.data.defaultMix = n(0);
    else if (cmd === 'mix') s.animationState.data.setMix(w[0], w[1], n(2));
    else if (cmd === 'set') s.animationState.setAnimation(n(0), w[1], w[2] === '1');
    else if (cmd === 'add') s.animationState.addAnimation(n(0), w[1], w[2] === '1', n(3));
    else if (cmd === 'alpha') s.animationState.tracks[n(0)].alpha = n(1);
    else if (cmd === 'mixdur') s.animationState.tracks[n(0)].mixDuration = n(1);
    else if (cmd === 'step') { s.animationState.update(n(0)); s.animationState.apply(s.skeleton); }
    else if (cmd === 'empty') s.animationState.setEmptyAnimation(n(0), n(1));
    else if (cmd === 'clear') s.animationState.clearTrack(n(0));
    else if (cmd === 'time') s.animationState.tracks[n(0)].trackTime = n(1);
    else if (cmd !== '') throw new Error(`unknown command ${cmd}`);
  }
  s.skeleton.updateWorldTransform();
}

const num = x => (Math.abs(x) < 5e-7 ? '0' : String(+x.toPrecision(7)));
const nums = list => Array.from(list, num).join(' ');

// What is left of clipped triangles: their area and bounding box. The convex pieces the clipping
// polygon is cut into may differ between runtimes while covering the same ground.
function clippedShape(vertices, stride, triangles) {
  let area = 0, minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (let i = 0; i < triangles.length; i += 3) {
    const [a, b, c] = [triangles[i], triangles[i + 1], triangles[i + 2]].map(v => v * stride);
    area += Math.abs((vertices[b] - vertices[a]) * (vertices[c + 1] - vertices[a + 1]) -
                     (vertices[c] - vertices[a]) * (vertices[b + 1] - vertices[a + 1])) / 2;
    for (const v of [a, b, c]) {
      minX = Math.min(minX, vertices[v]); maxX = Math.max(maxX, vertices[v]);
      minY = Math.min(minY, vertices[v + 1]); maxY = Math.max(maxY, vertices[v + 1]);
    }
  }
  return triangles.length ? [area, minX, minY, maxX, maxY] : [0];
}

// uvs: also each attachment's texture coordinates (for skeletons on their own atlas).
function describe(s, uvs) {
  const lines = [];
  if (s.heard.length) lines.push(`heard\t-\t${s.heard.join(' ')}`);
  for (const b of s.skeleton.bones)
    if (b.active) lines.push(`bone\t${b.data.name}\t${nums([b.a, b.b, b.c, b.d, b.worldX, b.worldY])}`);
  const clipper = new spine.SkeletonClipping();
  const white = new spine.Color(1, 1, 1, 1), black = new spine.Color(0, 0, 0, 1);
  for (const slot of s.skeleton.drawOrder) {
    const name = slot.data.name;
    if (!slot.bone.active) { clipper.clipEndWithSlot(slot); continue; }
    const c = slot.color;
    lines.push(`color\t${name}\t${nums([c.r, c.g, c.b, c.a])}` + (slot.darkColor ? ` ${nums([slot.darkColor.r, slot.darkColor.g, slot.darkColor.b])}` : ''));
    const att = slot.getAttachment();
    let verts = null, triangles = null;
    if (att instanceof spine.RegionAttachment) {
      verts = new Float32Array(8);
      att.computeWorldVertices(slot.bone, verts, 0, 2);
      triangles = [0, 1, 2, 2, 3, 0];
    } else if (att instanceof spine.VertexAttachment) {
      verts = new Float32Array(att.worldVerticesLength);
      att.computeWorldVertices(slot, 0, att.worldVerticesLength, verts, 0, 2);
      if (att instanceof spine.MeshAttachment) triangles = att.triangles;
    }
    if (verts) lines.push(`verts\t${name}\t${nums(verts)}`);
    if (uvs && att && att.uvs) lines.push(`uvs\t${name}\t${nums(att.uvs)}`);
    if (att instanceof spine.ClippingAttachment) clipper.clipStart(slot, att);
    else if (triangles && clipper.isClipping()) {
      clipper.clipTriangles(verts, verts.length, triangles, triangles.length, att.uvs, white, black, false);
      lines.push(`clip\t${name}\t${nums(clippedShape(clipper.clippedVertices, 8, clipper.clippedTriangles))}`);
    }
    clipper.clipEndWithSlot(slot);
  }
  clipper.clipEnd();
  return lines;
}

// --- cases ---

const out = [];
let skeletonCount = 0, caseCount = 0;
function emit(baseName, json, caseOps, atlasFile) {
  const id = `${baseName}.${skeletonCount++}`;
  const text = JSON.stringify(json);
  out.push(`skeleton\t${id}\t${text}` + (atlasFile ? `\t${atlasFile}` : ''));
  for (const [label, ops] of caseOps) {
    const s = load(text, atlasFile);
    runOps(s, ops);
    out.push(`case\t${id} ${label}\t${id}\t${ops}`, ...describe(s, !!atlasFile), 'end');
    caseCount++;
  }
}
const base = name => JSON.parse(readFileSync(path.join(inputs, `${name}.json`), 'utf8'));
const flips = () => pick(['flip 1 1', 'flip -1 1', 'flip 1 -1', 'flip -1 -1', `flip ${scale()} ${scale()}`]);
const poseCases = (anim, times) => [['setup', ''], ...times.map(t => [`${anim}@${t}`, `${flips()};pose ${anim} ${t} ${chance(0.3) ? uniform(0.2, 0.9) : 1}`])];

// --skeleton FILE --ops 'OPS[|OPS...]': that skeleton alone, posed by each command list (to look at one
// behaviour; the test reads such a file through VH_SKELETON_FIXTURE).
if (opt('--skeleton')) {
  emit('one', JSON.parse(readFileSync(opt('--skeleton'), 'utf8')), opt('--ops', '').split('|').map((ops, i) => [`${i}`, ops]));
  process.stdout.write(out.join('\n') + '\n');
  process.exit(0);
}

const plans = [
  ['modes', 24, json => jitterBones(json, 20), 'move', [0.15, 0.45, 0.62, 0.85, 1.25, 3]],
  ['ik', 36, json => { jitterBones(json, 10); jitterIk(json); }, 'reach', [0.25, 0.5, 0.7, 1.5]],
  ['transform', 28, json => { jitterBones(json, 15); jitterTransform(json); }, 'drive', [0.3, 0.6, 1.2]],
  ['path', 40, json => { jitterBones(json, 15); jitterPath(json); }, 'slide', [0.3, 0.55, 0.95, 1.4]],
  ['clip', 8, json => jitterBones(json, 10), 'turn', [0.4, 1]],
];
for (const [name, variants, vary, anim, times] of plans) {
  emit(name, base(name), poseCases(anim, times));
  for (let i = 0; i < variants; i++) {
    const json = base(name);
    vary(json);
    emit(name, json, poseCases(anim, times.filter(() => chance(0.5))));
  }
}

// Update order and skins: the same poses with each skin, and the skin changed after posing.
for (let i = 0; i < 6; i++) {
  const json = base('order');
  if (i > 0) jitterBones(json, 10);
  emit('order', json, [['none', ''], ['caped', 'skin caped'], ['hatted', 'skin hatted;pose sway 0.4 1'],
                       ['caped-sway', 'skin caped;pose sway 0.7 1'], ['caped-hatted', 'skin caped;pose sway 0.2 1;skin hatted']]);
}

// Animation state: mixes, two tracks, alpha, an entry replaced mid-mix, queued entries.
// Step times stay off key times, where the runtimes' float and double clocks pick different keys, and
// off poses half a turn from the mix's other side, where either way round is the shorter.
const stateScripts = [
  ['mix', 'defaultmix 0.3;set 0 walk 1;step 0.27;set 0 run 1', [0.05, 0.12, 0.23, 0.41]],
  ['pairmix', 'mix walk wave 0.5;set 0 walk 1;step 0.65;set 0 wave 0', [0.01, 0.15, 0.33, 0.55, 1.23]],
  ['interrupt', 'defaultmix 0.4;set 0 walk 1;step 0.33;set 0 run 1;step 0.11;set 0 wave 1', [0.01, 0.13, 0.27, 0.52]],
  ['tracks', 'set 0 walk 1;set 1 wave 1;alpha 1 0.6', [0.13, 0.35, 0.91, 1.73]],
  ['tracks-mix', 'defaultmix 0.2;set 0 run 1;set 1 wave 0;alpha 1 0.5;step 0.33;set 1 walk 1;mixdur 1 0.5', [0.11, 0.33, 0.63]],
  ['queued', 'defaultmix 0.25;set 0 wave 0;add 0 run 1 0;add 0 walk 0 0.3', [0.55, 0.71, 0.93, 1.37, 2.23]],
  ['alpha', 'set 0 run 1;alpha 0 0.4;step 0.13;set 0 walk 1;mixdur 0 0.3', [0.05, 0.21, 0.53]],
  // One entry keys both axes of translate, scale or shear and the next one axis, or the reverse: the
  // axis both key holds the entry mixing out.
  ['axes', 'defaultmix 0.4;set 0 hop 1;step 0.23;set 0 sidestep 1', [0.07, 0.19, 0.33]],
  ['axes-back', 'defaultmix 0.4;set 0 sidestep 1;step 0.23;set 0 hop 1', [0.07, 0.19, 0.33]],
  ['axes-chain', 'defaultmix 0.5;set 0 hop 1;step 0.17;set 0 sidestep 1;step 0.12;set 0 walk 1', [0.06, 0.21, 0.43]],
  ['axes-tracks', 'defaultmix 0.3;set 0 walk 1;set 1 sidestep 1;alpha 1 0.7;step 0.31;set 1 hop 1', [0.09, 0.22]],
  ['axes-over', 'set 0 sidestep 1;set 1 hop 1;alpha 1 0.7', [0.13, 0.36]],
];
{
  const json = base('state');
  for (const [name, script, steps] of stateScripts)
    emit('state', json, steps.map(t => [`${name}@${t}`, `${script};step ${t}`]));
}

// Bézier curves on transform mixShearY keys: that runtime stores the first key's mixShearY on every
// key yet draws each curve toward the next key's own value.
{
  const times = [0.2, 0.45, 0.8, 1.1, 1.35, 1.7, 2.1];
  for (let i = 0; i < 4; i++) {
    const json = base('transform');
    if (i > 0) { jitterBones(json, 15); jitterTransform(json); }
    emit('ease', json, times.map(t => [`ease@${t}`, `${flips()};pose ease ${t} ${i === 3 ? 0.6 : 1}`]));
  }
}

// Constraint orders the editor does not export: each order below the count of constraints takes the
// first constraint (ik, then transform, then path) that has it, even one its skin leaves off; the
// rest, and orders at or past the count, are never applied.
for (const orders of [[0, 0, 0, 0], [3, 1, 1, 2], [7, 1, 0, 2], [2, 1, 2, 0], [1, 4, 0, 2]]) {
  const json = base('order');
  [...json.ik, ...json.transform].forEach((c, i) => { c.order = orders[i]; });
  emit('orders', json, [['none', ''], ['caped-sway', 'skin caped;pose sway 0.7 1']]);
}

// Colour keys meet in mixes part by part (rgb, alpha, dark colour), as the axes of translate do.
{
  const json = base('state');
  json.slots.find(slot => slot.name === 's_head').dark = '204060';
  json.animations = {
    tint: { slots: { s_body: { rgba: [{ color: 'ff000080' }, { time: 1, color: '00ff00ff' }] },
                     s_head: { alpha: [{ value: 0.2 }, { time: 1, value: 0.9 }],
                               rgb2: [{ light: 'ff8040', dark: '000000' }, { time: 1, light: '40ff80', dark: 'a0a0a0' }] } } },
    fade: { slots: { s_body: { alpha: [{ value: 0.1 }, { time: 1, value: 0.6 }] },
                     s_head: { rgba2: [{ light: '2040ff40', dark: 'ffffff' }, { time: 1, light: 'ff8000ff', dark: '102030' }] } } },
    shade: { slots: { s_body: { rgb: [{ color: '8080ff' }, { time: 1, color: 'ff8080' }] },
                      s_head: { rgb: [{ color: '00ffff' }, { time: 1, color: 'ffff00' }] } } },
  };
  emit('colors', json, [
    ['tint-fade', 'defaultmix 0.5;set 0 tint 1;step 0.2;set 0 fade 1;step 0.15'],
    ['fade-tint', 'defaultmix 0.5;set 0 fade 1;step 0.2;set 0 tint 1;step 0.15'],
    ['fade-shade', 'defaultmix 0.5;set 0 fade 1;step 0.2;set 0 shade 1;step 0.15'],
    ['tracks', 'set 0 shade 1;set 1 fade 1;alpha 1 0.6;step 0.3'],
    ['tracks-back', 'set 0 fade 1;set 1 tint 1;alpha 1 0.6;step 0.3'],
  ]);
}

// Mixes of what real content keys besides bones: deform keys on weighted and unweighted meshes
// (before their first key too), draw order and attachment keys, events and completions, on one
// track and over another, mixing out to setup, cleared tracks, track times set back, and an entry
// replaced before it was ever applied (the next one mixes from the entry below it, over their mix).
{
  const json = base('modes');
  json.events = { step: { int: 7 }, land: {} };
  json.animations.bend = {
    bones: { p1: { rotate: [{ value: 150 }, { time: 1, value: 100 }] },
             p2: { rotate: [{ time: 0.15, value: 160 }, { time: 0.9, value: 120 }] } },
    slots: { s_normal: { attachment: [{ time: 0.25, name: null }, { time: 0.6, name: 'square' }] } },
    deform: { default: {
      s_weighted: { weighted: [{ time: 0.2, vertices: [3, -4, 6, 2, -5, 1, 0, 7, 2, -3, 4, 4] },
                               { time: 0.8, offset: 2, vertices: [-6, 5, 3, 3, 8, -2] }] },
      s_mesh: { mesh: [{ time: 0.1, vertices: [4, 0, -3, 5, 6, 6, -2, -4, 3, 1] }, { time: 0.9 }] } } },
    drawOrder: [{ time: 0.3, offsets: [{ slot: 's_mesh', offset: -3 }] }],
    events: [{ time: 0.1, name: 'step', int: 1 }, { time: 0.45, name: 'step' }, { time: 0.7, name: 'land', int: 3 }],
  };
  json.animations.shift = {
    bones: { p2: { rotate: [{ value: -170 }, { time: 1, value: -120 }],
                   translate: [{ x: 45, y: 2 }, { time: 1, x: 30, y: 12 }] } },
    slots: { s_trans: { attachment: [{ name: null }] } },
    deform: { default: {
      s_weighted: { weighted: [{ vertices: [-2, 2, 5, -5, 1, 1, 6, 0, -4, 4, 2, -1] }, { time: 1 }] } } },
    drawOrder: [{}, { time: 0.5, offsets: [{ slot: 's_weighted', offset: -6 }] }],
    events: [{ time: 0.2, name: 'land', int: 5 }],
  };
  // Keys turning past half a turn, so a mix's shorter way round flips while it runs.
  json.animations.spin = {
    bones: { p1: { rotate: [{ value: -40 }, { time: 1, value: 650 }] },
             p2: { rotate: [{ value: 100 }, { time: 1, value: -520 }] } },
  };
  const scripts = [
    ['dmix', 'defaultmix 0.4;set 0 bend 0;step 0.27;set 0 shift 0', [0.05, 0.17, 0.33, 0.61]],
    ['dmix-back', 'defaultmix 0.4;set 0 shift 1;step 0.37;set 0 bend 1', [0.08, 0.21, 0.43]],
    ['dtracks', 'set 0 bend 1;set 1 shift 1;alpha 1 0.6', [0.13, 0.52, 1.31]],
    ['dtracks-mix', 'defaultmix 0.3;set 0 move 1;set 1 bend 1;step 0.34;set 1 shift 1', [0.07, 0.19, 0.52]],
    ['dempty', 'set 0 bend 0;step 0.47;empty 0 0.5', [0.11, 0.29, 0.61]],
    ['dempty-tracks', 'set 0 shift 1;set 1 bend 1;step 0.31;empty 1 0.3', [0.07, 0.19, 0.41]],
    ['dclear', 'set 0 bend 1;set 1 shift 1;step 0.55;clear 1', [0.13, 0.37]],
    ['dloop', 'set 0 bend 1;step 0.3', [0.55, 0.77, 1.02, 2.61]],
    ['dback', 'set 0 bend 1;step 0.6;time 0 0.23', [0.01, 0.11]],
    ['dback-once', 'set 0 bend 0;step 0.6;time 0 0.23', [0.01, 0.11]],
    ['replaced', 'mix bend shift 0.4;set 0 bend 1;step 0.3;empty 0 0;set 0 shift 1', [0.05, 0.16, 0.29]],
    ['replaced-twice', 'mix bend move 0.3;mix shift move 0.6;set 0 bend 1;step 0.3;set 0 shift 1;set 0 move 1', [0.05, 0.21, 0.42]],
    ['replaced-first', 'mix bend shift 0.4;set 0 bend 1;set 0 shift 1', [0.05, 0.16]],
    ['replaced-applied', 'defaultmix 0.3;set 0 bend 1;step 0.3;empty 0 0;step 0.001;set 0 shift 1', [0.05, 0.16]],
    ['queued-events', 'defaultmix 0.25;set 0 bend 1;add 0 shift 1 0.4;step 0.33;step 0.33;step 0.33', [0.07, 0.33]],
    ['chain-events', 'defaultmix 0.3;set 0 bend 1;step 0.37;set 0 shift 1;step 0.13;set 0 move 1;step 0.09', [0.06, 0.17]],
    ['loop-empty', 'defaultmix 0.3;set 0 bend 0;step 0.83;step 0.23;step 0.44;empty 0 0.2;step 0.11', [0.04, 0.13]],
    // The way round is kept from apply to apply: several steps through the mix.
    ['spin-in', 'defaultmix 0.9;set 0 bend 1;step 0.2;set 0 spin 1;step 0.13;step 0.13;step 0.13', [0.07, 0.19, 0.29]],
    ['spin-out', 'defaultmix 0.9;set 0 spin 1;step 0.2;set 0 shift 1;step 0.12;step 0.12;step 0.12', [0.07, 0.19, 0.29]],
    ['spin-tracks', 'set 0 spin 1;set 1 bend 1;alpha 1 0.5;step 0.11;step 0.11;step 0.11', [0.07, 0.21, 0.37]],
  ];
  for (const [name, script, steps] of scripts)
    emit('mixing', json, steps.map(t => [`${name}@${t}`, `${script};step ${t}`]));
}

// Constraint keys through the animation state: ik switches (bend, compress, stretch) keyed by one
// entry and another or none mixing in, transform and path mixes over a second track, on the
// hand-built skeletons and a seeded variant of each.
{
  const withIk = json => {
    json.animations.flex = {
      ik: { leg: [{ mix: 0.6, softness: 5, bendPositive: true, compress: true }, { time: 1, mix: 0.9, bendPositive: true, compress: true }],
            head: [{ time: 0.2, mix: 0.5 }, { time: 0.8, mix: 1, stretch: true, compress: true }] },
      bones: { leg_target: { translate: [{ x: 90, y: -120 }, { time: 1, x: 60, y: -40 }] } },
    };
    return json;
  };
  const ikScripts = [
    ['ik-mix', 'defaultmix 0.5;set 0 reach 1;step 0.55;set 0 flex 1', [0.1, 0.3, 0.7]],
    ['ik-back', 'defaultmix 0.5;set 0 flex 1;step 0.3;set 0 reach 1', [0.1, 0.3, 0.7]],
    ['ik-empty', 'set 0 reach 1;step 0.55;empty 0 0.4', [0.1, 0.3]],
    ['ik-tracks', 'set 0 reach 1;set 1 flex 1;alpha 1 0.5;step 0.3', [0.1, 0.45]],
    ['ik-tracks-out', 'defaultmix 0.4;set 0 reach 1;set 1 flex 1;step 0.3;empty 1 0.4', [0.1, 0.25]],
  ];
  const withPathMix = json => {
    json.animations.tug = {
      path: { along: { mix: [{ mixRotate: 0.2, mixX: 0.4, mixY: 1 }, { time: 1, mixRotate: 1, mixX: 0.1, mixY: 0.5 }],
                       position: [{ time: 0.25, value: 0.5 }] } },
    };
    return json;
  };
  const withTransformMix = json => {
    json.animations.pull = {
      transform: { world_abs: [{ mixRotate: 0.2, mixX: 1, mixY: 0, mixScaleX: 1, mixScaleY: 0.5, mixShearY: 0.3 },
                               { time: 1, mixRotate: 0.9, mixX: 0.3, mixY: 0.6, mixScaleX: 0.2, mixScaleY: 1, mixShearY: 0.3 }],
                   world_rel: [{ time: 0.45, mixRotate: 1, mixX: 0.2, mixY: 0.2, mixScaleX: 0, mixScaleY: 0, mixShearY: 0 }] },
    };
    return json;
  };
  const mixScripts = (a, b) => [
    ['mix', `defaultmix 0.5;set 0 ${a} 1;step 0.35;set 0 ${b} 1`, [0.1, 0.3, 0.7]],
    ['tracks', `set 0 ${a} 1;set 1 ${b} 1;alpha 1 0.6;step 0.2`, [0.15, 0.6]],
    ['tracks-out', `defaultmix 0.4;set 0 ${a} 1;set 1 ${b} 1;step 0.3;empty 1 0.4`, [0.1, 0.25]],
  ];
  for (let i = 0; i < 2; i++) {
    const ik = base('ik'), transform = base('transform'), pathJson = base('path');
    if (i > 0) {
      jitterBones(ik, 10); jitterIk(ik);
      jitterBones(transform, 15); jitterTransform(transform);
    }
    const run = (name, json, scripts) => emit(name, json, scripts.flatMap(([label, script, steps]) =>
      steps.map(t => [`${label}@${t}`, `${script};step ${t}`])));
    run('ikmix', withIk(ik), ikScripts);
    run('transformmix', withTransformMix(transform), mixScripts('drive', 'pull'));
    if (i === 0) run('pathmix', withPathMix(pathJson), mixScripts('slide', 'tug'));
  }
}

// Skins changed while the state plays keys aimed at skin-bound bones and constraints (skipped while
// the skin leaves them off, taken up again once it has them), through a mix.
{
  const json = base('order');
  json.animations.sway.ik = { cape_ik: [{ mix: 0.4, bendPositive: true }, { time: 1, mix: 1 }] };
  json.animations.sway.slots = { s_cape: { attachment: [{ time: 0.3, name: null }, { time: 0.6, name: 'square' }] } };
  json.animations.lean = {
    bones: { cape_tip: { rotate: [{ value: 40 }, { time: 1, value: -30 }] }, chest: { rotate: [{ value: 20 }, { time: 1, value: -40 }] } },
    ik: { cape_ik: [{ mix: 0.8 }, { time: 1, mix: 0.2, bendPositive: true }] },
    transform: { chest_follow: [{ mixRotate: 1, mixX: 0.5 }, { time: 1, mixRotate: 0.1 }] },
  };
  emit('skins', json, [
    ['caped-hatted', 'skin caped;set 0 sway 1;step 0.2;skin hatted;step 0.2'],
    ['none-caped', 'set 0 sway 1;step 0.35;skin caped;step 0.3'],
    ['mix-caped', 'defaultmix 0.5;skin caped;set 0 sway 1;step 0.3;set 0 lean 1;step 0.2;skin hatted;step 0.1'],
    ['tracks-caped', 'set 0 lean 1;set 1 sway 1;alpha 1 0.7;step 0.25;skin caped;step 0.4'],
  ]);
}

// A character as the editor exports one, on a packed atlas of several pages, played as a game plays
// it: frames of 1/60 s through two or three tracks, with mixes, alpha, queued entries, skin changes.
{
  const frames = n => Array(n).fill('step 0.0166667').join(';');
  const scripts = [
    ['walk-run', 'defaultmix 0.25;set 0 walk 1;' + frames(50) + ';set 0 run 1', [1, 8, 20, 45]],
    ['layers', 'skin caped;set 0 walk 1;set 1 attack 0;alpha 1 0.7;set 2 idle 1;alpha 2 0.35', [10, 37, 70, 130]],
    ['queued', 'skin hatted;defaultmix 0.2;mix walk attack 0.1;mix attack run 0.4;set 0 idle 1;add 0 walk 1 1.3;add 1 attack 0 0.7;add 1 run 1 0',
     [30, 80, 110, 150]],
    ['empty-out', 'skin red;set 0 run 1;set 1 attack 0;' + frames(40) + ';empty 1 0.3;add 1 walk 1 0.5', [6, 25, 60]],
    ['skin-change', 'flip -1 1;skin caped;set 0 walk 1;set 1 run 1;alpha 1 0.5;' + frames(30) + ';skin hatted', [3, 40]],
    ['interrupt', 'defaultmix 0.3;skin red;set 0 attack 1;' + frames(20) + ';set 0 walk 1;' + frames(7) + ';set 0 idle 1', [4, 19, 50]],
  ];
  for (let i = 0; i < 4; i++) {
    const json = characterJson(spine, { uniform, chance, pick });
    // Later ones with bones set as odd rigs set them: negative scales and shears among the modes.
    if (i >= 2) jitterBones(json, 8);
    const cases = [['setup', ''], ['red', 'skin red'], ['caped', 'flip 1 -1;skin caped'], ['hatted', 'skin hatted']];
    for (const anim of Object.keys(json.animations))
      cases.push([`${anim}@0.517`, `skin caped;pose ${anim} 0.517 1`], [`${anim}@1.139`, `${flips()};skin red;pose ${anim} 1.139 0.6`]);
    for (const [name, script, counts] of scripts)
      for (const n of counts) cases.push([`${name}@${n}`, `${script};${frames(n)}`]);
    emit('character', json, cases, 'character.atlas');
  }
}

process.stdout.write(`# ${caseCount} poses of ${skeletonCount} skeletons from spine-core 4.0.31, seed ${seed}; see tools/skeleton/skeleton_fixture.mjs\n`);
process.stdout.write(out.join('\n') + '\n');
