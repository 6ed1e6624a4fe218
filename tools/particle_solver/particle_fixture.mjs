// Expected particle scenes from the fluid-particle library itself: liquidfun-wasm 7.0.0 (npm), the
// library compiled to WebAssembly. Regenerate the fixture of tests/platform/particle_solver_liquid_test.cpp:
//   npm install --no-save --prefix /tmp/liquid liquidfun-wasm@7.0.0
//   node tools/particle_solver/particle_fixture.mjs --modules /tmp/liquid/node_modules \
//        > tests/platform/fixtures/particle_liquid.txt
// (--modules defaults to node_modules beside this script, which git ignores.)
// `--scene 'TEXT'` runs one scene of the fixture's language and prints its results alone, to
// measure the library's behaviour.
//
// A fixture line is "name<TAB>scene<TAB>results". The scene is commands separated by ";", each a word
// and key=value arguments (see the run below; the test reads the same text). Every command that
// reports appends one record to the results, records separated by " ; ":
//   state:  "n=N" and per particle "x,y,vx,vy"
//   count:  "n=N"
//   colours: per particle "r,g,b,a"
//   destroy: "destroyed=K"
//   body:   "body=vx,vy,w" for every body in creation order
//   groups: "group=n,cx,cy,angle,w,vx,vy,x,y,mass,inertia" for every group in creation order
//           ("gone" once joined into another): count, centre, angle, angular and linear
//           velocity, position, mass, inertia
//   contacts: "contacts=particles,bodies" the pairs of particles and the particles on fixtures in
//           contact at the last step
//   bands:  "bands=c0/c1/..." the count of particles in each horizontal band of height=H from
//           from=Y down to to=Y (gravity is +y: down)
//   summary: "sum=n,cx,cy,vx,vy" the count, mean position and mean velocity (the centre of mass and
//           the momentum over the mass: particles weigh alike), then "groups=" each group's count
//           joined by "/" ("gone" once joined or destroyed)
// Numbers are single-precision values printed with 9 significant digits.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const modulesAt = process.argv.indexOf('--modules');
const modules = modulesAt >= 0 ? process.argv[modulesAt + 1]
                               : path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules');
const dist = path.join(modules, 'liquidfun-wasm/dist/umd');
const require = createRequire(import.meta.url);
// The plain (not SIMD) build, handed its binary: the loader's own fetch wants a URL.
const B = await require(path.join(dist, 'Box2D.js'))({ wasmBinary: readFileSync(path.join(dist, 'Box2D.wasm')) });

const kDt = 1 / 60;
const num = v => Math.fround(v).toPrecision(9).replace(/\.?0+(e|$)/, '$1');
const nums = list => list.split(',').map(Number);

// A command's arguments: {key: value-text}.
function parseCommand(text) {
  const words = text.trim().split(/\s+/);
  const kv = {};
  for (const w of words.slice(1)) {
    const eq = w.indexOf('=');
    kv[w.slice(0, eq)] = w.slice(eq + 1);
  }
  return [words[0], kv];
}

function makeShape(kv) {
  if (kv.box) {
    const [hw, hh] = nums(kv.box);
    const s = new B.b2PolygonShape();
    s.SetAsBox(hw, hh);
    return s;
  }
  if (kv.circle) {
    const s = new B.b2CircleShape();
    s.set_m_radius(Number(kv.circle));
    return s;
  }
  if (kv.poly) {
    const p = nums(kv.poly);
    const s = new B.b2PolygonShape();
    const count = p.length / 2;
    const buffer = B._malloc(8 * count);
    for (let i = 0; i < p.length; i++) B.HEAPF32[(buffer >> 2) + i] = p[i];
    s.Set(B.wrapPointer(buffer, B.b2Vec2), count);
    B._free(buffer);
    return s;
  }
  throw new Error(`no shape in ${JSON.stringify(kv)}`);
}

const vec = (text, dflt = '0,0') => {
  const [x, y] = nums(text ?? dflt);
  return new B.b2Vec2(x, y);
};

function colourOf(text) {
  const [r, g, b, a] = nums(text ?? '0,0,0,0');
  return new B.b2ParticleColor(r, g, b, a);
}

