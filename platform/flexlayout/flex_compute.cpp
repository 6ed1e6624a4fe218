// The layout itself, after the CSS flexible box rules: flex base sizes, lines, grow and shrink
// with min/max freezing, cross sizes and stretching, justify and align, absolute children, then
// rounding to whole points. Sizes are border-box sizes throughout.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/flexlayout/flex_edges.h"

namespace flexlayout {
namespace {

constexpr float kEpsilon = 0.001f;
// Counts layouts. A measurement is reused only within the layout that made it: between layouts the
// styles may have changed, and checking every style would cost more than measuring again.
uint32_t g_generation = 0;

struct Size {
    float w, h;  // border box, points
};

// One in-flow child of the container being laid out, with its style resolved along the container's
// main and cross axes, so the rules below are written once for rows and columns.
struct Item {
    YGNode* node;
    YGDirection dir;  // the child's resolved direction
    Edges edges;      // its margins, paddings and borders, percents of the container's inner width
    float styleMain, styleCross;  // definite sizes from the style (or the aspect ratio), else NaN
    float minMain, maxMain, minCross, maxCross, padBorderMain, padBorderCross;  // NaN: no bound
    // Margins before and after along each axis, reversal and direction applied.
    float marginMainLead, marginMainTrail, marginCrossLead, marginCrossTrail;
    // The flex factors, the flex base size, the hypothetical (bounded) main size, the final main
    // size and the cross size; ResolveFlexible reuses hypo for the unclamped size.
    float grow, shrink, basis, hypo, target, cross;
    bool stretch, frozen;  // takes the line's cross size; its main size is settled

    float MarginMain() const { return marginMainLead + marginMainTrail; }
    float MarginCross() const { return marginCrossLead + marginCrossTrail; }
    float BoundMain(float v) const { return std::max(Clamp(v, minMain, maxMain), padBorderMain); }
    float BoundCross(float v) const { return std::max(Clamp(v, minCross, maxCross), padBorderCross); }
};

struct Line {
    size_t begin, end;  // its items' range
    float cross;        // the largest outer cross size among them (one line: the container's inner one)
};

YGDirection ResolveDirection(const YGNode* n, YGDirection parent) {
    const YGDirection d = n->style.direction;
    return d == YGDirectionLTR || d == YGDirectionRTL ? d : parent;
}

YGAlign AlignOf(const YGNode* container, const YGNode* child) {
    return child->style.alignSelf == YGAlignAuto ? container->style.alignItems : child->style.alignSelf;
}

float GapOf(const YGStyle& s, YGGutter g) {
    const float v = Defined(s.gap[g]) ? s.gap[g] : OrZero(s.gap[YGGutterAll]);
    return v > 0 ? v : 0.0f;
}

float Grow(const YGStyle& s) {
    if (Defined(s.flexGrow)) return s.flexGrow;
    return Defined(s.flex) && s.flex > 0 ? s.flex : 0.0f;
}
float Shrink(const YGStyle& s) {
    if (Defined(s.flexShrink)) return s.flexShrink;
    return Defined(s.flex) && s.flex < 0 ? -s.flex : 0.0f;
}

// Where an item sits along an axis with alignment factor (0 start, 0.5 centre, 1 end).
float Factor(YGAlign a) { return a == YGAlignCenter ? 0.5f : a == YGAlignFlexEnd ? 1.0f : 0.0f; }
float Factor(YGJustify j) { return j == YGJustifyCenter ? 0.5f : j == YGJustifyFlexEnd ? 1.0f : 0.0f; }

void ZeroLayout(YGNode* n) {
    n->layout = YGLayout{};
    for (YGNode* c : n->children) ZeroLayout(c);
}

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

const YGMeasure* FindMeasure(const YGNode* n, const float (&in)[6], YGDirection dir) {
    for (const YGMeasure& m : n->measures) {
        if (m.generation != g_generation || m.direction != dir) continue;
        bool same = true;
        for (int i = 0; i < 6 && same; ++i) same = Same(m.in[i], in[i]);
        if (same) return &m;
    }
    return nullptr;
}

void KeepMeasure(YGNode* n, const float (&in)[6], YGDirection dir, Size size) {
    YGMeasure& m = n->measures[n->nextMeasure++ % 4];
    m.generation = g_generation;
    std::memcpy(m.in, in, sizeof in);
    m.direction = dir;
    m.width = size.w;
    m.height = size.h;
}

// Grow or shrink the items of one line into mainInner (CSS "resolve the flexible lengths").
void ResolveFlexible(std::vector<Item>& items, const Line& line, float mainInner, float gap) {
    const size_t count = line.end - line.begin;
    const float gaps = count > 1 ? gap * float(count - 1) : 0.0f;
    float sumHypo = 0;
    for (size_t i = line.begin; i < line.end; ++i) sumHypo += items[i].hypo + items[i].MarginMain();
    const bool growing = mainInner - gaps - sumHypo > 0;
    for (size_t i = line.begin; i < line.end; ++i) {
        Item& it = items[i];
        it.target = it.hypo;
        const float factor = growing ? it.grow : it.shrink;
        it.frozen = !(factor > 0) || (growing && it.basis > it.hypo) || (!growing && it.basis < it.hypo);
    }
    float initialFree = mainInner - gaps;
    for (size_t i = line.begin; i < line.end; ++i)
        initialFree -= items[i].MarginMain() + (items[i].frozen ? items[i].target : items[i].basis);
    for (size_t round = 0; round <= count; ++round) {
        float free = mainInner - gaps, factors = 0;
        bool any = false;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            free -= it.MarginMain() + (it.frozen ? it.target : it.basis);
            if (it.frozen) continue;
            any = true;
            factors += growing ? it.grow : it.shrink * it.basis;
        }
        if (!any) break;
        // Factors that sum below one take only that share of the space.
        if (growing && factors < 1 && std::abs(initialFree * factors) < std::abs(free)) free = initialFree * factors;
        float violation = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            if (it.frozen) continue;
            float t = it.basis;
            if (factors > 0) t += free * (growing ? it.grow : it.shrink * it.basis) / factors;
            const float bounded = it.BoundMain(t);
            violation += bounded - t;
            it.target = bounded;
            it.hypo = t;  // the unclamped size, for the freezing below
        }
        for (size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            if (it.frozen) continue;
            const float diff = it.target - it.hypo;
            if (std::abs(violation) < kEpsilon || (violation > 0 && diff > 0) || (violation < 0 && diff < 0)) it.frozen = true;
        }
    }
}

