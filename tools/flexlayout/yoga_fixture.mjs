// Expected flex layouts from the real Yoga: yoga-layout 3.2.1 (npm), default config, seed 181.
// Regenerate the fixture of tests/platform/flexlayout_yoga_test.cpp:
//   npm install --no-save --prefix /tmp/yoga yoga-layout@3.2.1
//   node tools/flexlayout/yoga_fixture.mjs --modules /tmp/yoga/node_modules \
//        --seed 181 --count 3000 --ui 600 --restyled 1000 > tests/platform/fixtures/flexlayout_yoga.txt
// (--modules defaults to node_modules beside this script, which git ignores.)
// Trees of another seed: write them with --seed N --count N to a file and run the test on it with
//   VH_FLEX_FIXTURE=<file> build/tests/test_platform --gtest_filter='FlexYoga.*'
// --eval reads tree lines from stdin and prints each layout; --trees prints the random trees alone.
//
// A tree line is "width height direction (props child child ...)", width and height "u" for
// undefined; props are comma-separated key=value (see applyProp); a value is a number, a number
// with "%", or "a" (auto). "w h d > " before it lays the tree out at that size first. A layout line
// lists every node in pre-order: "left top width height right bottom", then, when any is not 0,
// "|" and the margins, paddings and borders (left top right bottom each); nodes are separated by
// ";". Among the sizes, "!path:props" changes the style of a node between layouts, as a game does
// between frames: path is child indices from the root joined by "." ("-" for the root), props as in
// the tree, and "dirty" marks a measured leaf dirty (its text changed). The test reads both with
// tests/platform/flexlayout_yoga_trees.h.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { args, modulesDir, opt } from '../fixture_options.mjs';
import { uiTrees } from './ui_trees.mjs';

const modules = modulesDir(import.meta.url);
const Yoga = (await import(path.join(modules, 'yoga-layout/dist/src/index.js'))).default;

// --- the tree text ---

function parseValue(text) {
  if (text === 'a') return { unit: 'auto' };
  if (text.endsWith('%')) return { unit: 'pct', value: parseFloat(text) };
  return { unit: 'pt', value: parseFloat(text) };
}

// Comma-separated key=value props; a key alone ("dirty") has no value.
function parseProps(text) {
  return text.split(',').filter(s => s.length).map(s => {
    const eq = s.indexOf('=');
    return eq < 0 ? [s, ''] : [s.slice(0, eq), s.slice(eq + 1)];
  });
}

// Reads one node from text at pos; returns [node, pos].
function parseNode(text, pos) {
  if (text[pos] !== '(') throw new Error(`'(' expected at ${pos}: ${text}`);
  pos++;
  let end = pos;
  while (text[end] !== ' ' && text[end] !== ')' && text[end] !== '(') end++;
  const props = parseProps(text.slice(pos, end));
  pos = end;
  const children = [];
  for (;;) {
    while (text[pos] === ' ') pos++;
    if (text[pos] === ')') return [{ props, children }, pos + 1];
    const [child, next] = parseNode(text, pos);
    children.push(child);
    pos = next;
  }
}

// The measure functions a leaf may have: text of n words ww wide in lines lh high, or a fixed box.
function measureOf(spec) {
  const [kind, a, b, c] = spec.split(':');
  if (kind === 'x') {
    const w = parseFloat(a), h = parseFloat(b);
    return (width, wm, height, hm) => ({
      width: wm === 1 ? width : wm === 2 ? Math.min(w, width) : w,
      height: hm === 1 ? height : hm === 2 ? Math.min(h, height) : h,
    });
  }
  const ww = parseFloat(a), n = parseInt(b, 10), lh = parseFloat(c);
  return (width, wm, height, hm) => {
    let perLine = n;
    if (wm !== 0) perLine = Math.max(1, Math.min(n, Math.floor(width / ww)));
    const lines = Math.ceil(n / perLine);
    let w = perLine * ww;
    if (wm === 1) w = width;
    let h = lines * lh;
    if (hm === 1) h = height;
    else if (hm === 2) h = Math.min(h, height);
    return { width: w, height: h };
  };
}

function setLength(node, key, v, setPt, setPct, setAuto) {
  if (v.unit === 'auto') {
    if (!setAuto) throw new Error(`${key} takes no auto`);
    setAuto();
  } else if (v.unit === 'pct') setPct(v.value);
  else setPt(v.value);
}