function run(scene) {
  const commands = scene.split(';').map(parseCommand);
  let gravity = '0,10';
  const systemDef = new B.b2ParticleSystemDef();
  systemDef.radius = 0.1;
  for (const [word, kv] of commands) {
    if (word !== 'system') continue;
    if (kv.gravity) gravity = kv.gravity;
    if (kv.radius) systemDef.radius = Number(kv.radius);
    if (kv.density) systemDef.density = Number(kv.density);
    if (kv.gravityScale) systemDef.gravityScale = Number(kv.gravityScale);
    if (kv.damping) systemDef.dampingStrength = Number(kv.damping);
    if (kv.pressure) systemDef.pressureStrength = Number(kv.pressure);
    if (kv.max) systemDef.maxCount = Number(kv.max);
  }
  const world = new B.b2World(vec(gravity));
  const ps = world.CreateParticleSystem(systemDef);
  const bodies = [], groups = [], records = [], gone = new Set();
  const f32 = (ptr, i) => B.HEAPF32[(ptr >> 2) + i];
  for (const [word, kv] of commands) {
    switch (word) {
      case 'system':
        break;
      case 'group': {
        const def = new B.b2ParticleGroupDef();
        def.shape = makeShape(kv);
        def.position = vec(kv.at);
        def.angle = Number(kv.angle ?? 0);
        def.linearVelocity = vec(kv.vel);
        def.angularVelocity = Number(kv.av ?? 0);
        def.flags = Number(kv.flags ?? 0);
        def.groupFlags = Number(kv.groupFlags ?? 0);
        def.color = colourOf(kv.colour);
        if (kv.strength) def.strength = Number(kv.strength);
        groups.push(ps.CreateParticleGroup(def));
        break;
      }
      case 'particle': {
        const def = new B.b2ParticleDef();
        def.position = vec(kv.at);
        def.velocity = vec(kv.vel);
        def.flags = Number(kv.flags ?? 0);
        def.color = colourOf(kv.colour);
        ps.CreateParticle(def);
        break;
      }
      case 'body': {
        const def = new B.b2BodyDef();
        def.type = kv.type === 'dynamic' ? B.b2_dynamicBody : B.b2_staticBody;
        def.position = vec(kv.at);
        def.angle = Number(kv.angle ?? 0);
        const body = world.CreateBody(def);
        body.CreateFixture(makeShape(kv), Number(kv.density ?? 1));
        bodies.push(body);
        break;
      }
      case 'destroy': {
        const xf = new B.b2Transform();
        xf.Set(vec(kv.at), Number(kv.angle ?? 0));
        records.push(`destroyed=${ps.DestroyParticlesInShape(makeShape(kv), xf)}`);
        break;
      }
      case 'join':
        ps.JoinParticleGroups(groups[Number(kv.into)], groups[Number(kv.from)]);
        gone.add(Number(kv.from));
        break;
      case 'destroygroup':
        groups[Number(kv.group)].DestroyParticles(false);
        gone.add(Number(kv.group));
        break;
      case 'destroyparticle':
        ps.DestroyParticle(Number(kv.index));
        break;
      case 'setvel': {
        const v = B.getPointer(ps.GetVelocityBuffer()), i = Number(kv.index);
        [B.HEAPF32[(v >> 2) + 2 * i], B.HEAPF32[(v >> 2) + 2 * i + 1]] = nums(kv.v);
        break;
      }
      case 'step':
        for (let i = 0; i < Number(kv.n ?? 1); i++) world.Step(kDt, 8, 3, 1);
        break;
      case 'count':
        records.push(`n=${ps.GetParticleCount()}`);
        break;
      case 'state': {
        const n = ps.GetParticleCount();
        const p = B.getPointer(ps.GetPositionBuffer()), v = B.getPointer(ps.GetVelocityBuffer());
        const out = [`n=${n}`];
        for (let i = 0; i < n; i++)
          out.push([f32(p, 2 * i), f32(p, 2 * i + 1), f32(v, 2 * i), f32(v, 2 * i + 1)].map(num).join(','));
        records.push(out.join(' '));
        break;
      }
      case 'contacts':
        records.push(`contacts=${ps.GetContactCount()},${ps.GetBodyContactCount()}`);
        break;
      case 'summary': {
        const n = ps.GetParticleCount();
        const p = B.getPointer(ps.GetPositionBuffer()), v = B.getPointer(ps.GetVelocityBuffer());
        const sum = [0, 0, 0, 0];
        for (let i = 0; i < n; i++) for (let k = 0; k < 4; k++) sum[k] += f32(k < 2 ? p : v, 2 * i + (k % 2));
        const counts = groups.map((g, i) => (gone.has(i) ? 'gone' : g.GetParticleCount()));
        records.push(`sum=${[n, ...sum.map(x => num(x / Math.max(n, 1)))].join(',')} groups=${counts.join('/')}`);
        break;
      }
      case 'bands': {
        const n = ps.GetParticleCount(), p = B.getPointer(ps.GetPositionBuffer());
        const from = Number(kv.from), height = Number(kv.height);
        const counts = new Array(Math.round((Number(kv.to) - from) / height)).fill(0);
        for (let i = 0; i < n; i++) {
          const band = Math.floor((f32(p, 2 * i + 1) - from) / height);
          if (band >= 0 && band < counts.length) counts[band]++;
        }
        records.push(`bands=${counts.join('/')}`);
        break;
      }
      case 'colours': {
        const n = ps.GetParticleCount();
        const c = B.getPointer(ps.GetColorBuffer());
        const out = [];
        for (let i = 0; i < n; i++) out.push([0, 1, 2, 3].map(k => B.HEAPU8[c + 4 * i + k]).join(','));
        records.push(out.join(' '));
        break;
      }
      case 'bodies':
        records.push(bodies.map(b => {
          const v = b.GetLinearVelocity();
          return `body=${[v.x, v.y, b.GetAngularVelocity()].map(num).join(',')}`;
        }).join(' '));
        break;
      case 'groups':
        records.push(groups.map((g, i) => {
          if (gone.has(i)) return 'group=gone';
          const c = g.GetCenter(), v = g.GetLinearVelocity(), p = g.GetPosition();
          const values = [c.x, c.y, g.GetAngle(), g.GetAngularVelocity(), v.x, v.y, p.x, p.y, g.GetMass(), g.GetInertia()];
          return `group=${g.GetParticleCount()},${values.map(num).join(',')}`;
        }).join(' '));
        break;
      default:
        throw new Error(`unknown command ${word}`);
    }
  }
  return records.join(' ; ');
}

