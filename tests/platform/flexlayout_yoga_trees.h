/*
 * Turns a one-line text form of a flexbox tree into engine nodes, lays it out and prints the
 * resulting boxes as text that can be compared within a tolerance. The Tree constructor reads
 * sizes, style edits and nodes in one left-to-right pass that moves a shared position; LayOut then
 * replays the sizes with their edits, and Results reads the boxes back from the engine, so it must
 * come after LayOut. Measured leaves point at a Content the Tree owns, which MeasureContent
 * reaches through the node's context while the engine lays out. SameLayout needs no tree, just two
 * result strings.
 */
#pragma once
// The trees of tools/flexlayout/yoga_fixture.mjs built through the engine's calls, and their
// layouts written as that script writes Yoga's, so the two can be compared number by number.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/flexlayout/flex_layout.h"

namespace flextrees {

// A leaf's content: n words ww wide in lines lh high ("t"), or a box of a fixed size ("x").
struct Content {
    bool text = false;
    // For text: word width, word count, line height. For a box: width and height, with c unused.
    double a = 0, b = 0, c = 0;
};

inline YGSize MeasureContent(YGNodeRef node, float width, YGMeasureMode wm, float height, YGMeasureMode hm) {
    const Content& m = *static_cast<const Content*>(YGNodeGetContext(node));
    double w, h;
    if (!m.text) {
        w = wm == YGMeasureModeExactly ? width : wm == YGMeasureModeAtMost ? std::fmin(m.a, width) : m.a;
        h = hm == YGMeasureModeExactly ? height : hm == YGMeasureModeAtMost ? std::fmin(m.b, height) : m.b;
        return {float(w), float(h)};
    }
    const double ww = m.a, n = m.b, lh = m.c;
    double perLine = n;
    // At least one word goes on a line, which also keeps the division below away from 0. A word 10
    // wide offered at most 5 therefore still reports a width of 10.
    if (wm != YGMeasureModeUndefined) perLine = std::fmax(1.0, std::fmin(n, std::floor(double(width) / ww)));
    const double lines = std::ceil(n / perLine);
    // At most a width gives the width of the full lines, not the width offered; an exact width is
    // returned as it came.
    w = wm == YGMeasureModeExactly ? double(width) : perLine * ww;
    h = lines * lh;
    if (hm == YGMeasureModeExactly) h = height;
    else if (hm == YGMeasureModeAtMost) h = std::fmin(h, double(height));
    return {float(w), float(h)};
}

// One tree: the size and direction it is laid out with, and its nodes.
class Tree {
public:
    // "width height direction (props child ...)", with sizes to lay out at first before it as
    // "width height direction > " and style changes between them as "!path:props "; throws on text
    // it cannot read.
    explicit Tree(const std::string& line) {
        size_t pos = 0;
        // Sizes and edits may alternate until the '(' that opens the root node.
        while (pos < line.size() && line[pos] != '(') {
            if (line[pos] == '!') {
                const std::string edit = Word(line, pos);
                const size_t colon = edit.find(':');
                if (colon == std::string::npos) throw std::runtime_error("bad edit: " + edit);
                // The edit belongs to the next size read, whose index is the present count. The
                // path ends at the first colon, so later colons, as in "ms=t:10:5:12", stay in the
                // props.
                edits_.push_back({sizes_.size(), edit.substr(1, colon - 1), edit.substr(colon + 1)});
                continue;
            }
            Size s;
            s.width = Number(Word(line, pos));
            s.height = Number(Word(line, pos));
            s.direction = YGDirection(std::atoi(Word(line, pos).c_str()));
            sizes_.push_back(s);
            // Word has already eaten the space after the direction, so a '>' between sizes stands
            // right at pos.
            if (line.compare(pos, 2, "> ") == 0) pos += 2;
        }
        // Also what lets LastWidth, LastHeight and LastDirection call back() unchecked.
        if (sizes_.empty()) throw std::runtime_error("no size: " + line);
        root_ = Parse(line, pos);
        if (pos != line.size()) throw std::runtime_error("text after the tree: " + line.substr(pos));
    }
    // Frees the nodes while contents_ still exists, since members are destroyed after this body
    // has run.
    ~Tree() { YGNodeFreeRecursive(root_); }
    // A copy would hold the same root_ and free the nodes a second time.
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    YGNodeRef Root() const { return root_; }
    float LastWidth() const { return sizes_.back().width; }
    float LastHeight() const { return sizes_.back().height; }
    YGDirection LastDirection() const { return sizes_.back().direction; }
    // Lays the tree out at each of its sizes in turn, changing styles between them as a game does
    // between frames; the last one stands.
    void LayOut() {
        size_t next = 0;
        for (size_t i = 0; i < sizes_.size(); ++i) {
            // Edits were stored in reading order, so their indexes never fall and one cursor is
            // enough. Edits placed before the first size are applied before the first layout.
            for (; next < edits_.size() && edits_[next].before == i; ++next) Edit(edits_[next]);
            YGNodeCalculateLayout(root_, sizes_[i].width, sizes_[i].height, sizes_[i].direction);
        }
    }