function applyProp(n, key, text) {
  const num = () => parseFloat(text);
  const val = () => parseValue(text);
  switch (key) {
    case 'fd': return n.setFlexDirection(num());
    case 'jc': return n.setJustifyContent(num());
    case 'ac': return n.setAlignContent(num());
    case 'ai': return n.setAlignItems(num());
    case 'as': return n.setAlignSelf(num());
    case 'pt': return n.setPositionType(num());
    case 'fw': return n.setFlexWrap(num());
    case 'ov': return n.setOverflow(num());
    case 'ds': return n.setDisplay(num());
    case 'dr': return n.setDirection(num());
    case 'f': return n.setFlex(num());
    case 'g': return n.setFlexGrow(num());
    case 's': return n.setFlexShrink(num());
    case 'ar': return n.setAspectRatio(num());
    case 'gc': return n.setGap(Yoga.GUTTER_COLUMN, num());
    case 'gr': return n.setGap(Yoga.GUTTER_ROW, num());
    case 'ga': return n.setGap(Yoga.GUTTER_ALL, num());
    case 'fb': return setLength(n, key, val(), x => n.setFlexBasis(x), x => n.setFlexBasisPercent(x), () => n.setFlexBasisAuto());
    case 'w': return setLength(n, key, val(), x => n.setWidth(x), x => n.setWidthPercent(x), () => n.setWidthAuto());
    case 'h': return setLength(n, key, val(), x => n.setHeight(x), x => n.setHeightPercent(x), () => n.setHeightAuto());
    case 'mw': return setLength(n, key, val(), x => n.setMinWidth(x), x => n.setMinWidthPercent(x));
    case 'Mw': return setLength(n, key, val(), x => n.setMaxWidth(x), x => n.setMaxWidthPercent(x));
    case 'mh': return setLength(n, key, val(), x => n.setMinHeight(x), x => n.setMinHeightPercent(x));
    case 'Mh': return setLength(n, key, val(), x => n.setMaxHeight(x), x => n.setMaxHeightPercent(x));
    case 'ms': return n.setMeasureFunc(measureOf(text));
    case 'dirty': return n.markDirty();
  }
  const edge = parseInt(key.slice(1), 10);
  switch (key[0]) {
    case 'm': return setLength(n, key, val(), x => n.setMargin(edge, x), x => n.setMarginPercent(edge, x), () => n.setMarginAuto(edge));
    case 'p': return setLength(n, key, val(), x => n.setPadding(edge, x), x => n.setPaddingPercent(edge, x));
    case 'i': return setLength(n, key, val(), x => n.setPosition(edge, x), x => n.setPositionPercent(edge, x));
    case 'b': return n.setBorder(edge, num());
  }
  throw new Error(`unknown key ${key}`);
}

function build(spec) {
  const n = Yoga.Node.create();
  for (const [k, v] of spec.props) applyProp(n, k, v);
  spec.children.forEach((c, i) => n.insertChild(build(c), i));
  return n;
}

const fmt = v => {
  if (Number.isNaN(v)) return 'nan';
  const r = Math.round(v * 10000) / 10000;
  return Object.is(r, -0) ? '0' : String(r);
};

function results(n, out) {
  const l = n.getComputedLayout();
  let s = [l.left, l.top, l.width, l.height, l.right, l.bottom].map(fmt).join(' ');
  const edges = [];
  for (const get of ['getComputedMargin', 'getComputedPadding', 'getComputedBorder'])
    for (const e of [0, 1, 2, 3]) edges.push(n[get](e));
  if (edges.some(v => v !== 0)) s += '|' + edges.map(fmt).join(' ');
  out.push(s);
  for (let i = 0; i < n.getChildCount(); i++) results(n.getChild(i), out);
}

// "width height direction tree" -> the layout line. Sizes and directions before the tree, each
// three ending with ">", lay the tree out at them first: the last layout is written.
function layOut(line) {
  const words = line.slice(0, line.indexOf('(')).trim().split(' ').filter(w => w !== '>');
  const treeText = line.slice(line.indexOf('('));
  const [spec, end] = parseNode(treeText, 0);
  if (end !== treeText.length) throw new Error(`trailing text: ${treeText.slice(end)}`);
  const root = build(spec);
  const size = w => (w === 'u' ? undefined : parseFloat(w));
  let rounded = null;  // the root size of the last layout Yoga computed afresh (it rounds it)
  const unrounded = v => Number.isFinite(v) && !Number.isInteger(v);
  for (let i = 0; i < words.length;) {
    if (words[i].startsWith('!')) {
      const colon = words[i].indexOf(':');
      const at = words[i].slice(1, colon);
      let n = root;
      if (at !== '-') for (const k of at.split('.')) n = n.getChild(parseInt(k, 10));
      for (const [k, v] of parseProps(words[i].slice(colon + 1))) applyProp(n, k, v);
      i++;
      continue;
    }
    root.calculateLayout(size(words[i]), size(words[i + 1]), parseInt(words[i + 2], 10));
    if (!unrounded(root.getComputedWidth()) && !unrounded(root.getComputedHeight()))
      rounded = [root.getComputedWidth(), root.getComputedHeight()];
    i += 3;
  }
  const out = [];
  results(root, out);
  const box = out[0].split(' ');
  if (rounded && (unrounded(root.getComputedWidth()) || unrounded(root.getComputedHeight()))) {
    // A tree kept whole from its last layout gets the kept, unrounded root size back in Yoga; the
    // engine keeps the rounded size of that layout.
    box[2] = fmt(rounded[0]);
    box[3] = fmt(rounded[1]);
    out[0] = box.join(' ');
  }
  root.freeRecursive();
  return out.join(';');
}

if (args.includes('--eval')) {
  for (const line of readFileSync(0, 'utf8').split('\n')) {
    if (!line.trim() || line.startsWith('#')) continue;
    console.log(layOut(line));
  }
  process.exit(0);
}

// --- random trees ---