// Flags by the library's values, which ours share.
const kWall = 4, kSpring = 8, kElastic = 16, kViscous = 32, kPowder = 64, kTensile = 128, kMixing = 256, kZombie = 2;
const kSolid = 1, kRigid = 2;
const steps = 'state; step; state; step; state; step n=3; state';

const cases = [
  // Fills: count, every position and velocity.
  ['fill-box', 'group box=0.3,0.2 at=1,2; state'],
  ['fill-box-off-lattice', 'group box=0.31,0.27 at=0.37,-1.13; state'],
  ['fill-box-turned-moving', 'group box=0.3,0.2 at=1,2 angle=0.5 vel=1,-2 av=0.7 colour=10,20,30,255; state; colours'],
  ['fill-circle', 'group circle=0.45 at=-2,1; state'],
  ['fill-circle-turning', 'group circle=0.3 at=0.5,0.25 angle=1.2 av=-2; state'],
  ['fill-triangle', 'group poly=0,0,0.8,0,0.3,0.6 at=0.5,0.5 angle=-0.3; state'],
  ['fill-pentagon', 'group poly=0.5,0,0.15,0.48,-0.4,0.29,-0.4,-0.29,0.15,-0.48 at=-1,-1; state'],
  ['fill-rigid-solid', `group box=0.2,0.2 at=0,0 groupFlags=${kRigid | kSolid} flags=${kViscous}; state`],
  ['fill-radius-0.05', 'system radius=0.05; group box=0.5,0.5; count'],
  ['fill-radius-0.13', 'system radius=0.13; group box=0.5,0.5; count'],
  ['fill-radius-0.25', 'system radius=0.25; group circle=1.5; count'],
  ['fill-radius-1', 'system radius=1; group box=4,3 at=0.5,0.5; count'],
  ['fill-max-count', 'system max=7; group box=0.3,0.2; state'],
  ['join-groups', `group box=0.2,0.1 at=0,0; particle at=5,5; group circle=0.2 at=2,0 vel=1,0; particle at=6,6; join into=1 from=0; state; step; state`],
  ['join-groups-motion', `group box=0.2,0.1 at=0,0; group circle=0.2 at=2,0 vel=1,0; join into=1 from=0; step; groups`],
  ['join-groups-later-into-earlier', `group box=0.2,0.1 at=0,0; particle at=5,5; group circle=0.2 at=2,0; join into=0 from=1; state; groups`],
  ['destroy-group-and-particle', `group box=0.2,0.1 at=0,0; group circle=0.2 at=2,0; destroygroup group=0; destroyparticle index=10; count; step; state`],
  ['group-mass-radius-density', `system radius=0.3 density=2.5; group box=0.6,0.45 at=1,-1 angle=0.4; groups`],
  ['particles', 'particle at=1,2 vel=3,-4 colour=1,2,3,4; particle at=-1,0.5 flags=4; state; colours'],
  ['destroy-box', 'group box=0.5,0.5; destroy box=0.2,0.3 at=0.1,0; step; count'],
  ['destroy-circle', 'group box=0.5,0.5; destroy circle=0.3 at=-0.2,0.1; step; count'],
  ['destroy-turned-box', 'group box=0.5,0.5; destroy box=0.4,0.1 at=0,0 angle=0.785; step; count'],
  // What is marked for removal meets nothing in the step that removes it: no contacts, no pushes.
  ['destroyed-meets-nothing', `system gravity=0,0; particle at=0,0 vel=1,0; particle at=0.12,0; particle at=0.5,0 flags=${kZombie}; particle at=0.6,0 vel=-1,0; destroyparticle index=1; step; contacts; state`],
  ['destroyed-by-fixture', `system gravity=0,0; body type=static box=1,0.1 at=0,0.3; particle at=0,0.12 flags=${kZombie}; particle at=0.5,0.12; particle at=-0.5,0.12; destroyparticle index=2; step; contacts; state`],
  ['destroyed-group-neighbours', 'system gravity=0,0; group box=0.3,0.3; group box=0.2,0.2 at=0.5,0; destroygroup group=1; step; contacts; count; state'],
  // Steps: particles alone, then touching.
  ['free-fall', `particle at=0,0; particle at=3,0 vel=1,-2; particle at=-3,1 vel=-0.5,0.5 flags=${kViscous}; ${steps}`],
  ['free-fall-gravity-scale', `system gravityScale=-0.5; particle at=0,0; particle at=3,0 vel=1,-2; ${steps}`],
  ['free-fall-sideways', `system gravity=3,-4 density=2; particle at=0,0; ${steps}`],
  ['pair-water', `particle at=0,0; particle at=0.15,0; ${steps}`],
  ['pair-water-close', `system gravity=0,0; particle at=0,0; particle at=0.05,0.02; ${steps}`],
  ['pair-approaching', `system gravity=0,0; particle at=0,0 vel=1,0; particle at=0.18,0 vel=-1,0; ${steps}`],
  ['pair-approaching-damping', `system gravity=0,0 damping=0.3; particle at=0,0 vel=1,0; particle at=0.18,0 vel=-1,0; ${steps}`],
  ['pair-viscous', `system gravity=0,0; particle at=0,0 vel=0,1 flags=${kViscous}; particle at=0.15,0 flags=${kViscous}; ${steps}`],
  ['pair-powder', `system gravity=0,0; particle at=0,0 vel=1,0 flags=${kPowder}; particle at=0.16,0 flags=${kPowder}; ${steps}`],
  ['pair-tensile', `system gravity=0,0; particle at=0,0 flags=${kTensile}; particle at=0.17,0 flags=${kTensile}; ${steps}`],
  ['pair-wall', `system gravity=0,0; particle at=0,0 flags=${kWall}; particle at=0.19,0 vel=-1,0; ${steps}`],
  ['pair-wall-fast', `system gravity=0,0 damping=0.4; particle at=0,0 flags=${kWall}; particle at=0,0.195 vel=0.3,-5; step; state`],
  ['pair-colour-mixing', `system gravity=0,0; particle at=0,0 flags=${kMixing} colour=200,0,0,255; particle at=0.15,0 flags=${kMixing} colour=0,100,40,255; colours; step; colours; step; colours`],
  ['zombie', `particle at=0,0; particle at=1,0 flags=${kZombie}; particle at=2,0; step; state`],
  ['group-water', `group box=0.2,0.15; ${steps}`],
  ['group-water-radius-density', `system radius=0.2 density=3; group box=0.4,0.3; ${steps}`],
  ['group-spring', `system gravity=0,0; group box=0.2,0.15 flags=${kSpring} av=3; ${steps}`],
  ['group-elastic', `system gravity=0,0; group box=0.2,0.15 flags=${kElastic} av=3; ${steps}`],
  ['group-elastic-triangle', `system gravity=0,0; group poly=0,0,0.6,0,0,0.45 flags=${kElastic} vel=0,1 av=-2; ${steps}`],
  ['group-spring-elastic-circle', `group circle=0.3 flags=${kSpring | kElastic} av=1.5; ${steps}`],
  ['spring-pair-stretched', `system gravity=0,0; group poly=-0.01,-0.01,0.16,-0.01,0.16,0.01,-0.01,0.01 flags=${kSpring}; setvel index=1 v=1.2,0.3; state; step; state; step; state`],
  ['spring-pair-strength', `system gravity=0,0; group poly=-0.01,-0.01,0.16,-0.01,0.16,0.01,-0.01,0.01 flags=${kSpring} strength=0.4; setvel index=0 v=-0.5,0.2; ${steps}`],
  ['elastic-triad', `system gravity=0,0; group poly=-0.01,-0.01,0.17,-0.01,-0.01,0.17 flags=${kElastic}; setvel index=1 v=0.6,0.9; ${steps}`],
  ['group-tensile', `system gravity=0,0; group box=0.2,0.2 flags=${kTensile}; ${steps}`],
  ['group-powder', `group box=0.2,0.15 flags=${kPowder}; ${steps}`],
  ['group-viscous-turning', `system gravity=0,0; group box=0.2,0.15 flags=${kViscous} av=2; ${steps}`],
  ['group-solid-pair', `system gravity=0,0; group box=0.15,0.15 at=-0.2,0 vel=1,0 groupFlags=${kSolid}; group box=0.15,0.15 at=0.2,0 vel=-1,0; ${steps}`],
  ['rigid-falling-turning', `group box=0.3,0.15 at=1,1 angle=0.3 av=2 vel=1,0 groupFlags=${kRigid}; groups; step; groups; step; groups; step n=3; groups; state`],
  ['group-water-motion', `group box=0.2,0.15 at=1,1 angle=0.2 vel=1,0; groups; step; groups; step n=2; groups`],
  ['rigid-zero-gravity', `system gravity=0,0; group circle=0.3 av=-1.5 vel=0.5,0.5 groupFlags=${kRigid}; groups; step n=5; groups`],
  // The pressure's law, undamped and without gravity: a line of three or four close enough that
  // each end is crowded, and one spaced so that only its middle reaches a weight of one.
  ['line-three-close', `system gravity=0,0 damping=0; particle at=0,0; particle at=0.05,0; particle at=0.1,0; step; state`],
  ['line-four-close', `system gravity=0,0 damping=0; particle at=0,0; particle at=0.05,0; particle at=0.1,0; particle at=0.15,0; step; state`],
  ['line-three-spaced', `system gravity=0,0 damping=0; particle at=0,0.3 vel=0.5,0; particle at=0.1,0.3; particle at=0.2,0.3; ${steps}`],
  ['pair-approaching-slow', `system gravity=0,0 damping=0.5; particle at=0,0 vel=0.2,0.1; particle at=0.15,0.05 vel=-0.3,0; ${steps}`],
  // Against bodies; first one alone, for the two Box2D builds' own stepping.
  ['body-alone', `body type=dynamic box=0.3,0.1 at=0,0 angle=0.3; particle at=5,5; bodies; step; bodies; step n=4; bodies`],
  ['on-static-box', `body type=static box=1,0.1 at=0,0.3; group box=0.2,0.1 at=0,0.05; ${steps}`],
  ['into-static-box-fast', `system gravity=0,0; body type=static box=1,0.1 at=0,0.3; particle at=0,0.1 vel=0,3; particle at=0.3,0.05 vel=0,3; ${steps}`],
  ['on-turned-static-box', `body type=static box=1,0.1 at=0,0.3 angle=0.3; particle at=0,0.08; ${steps}`],
  ['on-dynamic-box', `system gravity=0,0; body type=dynamic box=0.3,0.1 at=0,0.3 density=1; particle at=0,0.12 vel=0,2; particle at=0.15,0.12 vel=0,2; bodies; step; bodies; step; bodies; step n=3; bodies; state`],
  // Lone particles resting at 0.05, 0.1 and 0.15 m from a fixture's face, undamped, without gravity.
  ['near-static-box', `system gravity=0,0 damping=0; body type=static box=1,0.5 at=0,1; particle at=0,0.45; particle at=0.5,0.4; particle at=-0.5,0.35; step; state`],
  // A column of ten on a floor after ten seconds, and a box twice as dense as water sinking into a
  // pool 1 m deep in a cup, its velocity each half second.
  ['column-resting', `body type=static box=1,0.5 at=0,1; ${Array.from({ length: 10 }, (_, i) => `particle at=0,${(0.4 - 0.15 * i).toFixed(2)}`).join('; ')}; step n=600; state`],
  ['dense-box-sinking', `body type=static box=1.5,0.1 at=0,0.1; body type=static box=0.1,1.5 at=-1.1,-1.3; body type=static box=0.1,1.5 at=1.1,-1.3; group box=0.95,0.5 at=0,-0.5; step n=60; body type=dynamic box=0.2,0.2 at=0,-1.4 density=2; bodies; step n=30; bodies; step n=30; bodies; step n=30; bodies; count`],
  ['on-dynamic-box-gravity', `body type=dynamic box=0.3,0.1 at=0,0.3 density=0.5; group box=0.2,0.05 at=0,0.1; bodies; step; bodies; step; bodies; step n=3; bodies; state`],
];