    // Every node in pre-order as "left top width height right bottom", then "|" and the margins,
    // paddings and borders when any is not 0; nodes separated by ";".
    std::string Results() const {
        std::string out;
        Write(root_, out);
        return out;
    }

private:
    // Returns the text up to the next space and leaves pos just past that space. The space is
    // required, so an edit's props cannot contain one.
    static std::string Word(const std::string& s, size_t& pos) {
        const size_t end = s.find(' ', pos);
        if (end == std::string::npos) throw std::runtime_error("short tree line: " + s);
        std::string w = s.substr(pos, end - pos);
        pos = end + 1;
        return w;
    }
    // "u" is an undefined size, which the engine takes as NAN.
    static float Number(const std::string& w) { return w == "u" ? NAN : std::strtof(w.c_str(), nullptr); }

    struct Change {
        size_t before;  // the index of the size laid out after it
        std::string path, props;
    };
    // The path gives child indexes from the root, split by dots: "1.0" is the first child of the
    // root's second child, and "-" is the root itself.
    void Edit(const Change& c) {
        YGNodeRef n = root_;
        for (size_t p = 0; c.path != "-" && p < c.path.size();) {
            // atoi stops at the dot, so the rest of the path needs no cutting off.
            n = YGNodeGetChild(n, uint32_t(std::atoi(c.path.c_str() + p)));
            const size_t dot = c.path.find('.', p);
            p = dot == std::string::npos ? c.path.size() : dot + 1;
        }
        ApplyAll(n, c.props, 0, c.props.size());
    }
    // The comma-separated props of s between pos and end; "dirty" marks a measured leaf dirty.
    void ApplyAll(YGNodeRef node, const std::string& s, size_t pos, size_t end) {
        for (size_t p = pos; p < end;) {
            size_t comma = s.find(',', p);
            // When s is a whole tree line, the comma found may belong to a later node; end cuts it
            // back to this node's props.
            if (comma == std::string::npos || comma > end) comma = end;
            const std::string prop = s.substr(p, comma - p);
            const size_t eq = prop.find('=');
            if (prop == "dirty") YGNodeMarkDirty(node);
            else if (eq == std::string::npos) throw std::runtime_error("bad property: " + prop);
            else Apply(node, prop.substr(0, eq), prop.substr(eq + 1));
            p = comma + 1;
        }
    }

    // Expects pos at '(' and leaves it just past the matching ')'. In "(w=10 (g=1))" the outer
    // call applies w=10, skips the space and calls itself for "(g=1)", then reads its own ')'.
    YGNodeRef Parse(const std::string& s, size_t& pos) {
        if (pos >= s.size() || s[pos] != '(') throw std::runtime_error("'(' expected: " + s.substr(pos));
        ++pos;
        YGNodeRef node = YGNodeNew();
        size_t end = pos;
        while (end < s.size() && s[end] != ' ' && s[end] != ')' && s[end] != '(') ++end;
        // With no props, as in "()", pos equals end and nothing is applied.
        ApplyAll(node, s, pos, end);
        pos = end;
        for (uint32_t i = 0;; ++i) {
            while (pos < s.size() && s[pos] == ' ') ++pos;
            if (pos >= s.size()) throw std::runtime_error("unclosed node");
            if (s[pos] == ')') {
                ++pos;
                return node;
            }
            // The child comes back with its own subtree already built; i counts up from 0, so
            // children keep the order of the text.
            YGNodeInsertChild(node, Parse(s, pos), i);
        }
    }