// mulberry32: a small seeded generator, so a seed gives the same trees on every machine.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function randomTrees(seed, count) {
  const rng = generator(seed);
  // Each tree has an intensity: sparse trees show the plain rules, dense ones the features meeting.
  let intensity = 1;
  const chance = p => rng() < Math.min(0.9, p * intensity);
  const raw = p => rng() < p;
  const int = (lo, hi) => lo + Math.floor(rng() * (hi - lo + 1));
  const pick = list => list[Math.floor(rng() * list.length)];
  // Mostly whole points, some halves and thirds, which rounding must place.
  const points = (lo, hi) => {
    const v = raw(0.04) ? -int(1, 20) : int(lo, hi);
    return String(raw(0.75) ? v : v + pick([0.5, 0.25, 0.3, 0.7, 0.33]));
  };
  const percent = (lo, hi) => (raw(0.8) ? int(lo, hi) : int(lo, hi) + pick([0.5, 0.3])) + '%';
  const length = (lo, hi, auto) => {
    const r = rng();
    if (auto && r < 0.12) return 'a';
    return r < 0.7 ? points(lo, hi) : percent(0, 100);
  };
  const edges = (key, p, value) => {
    const out = [];
    if (!chance(p)) return out;
    const n = int(1, 3);
    for (let i = 0; i < n; i++) out.push(`${key}${int(0, 8)}=${value()}`);
    return out;
  };

  function node(depth, budget) {
    const props = [];
    const add = (p, key, value) => {
      if (chance(p)) props.push(`${key}=${value()}`);
    };
    add(0.5, 'fd', () => int(0, 3));
    add(0.25, 'jc', () => int(0, 5));
    add(0.25, 'ai', () => int(1, 8));
    add(0.2, 'as', () => int(0, 8));
    add(0.2, 'ac', () => int(0, 8));
    add(0.25, 'fw', () => int(0, 2));
    add(0.15, 'pt', () => pick([0, 2, 2]));
    add(0.08, 'ov', () => int(1, 2));
    add(0.05, 'ds', () => 1);
    add(0.08, 'dr', () => int(1, 2));
    add(0.08, 'f', () => pick([-1, 0.5, 1, 2]));
    add(0.25, 'g', () => pick([0, 0.5, 1, 2, 3]));
    add(0.25, 's', () => pick([0, 0.5, 1, 2]));
    add(0.08, 'ar', () => pick([0.5, 1, 1.5, 2]));
    add(0.15, 'fb', () => length(0, 200, true));
    add(0.4, 'w', () => length(0, 300, true));
    add(0.4, 'h', () => length(0, 300, true));
    add(0.1, 'mw', () => length(0, 200, false));
    add(0.1, 'Mw', () => length(0, 300, false));
    add(0.1, 'mh', () => length(0, 200, false));
    add(0.1, 'Mh', () => length(0, 300, false));
    add(0.08, 'gc', () => points(0, 20));
    add(0.08, 'gr', () => points(0, 20));
    add(0.08, 'ga', () => points(0, 20));
    props.push(...edges('m', 0.25, () => (chance(0.15) ? 'a' : chance(0.8) ? points(-10, 30) : percent(0, 20))));
    props.push(...edges('p', 0.2, () => (chance(0.8) ? points(0, 20) : percent(0, 20))));
    props.push(...edges('b', 0.15, () => points(0, 10)));
    props.push(...edges('i', 0.15, () => (chance(0.8) ? points(-20, 50) : percent(-10, 50))));
    let children = [];
    const maxKids = depth >= budget.depth ? 0 : Math.min(6, budget.left);
    const kids = maxKids > 0 && raw(depth === 0 ? 0.95 : 0.55) ? int(1, maxKids) : 0;
    if (kids === 0) {
      if (chance(0.3)) props.push(chance(0.7) ? `ms=t:${int(5, 30)}:${int(1, 12)}:${int(8, 20)}` : `ms=x:${points(0, 120)}:${points(0, 80)}`);
    } else {
      budget.left -= kids;
      for (let i = 0; i < kids; i++) children.push(node(depth + 1, budget));
    }
    return `(${props.join(',')}${children.map(c => ' ' + c).join('')})`;
  }

  const out = [];
  for (let i = 0; i < count; i++) {
    intensity = pick([0.5, 1, 1, 2]);
    const size = () => (raw(0.75) ? points(0, 500) : 'u');
    const w = size(), h = size();
    const dir = pick([1, 1, 1, 2, 2, 0]);
    const budget = { left: 18, depth: pick([3, 4, 4, 6]) };
    const tree = node(0, budget);
    // Every tenth is laid out first at other sizes: what a layout keeps must not leak into the next.
    const before = i % 10 === 9 ? `${size()} ${size()} ${pick([1, 2])} > ` : '';
    out.push([`r${seed}:${i}`, `${before}${w} ${h} ${dir} ${tree}`]);
  }
  return out;
}