// Lays n out in border-box size w x h (NaN: from its content, at most avail) with percents of its
// own sizes against ownerW x ownerH; without perform only measures (children untouched).
Size LayoutNode(YGNode* n, float w, float h, float availW, float availH, float ownerW, float ownerH,
                YGDirection parentDir, bool perform) {
    const YGStyle& s = n->style;
    const YGDirection dir = ResolveDirection(n, parentDir);
    const float key[6] = {w, h, availW, availH, ownerW, ownerH};
    if (!perform)
        if (const YGMeasure* m = FindMeasure(n, key, dir)) return Size{m->width, m->height};

    const Edges e = ResolveEdges(n, dir, ownerW);
    const float pbW = e.PadBorderW(), pbH = e.PadBorderH();
    const float minW = Resolve(s.minWidth, ownerW), maxW = Resolve(s.maxWidth, ownerW);
    const float minH = Resolve(s.minHeight, ownerH), maxH = Resolve(s.maxHeight, ownerH);
    auto boundW = [&](float v) { return Defined(v) ? std::max(Clamp(v, minW, maxW), pbW) : v; };
    auto boundH = [&](float v) { return Defined(v) ? std::max(Clamp(v, minH, maxH), pbH) : v; };
    w = boundW(w);
    h = boundH(h);
    const bool ratio = Defined(s.aspectRatio) && s.aspectRatio > 0;
    if (ratio && Defined(w) && !Defined(h)) h = boundH(w / s.aspectRatio);
    if (ratio && Defined(h) && !Defined(w)) w = boundW(h * s.aspectRatio);

    const YGFlexDirection fd = s.flexDirection;
    const bool row = fd == YGFlexDirectionRow || fd == YGFlexDirectionRowReverse;
    const bool rtl = dir == YGDirectionRTL;
    const bool reversedMain = row ? (fd == YGFlexDirectionRowReverse) != rtl : fd == YGFlexDirectionColumnReverse;
    const bool wrap = s.flexWrap == YGWrapWrap || s.flexWrap == YGWrapWrapReverse;
    const bool reversedCross = (!row && rtl) != (s.flexWrap == YGWrapWrapReverse);
    const int mainStart = row ? (reversedMain ? kRight : kLeft) : (reversedMain ? kBottom : kTop);
    const int mainEnd = (mainStart + 2) % 4;
    const int crossStart = row ? (reversedCross ? kBottom : kTop) : (reversedCross ? kRight : kLeft);
    const int crossEnd = (crossStart + 2) % 4;

    auto inner = [](float size, float pb) { return Defined(size) ? std::max(size - pb, 0.0f) : NAN; };
    auto availInner = [&](float size, float avail, float max, float pb) {
        if (Defined(size)) return inner(size, pb);
        float a = Defined(avail) ? avail : NAN;
        if (Defined(max) && (!Defined(a) || max < a)) a = max;
        return inner(a, pb);
    };
    const float innerW0 = inner(w, pbW), innerH0 = inner(h, pbH);
    const float availInnerW = availInner(w, availW, maxW, pbW), availInnerH = availInner(h, availH, maxH, pbH);
    const float mainInner0 = row ? innerW0 : innerH0, crossInner0 = row ? innerH0 : innerW0;
    const float availMain = row ? availInnerW : availInnerH, availCross = row ? availInnerH : availInnerW;
    const float gapMain = GapOf(s, row ? YGGutterColumn : YGGutterRow);
    const float gapCross = GapOf(s, row ? YGGutterRow : YGGutterColumn);

    std::vector<Item> items;
    std::vector<YGNode*> absolute;
    for (YGNode* c : n->children) {
        if (c->style.display == YGDisplayNone) {
            if (perform) ZeroLayout(c);
        } else if (c->style.positionType == YGPositionTypeAbsolute) {
            absolute.push_back(c);
        } else {
            items.push_back(Item{});
            items.back().node = c;
        }
    }

    // Flex base sizes and hypothetical main sizes.
    for (Item& it : items) {
        YGNode* c = it.node;
        const YGStyle& cs = c->style;
        it.dir = ResolveDirection(c, dir);
        it.edges = ResolveEdges(c, it.dir, innerW0);
        float cw = Resolve(cs.width, innerW0), ch = Resolve(cs.height, innerH0);
        const bool cratio = Defined(cs.aspectRatio) && cs.aspectRatio > 0;
        if (cratio && Defined(cw) && !Defined(ch)) ch = cw / cs.aspectRatio;
        if (cratio && Defined(ch) && !Defined(cw)) cw = ch * cs.aspectRatio;
        const float cMinW = Resolve(cs.minWidth, innerW0), cMaxW = Resolve(cs.maxWidth, innerW0);
        const float cMinH = Resolve(cs.minHeight, innerH0), cMaxH = Resolve(cs.maxHeight, innerH0);
        it.minMain = row ? cMinW : cMinH;
        it.maxMain = row ? cMaxW : cMaxH;
        it.minCross = row ? cMinH : cMinW;
        it.maxCross = row ? cMaxH : cMaxW;
        it.padBorderMain = row ? it.edges.PadBorderW() : it.edges.PadBorderH();
        it.padBorderCross = row ? it.edges.PadBorderH() : it.edges.PadBorderW();
        it.styleMain = row ? cw : ch;
        it.styleCross = row ? ch : cw;
        it.marginMainLead = it.edges.margin[mainStart];
        it.marginMainTrail = it.edges.margin[mainEnd];
        it.marginCrossLead = it.edges.margin[crossStart];
        it.marginCrossTrail = it.edges.margin[crossEnd];
        it.grow = Grow(cs);
        it.shrink = Shrink(cs);
        it.stretch = AlignOf(n, c) == YGAlignStretch && !Defined(it.styleCross);

        float basis = Resolve(cs.flexBasis, mainInner0);
        if (!Defined(basis) && cs.flexBasis.unit != YGUnitPoint && cs.flexBasis.unit != YGUnitPercent &&
            Defined(cs.flex) && cs.flex > 0)
            basis = 0;
        if (!Defined(basis)) basis = it.styleMain;
        if (!Defined(basis)) {
            float crossExact = Defined(it.styleCross) ? it.BoundCross(it.styleCross) : NAN;
            if (!Defined(crossExact) && it.stretch && !wrap && Defined(crossInner0))
                crossExact = it.BoundCross(crossInner0 - it.MarginCross());
            const float crossAvail = Defined(availCross) ? std::max(availCross - it.MarginCross(), 0.0f) : NAN;
            const Size size = row ? LayoutNode(c, NAN, crossExact, NAN, crossAvail, innerW0, innerH0, dir, false)
                                  : LayoutNode(c, crossExact, NAN, crossAvail, NAN, innerW0, innerH0, dir, false);
            basis = row ? size.w : size.h;
        }
        it.basis = std::max(basis, it.padBorderMain);
        it.hypo = it.BoundMain(it.basis);
    }

    // Lines.
    std::vector<Line> lines;
    const float lineLimit = Defined(mainInner0) ? mainInner0 : availMain;
    float contentMain = 0;
    {
        Line line{0, 0, 0};
        float used = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const float outer = items[i].hypo + items[i].MarginMain();
            if (wrap && i > line.begin && Defined(lineLimit) && used + gapMain + outer > lineLimit + kEpsilon) {
                line.end = i;
                lines.push_back(line);
                contentMain = std::max(contentMain, used);
                line = Line{i, i, 0};
                used = 0;
            }
            used += (i > line.begin ? gapMain : 0.0f) + outer;
        }
        line.end = items.size();
        lines.push_back(line);
        contentMain = std::max(contentMain, used);
    }

    // The container's main size, then each line's flexible lengths in it.
    float mainInner = mainInner0;
    if (!Defined(mainInner)) {
        const float pbMain = row ? pbW : pbH;
        float size = contentMain + pbMain;
        const float availBorder = row ? availW : availH;
        if (Defined(availBorder) && size > availBorder) size = availBorder;
        size = row ? boundW(size) : boundH(size);
        mainInner = std::max(size - pbMain, 0.0f);
    }
    for (const Line& line : lines) ResolveFlexible(items, line, mainInner, gapMain);

    // Cross sizes of the items and the lines.
    float contentCross = 0;
    for (Line& line : lines) {
        for (size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            YGNode* c = it.node;
            const bool cratio = Defined(c->style.aspectRatio) && c->style.aspectRatio > 0;
            if (Defined(it.styleCross)) {
                it.cross = it.BoundCross(it.styleCross);
            } else if (cratio) {
                it.cross = it.BoundCross(row ? it.target / c->style.aspectRatio : it.target * c->style.aspectRatio);
                it.stretch = false;
            } else {
                const float crossAvail = Defined(availCross) ? std::max(availCross - it.MarginCross(), 0.0f) : NAN;
                const Size size = row ? LayoutNode(c, it.target, NAN, NAN, crossAvail, innerW0, innerH0, dir, false)
                                      : LayoutNode(c, NAN, it.target, crossAvail, NAN, innerW0, innerH0, dir, false);
                it.cross = it.BoundCross(row ? size.h : size.w);
            }
            line.cross = std::max(line.cross, it.cross + it.MarginCross());
        }
        contentCross += line.cross;
    }
    contentCross += lines.size() > 1 ? gapCross * float(lines.size() - 1) : 0.0f;
    float crossInner = crossInner0;
    if (!Defined(crossInner)) {
        const float pbCross = row ? pbH : pbW;
        float size = contentCross + pbCross;
        const float availBorder = row ? availH : availW;
        if (Defined(availBorder) && size > availBorder) size = availBorder;
        size = row ? boundH(size) : boundW(size);
        crossInner = std::max(size - pbCross, 0.0f);
    }
    if (!wrap) lines[0].cross = crossInner;

    const float mainSize = mainInner + (row ? pbW : pbH), crossSize = crossInner + (row ? pbH : pbW);
    w = row ? mainSize : crossSize;
    h = row ? crossSize : mainSize;
    if (!perform) {
        KeepMeasure(n, key, dir, Size{w, h});
        return Size{w, h};
    }

    YGLayout& out = n->layout;
    out.width = w;
    out.height = h;
    out.direction = dir;
    std::copy(e.margin, e.margin + 4, out.margin);
    std::copy(e.padding, e.padding + 4, out.padding);
    std::copy(e.border, e.border + 4, out.border);
    bool overflow = contentCross > crossInner + kEpsilon;

    // Lines across the cross axis (align-content).
    const float freeCross = crossInner - contentCross;
    float crossPos = 0, lineBetween = 0, lineExtra = 0;
    if (wrap && freeCross > 0) {
        const float count = float(lines.size());
        switch (s.alignContent) {
        case YGAlignCenter: crossPos = freeCross / 2; break;
        case YGAlignFlexEnd: crossPos = freeCross; break;
        case YGAlignStretch: lineExtra = freeCross / count; break;
        case YGAlignSpaceBetween: lineBetween = count > 1 ? freeCross / (count - 1) : 0.0f; break;
        case YGAlignSpaceAround: lineBetween = freeCross / count; crossPos = lineBetween / 2; break;
        case YGAlignSpaceEvenly: lineBetween = freeCross / (count + 1); crossPos = lineBetween; break;
        default: break;
        }
    } else if (wrap && freeCross < 0 && (s.alignContent == YGAlignCenter || s.alignContent == YGAlignFlexEnd)) {
        crossPos = s.alignContent == YGAlignCenter ? freeCross / 2 : freeCross;
    }

    for (const Line& line : lines) {
        const float lineCross = line.cross + lineExtra;
        const size_t count = line.end - line.begin;
        float used = count > 1 ? gapMain * float(count - 1) : 0.0f;
        for (size_t i = line.begin; i < line.end; ++i) used += items[i].target + items[i].MarginMain();
        const float free = mainInner - used;
        if (free < -kEpsilon) overflow = true;
        float pos = 0, between = 0;
        switch (s.justifyContent) {
        case YGJustifyCenter: pos = free / 2; break;
        case YGJustifyFlexEnd: pos = free; break;
        case YGJustifySpaceBetween: between = free > 0 && count > 1 ? free / float(count - 1) : 0.0f; break;
        case YGJustifySpaceAround:
            if (free > 0) between = free / float(count), pos = between / 2;
            break;
        case YGJustifySpaceEvenly:
            if (free > 0) between = free / float(count + 1), pos = between;
            break;
        default: break;
        }
        for (size_t i = line.begin; i < line.end; ++i) {
            Item& it = items[i];
            YGNode* c = it.node;
            const YGAlign align = AlignOf(n, c);
            if (it.stretch) it.cross = it.BoundCross(lineCross - it.MarginCross());
            const float outerCross = it.cross + it.MarginCross();
            const float offset = it.stretch ? 0.0f : Factor(align) * (lineCross - outerCross);
            const float logicalMain = e.PadBorder(mainStart) + pos + it.marginMainLead;
            const float logicalCross = e.PadBorder(crossStart) + crossPos + offset + it.marginCrossLead;
            const float physMain = reversedMain ? mainSize - logicalMain - it.target : logicalMain;
            const float physCross = reversedCross ? crossSize - logicalCross - it.cross : logicalCross;
            const float cw = row ? it.target : it.cross, ch = row ? it.cross : it.target;
            LayoutNode(c, cw, ch, NAN, NAN, innerW0, innerH0, dir, true);
            float x = row ? physMain : physCross, y = row ? physCross : physMain;
            if (c->style.positionType != YGPositionTypeStatic) {
                const float innerW = w - pbW, innerH = h - pbH;
                const float l = ResolveEdge(c->style.position, kLeft, it.dir, innerW);
                const float r = ResolveEdge(c->style.position, kRight, it.dir, innerW);
                const float t = ResolveEdge(c->style.position, kTop, it.dir, innerH);
                const float b = ResolveEdge(c->style.position, kBottom, it.dir, innerH);
                x += Defined(l) ? l : Defined(r) ? -r : 0.0f;
                y += Defined(t) ? t : Defined(b) ? -b : 0.0f;
            }
            c->layout.left = x;
            c->layout.top = y;
            pos += it.target + it.MarginMain() + between + gapMain;
        }
        crossPos += lineCross + lineBetween + gapCross;
    }

    // Absolutely positioned children: against the padding box, by their edges, else where the
    // container's alignment would put a sole item.
    const float boxW = std::max(w - e.border[kLeft] - e.border[kRight], 0.0f);
    const float boxH = std::max(h - e.border[kTop] - e.border[kBottom], 0.0f);
    for (YGNode* c : absolute) {
        const YGStyle& cs = c->style;
        const YGDirection cdir = ResolveDirection(c, dir);
        const Edges ce = ResolveEdges(c, cdir, boxW);
        const float l = ResolveEdge(cs.position, kLeft, cdir, boxW), r = ResolveEdge(cs.position, kRight, cdir, boxW);
        const float t = ResolveEdge(cs.position, kTop, cdir, boxH), b = ResolveEdge(cs.position, kBottom, cdir, boxH);
        float cw = Resolve(cs.width, boxW), ch = Resolve(cs.height, boxH);
        if (!Defined(cw) && Defined(l) && Defined(r)) cw = std::max(boxW - l - r - ce.MarginW(), 0.0f);
        if (!Defined(ch) && Defined(t) && Defined(b)) ch = std::max(boxH - t - b - ce.MarginH(), 0.0f);
        if (!Defined(cw) || !Defined(ch)) {
            const Size size = LayoutNode(c, cw, ch, NAN, NAN, boxW, boxH, dir, false);
            cw = size.w;
            ch = size.h;
        } else {
            cw = std::max(Clamp(cw, Resolve(cs.minWidth, boxW), Resolve(cs.maxWidth, boxW)), ce.PadBorderW());
            ch = std::max(Clamp(ch, Resolve(cs.minHeight, boxH), Resolve(cs.maxHeight, boxH)), ce.PadBorderH());
        }
        LayoutNode(c, cw, ch, NAN, NAN, boxW, boxH, dir, true);
        cw = c->layout.width;
        ch = c->layout.height;
        // The static position along each axis.
        const float mainOuter = (row ? cw + ce.MarginW() : ch + ce.MarginH());
        const float crossOuter = (row ? ch + ce.MarginH() : cw + ce.MarginW());
        const float logicalMain =
            e.PadBorder(mainStart) + Factor(s.justifyContent) * (mainInner - mainOuter) + ce.margin[mainStart];
        const float logicalCross =
            e.PadBorder(crossStart) + Factor(AlignOf(n, c)) * (crossInner - crossOuter) + ce.margin[crossStart];
        const float mainLen = row ? cw : ch, crossLen = row ? ch : cw;
        const float staticMain = reversedMain ? mainSize - logicalMain - mainLen : logicalMain;
        const float staticCross = reversedCross ? crossSize - logicalCross - crossLen : logicalCross;
        float x = row ? staticMain : staticCross, y = row ? staticCross : staticMain;
        if (Defined(l)) x = e.border[kLeft] + l + ce.margin[kLeft];
        else if (Defined(r)) x = w - e.border[kRight] - r - ce.margin[kRight] - cw;
        if (Defined(t)) y = e.border[kTop] + t + ce.margin[kTop];
        else if (Defined(b)) y = h - e.border[kBottom] - b - ce.margin[kBottom] - ch;
        c->layout.left = x;
        c->layout.top = y;
    }
    out.hadOverflow = overflow;
    return Size{w, h};
}