    struct Length {
        float value;
        YGUnit unit;
    };
    // "a" is auto, "50%" is 50 percent because strtof stops at the sign, and a plain "50" is
    // points. The text must not be empty, as its last character is read.
    static Length ValueOf(const std::string& t) {
        if (t == "a") return {NAN, YGUnitAuto};
        const float v = std::strtof(t.c_str(), nullptr);
        return {v, t.back() == '%' ? YGUnitPercent : YGUnitPoint};
    }
    // Calls exactly one of the three setters, chosen by the unit of the value.
    template <typename Pt, typename Pct, typename Au>
    static void Set(const std::string& t, Pt pt, Pct pct, Au au) {
        const Length v = ValueOf(t);
        if (v.unit == YGUnitAuto) au();
        else if (v.unit == YGUnitPercent) pct(v.value);
        else pt(v.value);
    }

    // The order of the tests matters: "mw", "mh", "ms" and "pt" have to be matched before the
    // branch that takes a first letter and an edge number, or "mw" would be read as a margin.
    void Apply(YGNodeRef n, const std::string& key, const std::string& text) {
        const float num = std::strtof(text.c_str(), nullptr);
        // Enum styles are written as their numbers and cast without a range check.
        const int e = int(num);
        // Given as the auto setter for lengths that have none, so "a" there throws instead of
        // being dropped.
        const auto noAuto = [&] { throw std::runtime_error(key + " takes no auto"); };
        if (key == "fd") YGNodeStyleSetFlexDirection(n, YGFlexDirection(e));
        else if (key == "jc") YGNodeStyleSetJustifyContent(n, YGJustify(e));
        else if (key == "ac") YGNodeStyleSetAlignContent(n, YGAlign(e));
        else if (key == "ai") YGNodeStyleSetAlignItems(n, YGAlign(e));
        else if (key == "as") YGNodeStyleSetAlignSelf(n, YGAlign(e));
        else if (key == "pt") YGNodeStyleSetPositionType(n, YGPositionType(e));
        else if (key == "fw") YGNodeStyleSetFlexWrap(n, YGWrap(e));
        else if (key == "ov") YGNodeStyleSetOverflow(n, YGOverflow(e));
        else if (key == "ds") YGNodeStyleSetDisplay(n, YGDisplay(e));
        else if (key == "dr") YGNodeStyleSetDirection(n, YGDirection(e));
        else if (key == "f") YGNodeStyleSetFlex(n, num);
        else if (key == "g") YGNodeStyleSetFlexGrow(n, num);
        else if (key == "s") YGNodeStyleSetFlexShrink(n, num);
        else if (key == "ar") YGNodeStyleSetAspectRatio(n, num);
        else if (key == "gc") YGNodeStyleSetGap(n, YGGutterColumn, num);
        else if (key == "gr") YGNodeStyleSetGap(n, YGGutterRow, num);
        else if (key == "ga") YGNodeStyleSetGap(n, YGGutterAll, num);
        else if (key == "fb")
            Set(text, [&](float v) { YGNodeStyleSetFlexBasis(n, v); }, [&](float v) { YGNodeStyleSetFlexBasisPercent(n, v); },
                [&] { YGNodeStyleSetFlexBasisAuto(n); });
        else if (key == "w")
            Set(text, [&](float v) { YGNodeStyleSetWidth(n, v); }, [&](float v) { YGNodeStyleSetWidthPercent(n, v); },
                [&] { YGNodeStyleSetWidthAuto(n); });
        else if (key == "h")
            Set(text, [&](float v) { YGNodeStyleSetHeight(n, v); }, [&](float v) { YGNodeStyleSetHeightPercent(n, v); },
                [&] { YGNodeStyleSetHeightAuto(n); });
        else if (key == "mw")
            Set(text, [&](float v) { YGNodeStyleSetMinWidth(n, v); }, [&](float v) { YGNodeStyleSetMinWidthPercent(n, v); }, noAuto);
        else if (key == "Mw")
            Set(text, [&](float v) { YGNodeStyleSetMaxWidth(n, v); }, [&](float v) { YGNodeStyleSetMaxWidthPercent(n, v); }, noAuto);
        else if (key == "mh")
            Set(text, [&](float v) { YGNodeStyleSetMinHeight(n, v); }, [&](float v) { YGNodeStyleSetMinHeightPercent(n, v); }, noAuto);
        else if (key == "Mh")
            Set(text, [&](float v) { YGNodeStyleSetMaxHeight(n, v); }, [&](float v) { YGNodeStyleSetMaxHeightPercent(n, v); }, noAuto);
        else if (key == "ms") SetContent(n, text);
        else if (key.size() >= 2 && (key[0] == 'm' || key[0] == 'p' || key[0] == 'i' || key[0] == 'b')) {
            // The rest of the key is the edge's number: "m0=10" sets the left margin to 10, and
            // "p3=5%" the bottom padding to 5 percent.
            const YGEdge edge = YGEdge(std::atoi(key.c_str() + 1));
            if (key[0] == 'm')
                Set(text, [&](float v) { YGNodeStyleSetMargin(n, edge, v); }, [&](float v) { YGNodeStyleSetMarginPercent(n, edge, v); },
                    [&] { YGNodeStyleSetMarginAuto(n, edge); });
            else if (key[0] == 'p')
                Set(text, [&](float v) { YGNodeStyleSetPadding(n, edge, v); },
                    [&](float v) { YGNodeStyleSetPaddingPercent(n, edge, v); }, noAuto);
            else if (key[0] == 'i')
                Set(text, [&](float v) { YGNodeStyleSetPosition(n, edge, v); },
                    [&](float v) { YGNodeStyleSetPositionPercent(n, edge, v); }, noAuto);
            else YGNodeStyleSetBorder(n, edge, num);
        } else {
            throw std::runtime_error("unknown property " + key);
        }
    }