// Random trees laid out, restyled at random nodes and laid out again, two or three times: every
// kind of style change must dirty what it changes and leave the kept layouts of the rest right.
function restyledTrees(seed, count) {
  const rng = generator(seed);
  const int = (lo, hi) => lo + Math.floor(rng() * (hi - lo + 1));
  const pick = list => list[Math.floor(rng() * list.length)];
  const changes = [
    () => `fd=${int(0, 3)}`, () => `jc=${int(0, 5)}`, () => `ai=${int(1, 8)}`, () => `as=${int(0, 8)}`, () => `fw=${int(0, 2)}`,
    () => `ds=${int(0, 1)}`, () => `pt=${pick([0, 2])}`, () => `dr=${int(0, 2)}`, () => `g=${pick([0, 1, 2])}`, () => `s=${pick([0, 1])}`,
    () => `w=${pick(['40', '25%', 'a', '120.5'])}`, () => `h=${pick(['30', '50%', 'a'])}`, () => `fb=${pick(['0', '60', 'a', '30%'])}`,
    () => `mw=${pick(['0', '50', '20%'])}`, () => `Mh=${pick(['40', '200'])}`, () => `ar=${pick([0.5, 1, 2])}`, () => `gc=${int(0, 12)}`,
    () => `m${int(0, 8)}=${pick(['a', '5', '10%', '-3'])}`, () => `p${int(0, 8)}=${pick(['0', '6', '5%'])}`, () => `i${int(0, 8)}=${pick(['4', '10%', '-6'])}`,
    () => `b${int(0, 8)}=${pick([0, 2])}`,
  ];
  const out = [];
  for (const [name, line] of randomTrees(seed, count)) {
    const at = line.indexOf('(');
    const [spec] = parseNode(line.slice(at), 0);
    const paths = [];
    (function walk(n, path) {
      paths.push({ path, leaf: n.children.length === 0, measured: n.props.some(([k]) => k === 'ms') });
      n.children.forEach((c, i) => walk(c, path === '-' ? `${i}` : `${path}.${i}`));
    })(spec, '-');
    const size = line.slice(0, at).trim().split(' ').slice(-3).join(' ');
    const frames = [];
    for (let f = 0, n = int(1, 2); f < n; f++) {
      frames.push(`${size} >`);
      for (let e = 0, m = int(1, 3); e < m; e++) {
        const node = pick(paths);
        const text = node.measured && rng() < 0.4 ? `ms=t:${int(5, 30)}:${int(1, 12)}:${int(8, 20)},dirty` : pick(changes)();
        frames.push(`!${node.path}:${text}`);
      }
    }
    out.push([name.replace(/^r/, 'restyled'), `${frames.join(' ')} ${size} ${line.slice(at)}`]);
  }
  return out;
}

if (args.includes('--trees')) {
  // Only the trees, for looking at.
  for (const [name, tree] of randomTrees(parseInt(opt('--seed', '181'), 10), parseInt(opt('--count', '10'), 10)))
    console.log(tree);
  process.exit(0);
}

// --- hand cases: one or two features each ---