// Whole points: each edge is rounded where it lies in the root's space, so neighbours still meet.
void RoundLayout(YGNode* n, double parentLeft, double parentTop) {
    const double left = parentLeft + n->layout.left, top = parentTop + n->layout.top;
    for (YGNode* c : n->children) RoundLayout(c, left, top);
    n->layout.width = float(std::round(left + n->layout.width) - std::round(left));
    n->layout.height = float(std::round(top + n->layout.height) - std::round(top));
    n->layout.left = float(std::round(left) - std::round(parentLeft));
    n->layout.top = float(std::round(top) - std::round(parentTop));
}

}  // namespace
}  // namespace flexlayout

void YGNodeCalculateLayout(YGNodeRef node, float width, float height, YGDirection direction) {
    using namespace flexlayout;
    ++g_generation;
    const YGDirection dir = direction == YGDirectionRTL ? YGDirectionRTL : YGDirectionLTR;
    if (node->style.display == YGDisplayNone) {
        ZeroLayout(node);
        return;
    }
    // The root takes its styled size, else the whole of the given size.
    float w = Resolve(node->style.width, width), h = Resolve(node->style.height, height);
    if (!Defined(w) && !Defined(Resolve(node->style.maxWidth, width))) w = width;
    if (!Defined(h) && !Defined(Resolve(node->style.maxHeight, height))) h = height;
    LayoutNode(node, w, h, width, height, width, height, dir, true);
    const Edges e = ResolveEdges(node, node->layout.direction, width);
    node->layout.left = e.margin[kLeft];
    node->layout.top = e.margin[kTop];
    RoundLayout(node, 0, 0);
}