    // "t:10:5:12" fills a, b and c with 10, 5 and 12; "x:40:20" leaves c at 0.
    void SetContent(YGNodeRef n, const std::string& spec) {
        auto content = std::make_unique<Content>();
        content->text = spec[0] == 't';
        double* fields[3] = {&content->a, &content->b, &content->c};
        size_t p = spec.find(':');
        for (int i = 0; i < 3 && p != std::string::npos; ++i) {
            *fields[i] = std::strtod(spec.c_str() + p + 1, nullptr);
            p = spec.find(':', p + 1);
        }
        // The node gets a plain pointer. It stays good when the unique_ptr moves into contents_
        // and when that vector grows, because the Content itself does not move.
        YGNodeSetContext(n, content.get());
        YGNodeSetMeasureFunc(n, MeasureContent);
        contents_.push_back(std::move(content));
    }

    static void Format(float v, std::string& out) {
        char buf[32];
        if (std::isnan(v)) {
            out += "nan";
            return;
        }
        // Printed with %.9g, which keeps the text short; below this limit a value has at most 15
        // digits before the point and fits buf with %.4f.
        if (std::fabs(v) >= 1e15f) {  // infinite and the float limits
            std::snprintf(buf, sizeof buf, "%.9g", double(v));
            out += buf;
            return;
        }
        // Four decimals, then trailing zeros go: 33.33334 gives "33.3333" and 0.5 gives "0.5".
        double r = std::round(double(v) * 10000.0) / 10000.0;
        // A tiny negative such as -0.00001 rounds to -0, which would print with its sign.
        if (r == 0) r = 0;  // no "-0"
        std::snprintf(buf, sizeof buf, "%.4f", r);
        std::string s = buf;
        // The point stops the trimming, so whole numbers keep their zeros: "100.0000" becomes
        // "100." and then "100".
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        out += s;
    }