const ROW3 = '(w=30,h=10) (w=40,h=20) (w=50,h=15)';
const HAND = {
  direction: [
    '200 100 1 (fd=0 ' + ROW3 + ')',
    '200 100 1 (fd=1 ' + ROW3 + ')',
    '200 100 1 (fd=2 ' + ROW3 + ')',
    '200 100 1 (fd=3 ' + ROW3 + ')',
    '200 100 2 (fd=2 ' + ROW3 + ')',
    '200 100 2 (fd=3 ' + ROW3 + ')',
    '200 100 2 (fd=0,ai=1 ' + ROW3 + ')',
    '200 100 0 (dr=2,fd=2 (dr=1,fd=2,w=100 (w=10,h=10) (w=20,h=10)) (w=30,h=10))',
    '200 100 2 (fd=2 (dr=0,fd=2,w=100 (w=10,h=10,m4=5) (w=20,h=10,m5=7)))',
    'u u 1 (fd=2 (w=10,h=10) (fd=3 (w=20,h=5) (w=5,h=20)))',
  ],
  wrap: [
    '100 u 1 (fd=2,fw=1 (w=40,h=10) (w=40,h=20) (w=40,h=10) (w=90,h=5))',
    '100 100 1 (fd=2,fw=2 (w=40,h=10) (w=40,h=20) (w=40,h=10))',
    '100 100 2 (fd=2,fw=2 (w=40,h=10) (w=40,h=20) (w=40,h=10))',
    '100 100 1 (fd=0,fw=1 (w=40,h=40) (w=30,h=50) (w=20,h=30))',
    '100 100 1 (fd=1,fw=2 (w=40,h=40) (w=30,h=50) (w=20,h=30))',
    '100 u 1 (fd=2,fw=1,gc=10,gr=5 (w=40,h=10) (w=40,h=20) (w=40,h=10))',
    '100 u 1 (fd=2,fw=1 (fd=2,fw=1,w=70 (w=40,h=10) (w=40,h=10)) (w=40,h=10))',
    'u u 1 (fd=2,fw=1,Mw=70 (w=40,h=10) (w=30,h=10) (w=30,h=10))',
    '100 u 1 (fd=2,fw=1 (w=150,h=10) (w=20,h=10))',
    '0 0 1 (fd=2,fw=1 (w=10,h=10) (w=10,h=10))',
  ],
  alignContent: [],
  justifyContent: [],
  alignItems: [
    '100 100 1 (fd=2,ai=1 (w=10,h=10) (w=10))',
    '100 100 1 (fd=2,ai=2 (w=10,h=10,m1=4) (w=10,h=30))',
    '100 100 1 (fd=2,ai=3 (w=10,h=10,m3=4) (w=10))',
    '100 100 1 (fd=2,ai=4 (w=10,h=10) (w=10) (w=10,Mh=50) (w=10,mh=120))',
    '100 100 1 (fd=2,ai=4 (w=10,as=2,h=10) (w=10,as=3,h=10) (w=10,as=1) (w=10,as=0,h=20))',
    '100 100 1 (fd=0,ai=2 (w=10,h=10) (h=10) (w=200,h=10))',
    '100 100 2 (fd=0,ai=1 (w=10,h=10) (w=30,h=10,as=3))',
    '100 100 1 (fd=2,ai=8 (w=10,h=10) (w=10))',
  ],
  baseline: [
    '200 100 1 (fd=2,ai=5 (w=20,h=30) (w=20,h=10) (w=20,h=50))',
    '200 100 1 (fd=2,ai=5 (w=20,h=30,m1=5) (w=20,h=10,m1=12,m3=3) (w=20,h=50,i1=4))',
    '200 100 1 (fd=2,ai=5 (w=40 (w=10,h=15) (w=10,h=10)) (w=20,h=10) (fd=2,w=40 (w=10,h=25) (w=10,h=5,as=5)))',
    '200 100 1 (fd=2 (w=20,h=30) (w=20,h=10,as=5) (w=20,h=50,as=5))',
    '200 100 1 (fd=0,ai=5 (w=20,h=30) (w=20,h=10))',
    '100 u 1 (fd=2,fw=1,ai=5 (w=40,h=30) (w=40,h=10) (w=40,h=20) (w=40,h=5))',
    '200 100 1 (fd=2,ai=5,ac=2 (w=20,h=30) (w=20,h=10))',
    '200 100 1 (fd=2,ai=5 (ds=1,w=20,h=30) (w=20 (w=5,h=8)) (w=20,h=10))',
    '200 100 1 (fd=2,ai=5 (pt=2,w=20,h=30) (w=20,h=10,ms=t:10:3:12) (w=20,h=40))',
    '200 u 1 (fd=3,ai=5,p1=7 (w=20,h=30) (w=20,h=10) (fd=2,ai=5,w=50 (w=10,h=4) (w=10,h=20)))',
  ],
  grow: [
    '400 100 1 (fd=2 (g=1) (g=1) (g=2))',
    '400 100 1 (fd=2 (g=1,w=50) (g=1,fb=100) (w=30))',
    '400 100 1 (fd=2 (g=0.2,w=50) (g=0.3,w=50))',
    '400 100 1 (fd=2 (f=1) (f=2,w=100) (f=-1,w=500))',
    '400 100 1 (fd=2 (g=1,Mw=50) (g=1) (g=1,mw=200))',
    '400 100 1 (fd=0 (g=1) (g=3,h=10))',
    'u 100 1 (fd=2 (g=1,w=20) (g=1,w=30))',
    '400 u 1 (fd=0 (g=1,h=20) (h=30))',
    '400 100 1 (fd=2,Mw=300 (g=1) (g=1))',
    '400 100 1 (fd=2 (fd=2,g=1 (w=50) (g=1)) (w=10))',
  ],
  shrink: [
    '300 10 1 (fd=2 (w=200,s=1) (w=200,s=1) (w=200,s=1,Mw=50))',
    '300 10 1 (fd=2 (w=200,s=1,mw=180) (w=200,s=1) (w=200,s=1,Mw=50))',
    '300 10 1 (fd=2 (w=200,s=1,fb=150,Mw=120) (w=200,s=2))',
    '100 10 1 (fd=2 (w=80,s=1) (w=80,s=3))',
    '100 10 1 (fd=2 (w=80) (w=80,s=1))',
    '100 10 1 (fd=2 (w=80,s=0.25) (w=80,s=0.25))',
    '100 100 1 (fd=0 (h=80,s=1) (h=80,s=1,p1=30,p3=30))',
    '100 10 1 (fd=2 (s=1,ms=t:10:20:10) (s=1,ms=t:10:20:10))',
    '100 10 1 (fd=2 (fb=120,s=1) (w=30,s=1,mw=30))',
  ],
  basis: [
    '400 100 1 (fd=2 (fb=100) (fb=50%) (fb=a,w=30) (ms=x:45:10))',
    '400 100 1 (fd=0 (fb=10) (fb=25%) (fb=a,h=30) (ms=t:20:3:10))',
    'u u 1 (fd=2 (fb=100) (fb=50%) (w=30))',
    'u 100 1 (fd=0 (fb=40,h=10) (fb=25%))',
    '400 100 1 (fd=2 (fb=100,w=30,g=1) (fb=0,g=1,ms=t:10:5:10))',
    '400 100 1 (fd=2 (fb=-20) (fb=10,p0=30))',
    '400 100 1 (fd=2 (fd=2,fb=50% (fb=50%)) (fb=a,ms=x:70:20))',
  ],
  content: [
    '400 100 1 (fd=2 (ms=t:10:12:10) (ms=t:10:30:10))',
    '100 u 1 (fd=0 (ms=t:10:25:10) (ms=x:150:20))',
    '100 u 1 (fd=2,ai=1 (ms=t:10:25:10) (ms=t:10:5:12))',
    'u u 1 (fd=2 (ms=t:10:3:10,p8=5,b8=2) (ms=x:33.3:10.7))',
    '95.5 u 1 (fd=0,ai=2 (ms=t:7.3:9:11.1) (ms=x:20.2:10.6,m8=1.5))',
    '100 100 1 (fd=2 (g=1,ms=t:10:25:10,mw=30) (w=60,h=60))',
    '100 u 1 (fd=0,ov=2 (ms=t:10:25:10))',
    '100 u 1 (pt=2 (pt=2,ms=t:10:25:10))',
  ],
  minMax: [
    '100 100 1 (fd=2 (w=200,Mw=50,h=10) (w=5,mw=20,h=10))',
    '100 100 1 (fd=2 (w=200,Mw=50%,h=10) (w=5,mw=20%,h=10))',
    '100 100 1 (fd=2 (w=30,mw=60,Mw=40,h=10) (h=10,mh=70,Mh=20))',
    '100 100 1 (fd=0 (h=200,Mh=50%) (h=5,mh=20%,Mh=30))',
    'u u 1 (mw=50,mh=40 (w=10,h=10))',
    'u u 1 (Mw=50,Mh=40 (w=100,h=100))',
    '100 100 1 (fd=2 (mw=50,Mw=50,w=10,h=10) (mh=30%,Mh=30%))',
    '100 u 1 (fd=2 (mw=50%,h=10) (Mw=10%,ms=t:10:4:10))',
    'u u 1 (fd=2 (w=50,Mw=30%,h=10) (mw=10%,h=10))',
  ],
  size: [
    '200 100 1 (fd=2 (w=50,h=20) (w=25%,h=50%) (w=a,h=a))',
    'u u 1 (fd=2 (w=50,h=20) (w=25%,h=50%) (w=a,h=10))',
    '200 100 1 (fd=0 (w=-10,h=-5) (w=0,h=0) (w=100.5,h=20.25))',
    '200 100 1 (w=150,h=80,m8=10 (w=50%,h=50%))',
    '200 100 1 (w=50%,h=50% (w=50%,h=50%))',
    'u u 1 (w=50%,h=50% (w=50%,h=50%,ms=x:10:10))',
    '200 100 1 (p8=10,b8=5 (w=100%,h=100%))',
  ],
  aspectRatio: [
    '200 200 1 (fd=2,ai=1 (w=60,ar=2) (h=30,ar=0.5) (ar=1,ms=x:20:10))',
    '200 200 1 (fd=0 (ar=2) (w=50,ar=2,Mh=10) (h=40,ar=2,Mw=50))',
    '200 200 1 (fd=2 (ar=1,g=1) (w=50,ar=1.5,mh=60))',
    '200 200 1 (fd=2,ai=4 (ar=2,w=40) (ar=0.5,fb=30))',
    '200 200 1 (fd=0 (ar=1,fb=30,Mw=20) (ar=2,h=10,mw=50))',
    '200 u 1 (ar=2 (w=10,h=10))',
    '200 200 1 (fd=2,fw=1 (ar=1,w=150) (ar=1,w=150))',
    '200 200 1 (pt=2 (pt=2,ar=2,i0=10,i2=10) (pt=2,ar=0.5,i1=10,i3=100))',
  ],
  margin: [
    '200 100 1 (fd=2 (w=20,h=20,m0=10,m1=5,m2=15,m3=7) (w=20,h=20,m8=3))',
    '200 100 1 (fd=2 (w=20,h=20,m4=10,m5=20) (w=20,h=20,m6=5,m7=9))',
    '200 100 2 (fd=2 (w=20,h=20,m4=10,m5=20) (w=20,h=20,m0=5,m4=9))',
    '200 100 1 (fd=2 (w=20,h=20,m0=10%,m1=10%) (w=20,h=20,m8=-5))',
    '100 100 1 (m8=8)',
    '100 100 1 (w=50,h=50,m0=8,m2=20%)',
    '200 100 1 (fd=0 (h=20,m8=a) (h=20,m0=a))',
  ],
  autoMargin: [
    '200 100 1 (fd=2 (w=20,h=20,m0=a) (w=20,h=20))',
    '200 100 1 (fd=2 (w=20,h=20,m6=a) (w=20,h=20,m2=a))',
    '200 100 1 (fd=2,jc=1 (w=20,h=20,m8=a) (w=20,h=20))',
    '200 100 1 (fd=2 (w=20,h=20,m1=a) (w=20,h=20,m7=a) (w=20,h=20,m3=a) (w=20,m1=a))',
    '200 100 2 (fd=2 (w=20,h=20,m4=a) (w=20,h=20))',
    '200 100 1 (fd=0 (w=20,h=20,m0=a) (w=20,h=20,m6=a) (w=20,h=20,m1=a))',
    '50 100 1 (fd=2 (w=40,h=20,m0=a) (w=40,h=20,m2=a))',
    '200 100 1 (fd=2,fw=1 (w=120,h=20,m0=a) (w=120,h=20,m2=a,m1=a))',
    '200 100 1 (fd=2,ai=2 (w=20,h=20,m3=a) (h=20,m0=a,m2=a))',
    '200 100 1 (pt=2 (pt=2,w=20,h=20,m8=a))',
  ],
  padding: [
    '200 100 1 (fd=2,p0=10,p1=5,p2=15,p3=7 (g=1) (w=20))',
    '200 100 1 (fd=2,p4=10,p5=20,p6=3,p7=4 (g=1))',
    '200 100 2 (fd=2,p4=10,p5=20 (g=1))',
    '200 100 1 (fd=2,p8=10% (g=1))',
    '200 100 1 (fd=2,p8=-10 (g=1))',
    'u u 1 (p8=5 (w=10,h=10))',
    '200 100 1 (fd=0,p8=60 (h=10))',
  ],
  border: [
    '200 100 1 (fd=2,b0=10,b1=5,b2=15,b3=7 (g=1) (w=20))',
    '200 100 1 (fd=2,b4=10,b5=20,b6=3,b7=4 (g=1))',
    '200 100 2 (fd=2,b4=10,b5=20,b0=1 (g=1))',
    '200 100 1 (fd=2,b8=-4,p8=3 (g=1))',
    'u u 1 (b8=5,p8=2 (w=10,h=10))',
  ],
  relative: [
    '200 100 1 (fd=2 (w=20,h=20,i0=10,i1=5) (w=20,h=20,i2=10,i3=5))',
    '200 100 1 (fd=2 (w=20,h=20,i0=10,i2=30) (w=20,h=20,i1=5,i3=50))',
    '200 100 1 (fd=2 (w=20,h=20,i4=10) (w=20,h=20,i5=10) (w=20,h=20,i6=7,i7=3) (w=20,h=20,i8=4))',
    '200 100 2 (fd=2 (w=20,h=20,i4=10) (w=20,h=20,i5=10) (w=20,h=20,i0=3,i4=9))',
    '200 100 1 (fd=3 (w=20,h=20,i0=10) (fd=2,w=20,h=20,i0=10) (w=20,h=20,i2=10))',
    '200 100 1 (fd=1 (w=20,h=20,i1=10) (w=20,h=20,i3=10))',
    '200 100 1 (fd=2 (w=20,h=20,i0=10%,i1=10%))',
    '200 100 1 (fd=2 (dr=2,w=20,h=20,i4=10) (dr=2,fd=2,w=20,h=20,i4=10))',
  ],
  static: [
    '200 100 1 (fd=2 (pt=0,w=20,h=20,i0=10,i1=5) (w=20,h=20))',
    '200 100 1 (fd=2,p8=5 (pt=0,w=100,h=50,m8=10 (pt=2,w=10,h=10,i0=5,i1=5) (pt=2,w=10,h=10)))',
    '200 100 1 (fd=2 (pt=0,w=100,h=50 (pt=0,w=50,h=20,i0=3 (pt=2,w=10,h=10,i2=0,i3=0))))',
    '200 100 1 (pt=0,p8=10 (pt=2,w=10,h=10,i8=0))',
    '200 100 1 (fd=2 (w=100,h=50,pt=0,fd=3 (pt=2,w=10,h=10,i0=5)))',
  ],
  absolute: [
    '400 300 1 (b8=5,w=400,h=300 (pt=2,i2=10,i3=20,w=50,h=40) (pt=2,i0=0,i2=0,h=10))',
    '200 100 1 (fd=2,p8=10 (pt=2,w=20,h=20) (pt=2,w=50%,h=50%))',
    '200 100 1 (fd=2,jc=1,ai=2 (pt=2,w=20,h=20) (w=30,h=30))',
    '200 100 1 (fd=2,jc=2,ai=3 (pt=2,w=20,h=20,m8=5))',
    '200 100 1 (fd=2,jc=4 (pt=2,w=20,h=20))',
    '200 100 1 (fd=2,jc=5 (pt=2,w=20,h=20))',
    '200 100 1 (fd=2,jc=3 (pt=2,w=20,h=20))',
    '200 100 1 (fd=2,fw=2 (pt=2,w=20,h=20) (pt=2,w=20,h=20,as=3) (pt=2,w=20,h=20,as=2))',
    '200 100 1 (fd=3 (pt=2,w=20,h=20) (pt=2,w=20,h=20,i0=5))',
    '200 100 2 (fd=2 (pt=2,w=20,h=20,i4=5) (pt=2,w=20,h=20,i5=5) (pt=2,w=20,h=20))',
    '200 100 1 (fd=0 (pt=2,i8=10) (pt=2,i0=10,i1=10,ms=t:10:30:10) (pt=2,i4=10,i5=20,i7=5))',
    '200 100 1 (fd=0 (pt=2,i0=10,i2=10,Mw=50,h=5) (pt=2,i1=10,i3=10,mh=100,w=5))',
    'u u 1 (fd=2 (pt=2,w=500,h=500) (w=10,h=10))',
    '200 100 1 (ds=1 (pt=2,w=10,h=10))',
    '200 100 1 (fd=2 (pt=2,w=20,h=20,i0=10%,i1=10%,m0=10%))',
  ],
  gap: [
    '200 100 1 (fd=2,gc=10 (w=20,h=20) (w=20,h=20) (w=20,h=20))',
    '200 100 1 (fd=0,gr=10 (w=20,h=20) (w=20,h=20))',
    '100 u 1 (fd=2,fw=1,ga=10 (w=40,h=20) (w=40,h=20) (w=40,h=20))',
    '100 u 1 (fd=2,fw=1,ga=10,gr=3 (w=40,h=20) (w=40,h=20) (w=40,h=20))',
    '200 100 1 (fd=2,ga=10,jc=3 (w=20,h=20) (pt=2,w=20,h=20) (ds=1) (w=20,h=20))',
    '200 100 1 (fd=2,gc=-5 (g=1) (g=1))',
    'u u 1 (fd=2,gc=7.5 (w=20,h=20) (w=20,h=20))',
  ],
  display: [
    '200 100 1 (fd=2 (ds=1,w=50,h=50 (w=10,h=10)) (g=1))',
    '200 100 1 (fd=2,jc=3 (w=20,h=10) (ds=1,w=20,h=10) (w=20,h=10))',
    'u u 1 (ds=1,w=50,h=50 (w=10,h=10))',
    '200 100 1 (fd=2 (ds=1,pt=2,w=50,h=50) (w=10,h=10,m8=a))',
  ],
  overflow: [
    '100 100 1 (fd=0,ov=2 (ms=t:10:30:10) (h=200))',
    '100 100 1 (fd=2,ov=2 (ms=t:10:30:10) (w=200,h=10))',
    '100 100 1 (fd=2,ov=1 (ms=t:10:30:10) (w=200,h=10))',
    '100 100 1 (fd=0 (ov=2,Mh=50 (h=200)) (ov=2,Mw=50 (w=300,h=10)))',
    'u u 1 (ov=2,Mw=60,Mh=40 (w=100,h=100))',
    '100 u 1 (fd=2 (ov=2,ms=t:10:30:10) (ov=1,w=200))',
  ],
  rounding: [
    '100 100 1 (fd=2 (g=1) (g=1) (g=1))',
    '100.4 50.6 1 (fd=2 (w=33.3,h=10.5) (w=33.3,h=10.49) (w=33.4,h=0.5))',
    '100 100 1 (fd=2,jc=1 (w=41,h=10,i0=-20.5))',
    '200 100 1 (fd=2 (pt=2,w=41,i0=-20.5,h=10) (pt=2,w=41.5,i0=-20.25,h=10.5))',
    '100 100 1 (fd=0 (h=10.25,m1=0.25) (h=10.5,m1=0.5) (h=10.75,m1=0.75))',
    '100 100 1 (fd=2 (ms=x:20.2:10.1) (ms=x:20.7:10.5) (ms=t:3.3:5:4.4))',
    '100 100 1 (fd=2,ai=2 (w=10.5,h=3.5) (w=10.5,h=4.5,i1=-0.5))',
    '7 7 1 (fd=2 (g=1) (g=1) (g=1))',
  ],
  sizing: [
    '100 100 1 (w=100,h=100,m8=8 (g=1))',
    '100 100 1 (ar=2 (g=1))',
    'u u 1 (w=40%,h=40%,p8=10% (w=50%,h=50%,m8=10%))',
    '100 u 1 (fd=2 (fb=50) (fd=2,fb=50 (fb=25%)))',
    '0 0 1 (fd=2 (w=10,h=10) (g=1,ms=t:10:3:10))',
    '100 20 1 (fd=0,ai=1 (ms=t:10:30:10))',
    '100 100 1 (fd=2,ai=1 (w=150,h=10))',
    'u u 1 (fd=2 (w=30,mw=60,Mw=40) (fd=0,mh=70,Mh=20))',
  ],
};
for (const ac of [0, 1, 2, 3, 4, 5, 6, 7, 8]) {
  HAND.alignContent.push(`100 100 1 (fd=2,fw=1,ac=${ac} (w=60,h=5) (w=60) (w=30,h=10))`);
  HAND.alignContent.push(`100 100 1 (fd=0,fw=2,ac=${ac},gr=3,gc=4 (w=10,h=60) (h=60) (w=20,h=30))`);
  HAND.alignContent.push(`100 100 1 (fd=2,fw=1,ac=${ac} (w=60) (w=60))`);
  HAND.alignContent.push(`100 10 1 (fd=2,fw=1,ac=${ac} (w=60,h=20) (w=60,h=20))`);
}
for (const jc of [0, 1, 2, 3, 4, 5]) {
  HAND.justifyContent.push(`200 100 1 (fd=2,jc=${jc} ${ROW3})`);
  HAND.justifyContent.push(`200 100 2 (fd=2,jc=${jc},gc=5 ${ROW3})`);
  HAND.justifyContent.push(`50 100 1 (fd=2,jc=${jc} ${ROW3})`);
  HAND.justifyContent.push(`200 100 1 (fd=1,jc=${jc},mh=150 ${ROW3})`);
}

function handCases() {
  const out = [];
  for (const [feature, list] of Object.entries(HAND)) list.forEach((tree, i) => out.push([`${feature}:${i}`, tree]));
  return out;
}

// --- the fixture ---

const seed = parseInt(opt('--seed', '181'), 10);
const count = parseInt(opt("--count", "3000"), 10);
const uiCount = parseInt(opt('--ui', '600'), 10);
const restyled = parseInt(opt('--restyled', '1000'), 10);
const cases = [...handCases(), ...randomTrees(seed, count), ...uiTrees(generator(seed + 1), uiCount), ...restyledTrees(seed + 2, restyled)];
console.log(`# yoga-layout 3.2.1, default config; seed ${seed}, ${count} random trees, ${uiCount} UI trees, ${restyled} restyled; written by tools/flexlayout/yoga_fixture.mjs`);
console.log('# name<TAB>width height direction tree<TAB>layout');
for (const [name, tree] of cases) console.log(`${name}\t${tree}\t${layOut(tree)}`);