// Scenes as a game runs them: a pool of a few hundred to a thousand particles filling a container
// of static boxes, dynamic bodies dropped in, groups poured in and destroyed on the way, flags
// mixed. Summaries at the first steps and then every half second or so. A summary's own arguments
// are the tolerances the test compares it with (this script ignores them):
//   early (pos=2e-5 vel=2e-3): the same bounds as a state's, while nothing has touched yet and the
//     pool's mean motion is free fall in both, whatever pushes its particles trade;
//   settled (vel=0.05): the pool at rest in both, its mean speed below 5 cm/s. The mean height is
//     left out: the library's pressure squeezes a pool to some 60% of its volume, ours keeps it.
//     Only the lone pool settles in 300 steps in the library: poured into, its pool still sloshes
//     at 0.05 to 0.1 m/s after 5 s, where ours has come to rest (its contacts take the approach
//     speed away), so those end with the counts alone.
// The counts of particles and of each group are compared exactly throughout, the fills' positions
// as created, and the contacts over the first steps, before the pool lands (landed, the library's
// squeezed pool has half as many again).
const cup = 'body type=static box=2,0.1 at=0,1.1; body type=static box=0.1,1 at=-2.1,0.2; body type=static box=0.1,1 at=2.1,0.2';
const early = 'summary pos=2e-5 vel=2e-3', settled = 'summary vel=0.05';
cases.push(
  ['game-pool', `system radius=0.05; ${cup}; group box=1.2,0.4 at=0,0.4; ${early}; step; contacts; ${early}; step; contacts; ${early}; step n=3; contacts; ${early}; ` +
                `step n=25; summary; step n=30; summary; step n=60; ${settled}; step n=60; ${settled}; count`],
  ['game-pool-pour', `system radius=0.05; ${cup}; group box=1.2,0.3 at=0,0.5 colour=20,60,200,255; state; ${early}; step; contacts; ${early}; step n=4; contacts; ${early}; ` +
                     `group box=0.3,0.15 at=-1.2,-0.6 vel=2,0 flags=${kViscous}; summary; step n=30; summary; ` +
                     `body type=dynamic box=0.2,0.2 at=0.6,-0.4 density=0.5; group circle=0.2 at=1.2,-0.7 flags=${kTensile | kMixing} colour=200,40,20,255; ` +
                     `summary; step; summary; step n=30; summary; destroygroup group=1; step; summary; ` +
                     `group box=0.2,0.2 at=-0.5,-0.8 groupFlags=${kRigid | kSolid}; summary; step n=60; summary; step n=240; summary; count`],
  ['game-pool-large', `system radius=0.035 damping=0.5; ${cup}; group box=1.8,0.35 at=0,0.5; group box=0.4,0.2 at=-1,-0.2 flags=${kPowder}; ` +
                      `destroy circle=0.25 at=0.5,0.4; body type=dynamic box=0.25,0.1 at=1,-0.3 angle=0.4 density=0.3; ` +
                      `body type=dynamic circle=0.15 at=-0.3,-0.5 density=2; ${early}; step; contacts; ${early}; step n=2; contacts; ${early}; step n=57; summary; ` +
                      `group poly=0,0,0.4,0,0.2,0.3 at=0.2,-0.6 flags=${kElastic} groupFlags=${kSolid}; summary; step n=120; summary; ` +
                      `destroygroup group=1; step n=120; summary; count`],
);