    static void Write(YGNodeRef n, std::string& out) {
        const float box[6] = {YGNodeLayoutGetLeft(n),  YGNodeLayoutGetTop(n),   YGNodeLayoutGetWidth(n),
                              YGNodeLayoutGetHeight(n), YGNodeLayoutGetRight(n), YGNodeLayoutGetBottom(n)};
        for (int i = 0; i < 6; ++i) {
            if (i) out += ' ';
            Format(box[i], out);
        }
        // Four margins, four paddings, four borders, each as left, top, right, bottom.
        float edges[12];
        bool any = false;
        for (int e = 0; e < 4; ++e) {
            edges[e] = YGNodeLayoutGetMargin(n, YGEdge(e));
            edges[4 + e] = YGNodeLayoutGetPadding(n, YGEdge(e));
            edges[8 + e] = YGNodeLayoutGetBorder(n, YGEdge(e));
        }
        // NaN is unequal to 0, so a NaN edge is written too.
        for (float v : edges) any = any || v != 0;
        if (any) {
            out += '|';
            for (int i = 0; i < 12; ++i) {
                if (i) out += ' ';
                Format(edges[i], out);
            }
        }
        for (uint32_t i = 0; i < YGNodeGetChildCount(n); ++i) {
            out += ';';
            Write(YGNodeGetChild(n, i), out);
        }
    }

    struct Size {
        float width, height;
        YGDirection direction;
    };
    std::vector<Size> sizes_;
    std::vector<Change> edits_;
    YGNodeRef root_ = nullptr;
    // Keeps each Content at a fixed address for as long as the nodes point at it; a replaced one
    // stays here until the Tree goes.
    std::vector<std::unique_ptr<Content>> contents_;
};

// The numbers of a layout line, nodes and edges flattened; "nan" reads as NaN.
inline std::vector<float> Numbers(const std::string& line) {
    std::vector<float> out;
    const char* p = line.c_str();
    while (*p) {
        if (*p == ' ' || *p == '|' || *p == ';') {
            ++p;
            continue;
        }
        char* end = nullptr;
        out.push_back(std::strtof(p, &end));
        // strtof read nothing, so p would not advance and the loop would never end.
        if (end == p) throw std::runtime_error("bad number in " + line);
        p = end;
    }
    return out;
}

// Layout lines that agree node for node, every number within tolerance.
inline bool SameLayout(const std::string& a, const std::string& b, float tolerance = 0.01f) {
    // Edges are written only when not all 0: compare per node with missing edges as zeros.
    size_t pa = 0, pb = 0;
    // One pass compares one node from each line.
    for (;;) {
        const size_t ea = a.find(';', pa), eb = b.find(';', pb);
        std::vector<float> na = Numbers(a.substr(pa, ea == std::string::npos ? std::string::npos : ea - pa));
        std::vector<float> nb = Numbers(b.substr(pb, eb == std::string::npos ? std::string::npos : eb - pb));
        // 6 box numbers and 12 edges make 18. "0 0 100 20 0 0" thus equals the same box followed
        // by "|" and twelve zeros.
        na.resize(18, 0.0f);
        nb.resize(18, 0.0f);
        for (size_t i = 0; i < 18; ++i) {
            // Equality is tested first because the difference of two equal infinities is NaN,
            // which no tolerance accepts.
            const bool same = na[i] == nb[i] || (std::isnan(na[i]) && std::isnan(nb[i]));
            // Written as "not within" so that NaN against a number, where the comparison is false,
            // counts as a difference.
            if (!same && !(std::fabs(na[i] - nb[i]) <= tolerance)) return false;
        }
        // One line has run out of nodes before the other, so the trees differ in size.
        if ((ea == std::string::npos) != (eb == std::string::npos)) return false;
        if (ea == std::string::npos) return true;
        pa = ea + 1;
        pb = eb + 1;
    }
}

}  // namespace flextrees
