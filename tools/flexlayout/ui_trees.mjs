// Trees as game UIs build them, for tools/flexlayout/yoga_fixture.mjs: a screen of header, sidebar
// menu, card grid, footer and a modal panel, 4 to 8 levels deep, with text leaves, wrap, gaps,
// percentages of definite and indefinite parents, min/max, aspect ratio, absolute children with
// insets, auto margins, display none and right-to-left runs; then laid out again after the style
// changes a game makes between frames (a toggled panel, a label's new text, a resized window).

// rng: a seeded generator giving [0, 1).
export function uiTrees(rng, count) {
  const int = (lo, hi) => lo + Math.floor(rng() * (hi - lo + 1));
  const pick = list => list[Math.floor(rng() * list.length)];
  const chance = p => rng() < p;
  const text = () => `ms=t:${pick([6, 7, 8, 9.5])}:${int(1, 14)}:${pick([12, 14, 16.5])}`;
  const node = (props, ...children) => ({ props: props.filter(Boolean), children });
  const leaf = (...props) => node([...props, text()]);

  function menuItem() {
    // item > row > label box > label wrapper > text, with an icon and an absolute badge.
    const badge = chance(0.4) ? [node(['pt=2', `i2=${int(-6, 2)}`, `i1=${int(-6, 2)}`, 'w=14', 'ar=1'])] : [];
    const label = node(['fd=0', 'g=1', 's=1', chance(0.3) && 'mw=0'], node([chance(0.5) && 'as=1'], leaf(chance(0.3) && 'Mw=90%')));
    return node(['fd=2', 'ai=2', 'p8=4', chance(0.3) && 'p0=12', chance(0.2) && 'dr=2'],
                node(['fd=2', 'g=1', 'gc=6', 'ai=2'], node(['w=16', 'ar=1', chance(0.3) && 'm6=2']), label, ...badge));
  }
  function card() {
    const w = pick(['w=30%', 'fb=140', 'w=45%,mw=120', 'fb=30%,g=1,Mw=220', 'w=160']);
    const footer = node(['fd=2', 'ai=2', 'gc=4'], leaf(chance(0.5) && 's=1'), node(['m0=a', 'w=40', 'h=20', chance(0.3) && 'ds=1']),
                        ...(chance(0.4) ? [node(['w=20', 'h=20'])] : []));
    return node([w, 'p8=6', 'gr=4', 'b8=1', chance(0.3) && 'Mh=200'],
                node(['w=100%', `ar=${pick([1.5, 1.777, 2])}`]),
                leaf(), ...(chance(0.6) ? [leaf('Mh=40', 'ov=1')] : []), node(['h=50%']), footer);
  }
  const trees = [];
  for (let i = 0; i < count; i++) {
    const width = pick([320, 480, 640.5, 800, 1024, 1280]), height = pick([240, 360, 480, 720, 'u']);
    const dir = pick([1, 1, 1, 2]);
    const items = Array.from({ length: int(2, 6) }, menuItem);
    const sidebar = node(['w=25%', 'mw=120', 'Mw=240', 'p8=8', 'gr=2', chance(0.3) && 'h=100%', chance(0.2) && 'ds=1'], ...items);
    const cards = Array.from({ length: int(2, 7) }, card);
    const grid = node(['fd=2', 'fw=1', `gc=${int(4, 12)}`, `gr=${int(4, 12)}`, chance(0.3) && 'ac=4', chance(0.3) && 'jc=3'], ...cards);
    const main = node(['g=1', 's=1', 'fb=0', 'p8=10', chance(0.3) && 'ov=2', chance(0.3) && 'mw=200'], leaf('Mw=80%'), grid);
    const body = node(['fd=2', 'g=1', chance(0.5) && 'ai=1', chance(0.3) && 'mh=50%'], sidebar, main);
    const buttons = Array.from({ length: int(1, 4) }, () => node(['p5=8', 'p4=4', 'b8=1', chance(0.3) && 'mw=60'], leaf()));
    const header = node(['fd=2', 'ai=2', 'p8=6', 'gc=8', 'h=48', chance(0.3) && 'fw=1'],
                        leaf('s=1'), node(['g=1']), node(['fd=2', 'gc=4'], ...buttons), node(['h=24', 'ar=1', 'm2=a']));
    const footer = node(['fd=2', 'jc=3', 'p8=4', chance(0.5) && 'h=10%'], leaf(), leaf(), leaf(chance(0.3) && 'ds=1'));
    const modal = node(['pt=2', `i0=${pick(['10%', '20', '25%'])}`, `i1=${pick(['15%', '40'])}`, 'w=50%', 'mw=200', 'Mh=80%', 'p8=12', 'gr=8',
                        chance(0.5) && 'ds=1', chance(0.3) && 'i2=5%'],
                       leaf(), node(['fd=2', 'jc=1', 'gc=6', 'm1=a'], node(['w=60', 'h=24']), node(['w=60', 'h=24'])));
    const root = node(['p8=0', chance(0.3) && 'gr=4'], header, body, footer, modal);

    // Paths (child indices from the root) of what a game changes between frames.
    const edits = [
      `!3:ds=${pick([0, 1])}`,
      `!1.0:ds=${pick([0, 1])}`,
      `!1.0.0.0.1.0.0:${text()},dirty`,
      `!1.1.1.0.1:${text()},dirty`,
      `!1.0:w=${pick(['20%', '30%', '180'])}`,
      `!0.2.0:p5=${int(4, 16)}`,
      `!1.1.1:gc=${int(0, 20)}`,
      `!1.1.1.1.0:w=${pick(['100%', '80%'])}`,
      `!1:fd=${pick([2, 3])}`,
      `!-:dr=${pick([1, 2])}`,
      `!1.1.1:fw=${pick([0, 1, 2])}`,
      `!1.0:Mw=${pick(['150', '30%'])}`,
      `!3:i0=${pick(['5%', '30'])},i3=${pick(['10', '20%'])}`,
      `!1.1.1.0:w=${pick(['50%', '200', 'a'])}`,
      `!0:h=${pick(['40', '10%', 'a'])}`,
      `!1.1:p8=${pick(['2%', '16'])}`,
      `!1.1.1.1.0:ar=${pick([1, 2.5])}`,
      `!1.0.0:m0=${pick(['a', '8'])}`,
    ];
    const frames = [];
    for (let f = 0, n = int(1, 3); f < n; f++) {
      frames.push(`${width} ${height} ${dir} >`);
      for (let e = 0, m = int(1, 3); e < m; e++) frames.push(pick(edits));
    }
    if (chance(0.3)) frames.push(`${pick([320, 800, 1280])} ${pick([height, 300])} ${dir} >`);
    const serialize = n => `(${n.props.join(',')}${n.children.map(c => ' ' + serialize(c)).join('')})`;
    trees.push([`ui:${i}`, `${frames.join(' ')} ${width} ${height} ${dir} ${serialize(root)}`]);
  }
  return trees;
}