const sceneAt = process.argv.indexOf('--scene');
if (sceneAt >= 0) {
  console.log(run(process.argv[sceneAt + 1]));
  process.exit(0);
}
// The library's water under its own weight, which ours does not follow. In a resting pool each
// particle's push balances its weight best as (p_i + p_j) * w_ij along each contact, w_ij = 1 - r/d,
// p = max(0, w - 1), w a particle's summed weights: fitted, the rest weight comes out 1.00 to 1.02
// at radius 0.05 and 0.1, the scale grows with pressureStrength, and density changes nothing.
// A pool is squeezed to about half its fill's height at radius 0.05, 60% at 0.1, densest at the
// bottom (the band counts); columns rest in clumps with pairs half a diameter apart, where a
// particle's weight reaches one; a heap against one wall sloshes from side to side past 10 s.
cases.push(
  ['column-short', `body type=static box=1,0.5 at=0,1; particle at=0,0.4; particle at=0,0.25; particle at=0,0.1; step n=300; state`],
  ['column-tall', `system radius=0.05; body type=static box=1,0.5 at=0,1; ${Array.from({ length: 20 }, (_, i) => `particle at=0,${(0.45 - 0.075 * i).toFixed(3)}`).join('; ')}; step n=600; state`],
  ['pool-depth', `system radius=0.05; ${cup}; group box=1.9,0.8 at=0,0.15; step n=300; bands from=0 to=1 height=0.05; step n=300; bands from=0 to=1 height=0.05; summary`],
  ['pool-depth-radius-0.1', `${cup}; group box=1.9,0.8 at=0,0.15; step n=600; bands from=-0.7 to=1 height=0.1; summary`],
  ['heap-levelling', `system radius=0.05; ${cup}; group box=0.5,0.6 at=-1.5,0.4; summary; step n=30; summary; step n=30; summary; step n=60; summary; ` +
                     `step n=60; summary; step n=120; summary; step n=300; summary`],
);

console.log('# generated by tools/particle_solver/particle_fixture.mjs from liquidfun-wasm 7.0.0: name<TAB>scene<TAB>results');
for (const [name, scene] of cases) console.log(`${name}\t${scene}\t${run(scene)}`);
