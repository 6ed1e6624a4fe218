// The flex panel built-ins as game code calls them: registered with the layer built-ins, called by
// name through the call gate.
#include <cmath>
#include <string>

#include "runner/core/gc.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/ref_types.h"
#include "runner/core/struct_members.h"
#include "runner/core/variable_names.h"
#include "runner/core/weak_ref.h"
#include "runner/layers/flexpanel/flexpanel_nodes.h"
#include "runner/shell/asset_chunk_readers.h"
#include "tests/layers/layer_builtins_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace layertest;

// Calls the flex panel built-ins by name, the way a game would, and checks trees, styles, layout
// results, error texts and node lifetime. Nodes are passed around as references, so the helpers
// turn a call's result back into an argument for the next call. Trees mostly start from a JSON
// description; styles are then read through getters or through the struct the node writes back.
// Layout values are read after flexpanel_calculate_layout has run on the root, and they change
// only when it runs again.
struct FlexPanels : LayerBuiltins {
    void SetUp() override { Start(); }
    void TearDown() override {
        // The nodes go before the base fixture's teardown because a node can hold a game struct,
        // as the attached-data test shows.
        FlexPanel_Reset();
        LayerBuiltins::TearDown();
    }
    // Built by hand because the layout and delete calls are tested with a flag of boolean kind,
    // not a plain number.
    static RValue Bool(bool b) {
        RValue v{};
        v.real = b ? 1 : 0;
        v.kind = KIND_BOOL;
        return v;
    }
    // Rebuilds a reference from the index in a call's result, so it can be passed on as an
    // argument. It does not check that the call returned a node; tests that doubt it ask IsRef
    // first.
    static RValue Node(const Called& c) { return Ref(kRefTypeFlexPanel, c.RefIndex()); }
    // A description struct parsed from JSON text (so the struct path, not the text path, is taken).
    static RValue Description(const char* json) {
        RValue v{};
        EXPECT_TRUE(Json_ParseToRValue(&v, json)) << json;
        return v;
    }
    // Expects creation without any error, so tests of faulty descriptions use Call directly and
    // inspect the error themselves.
    RValue Create(const char* json) {
        const Called c = Call("flexpanel_create_node", {Description(json)});
        EXPECT_EQ(c.error, "") << json;
        EXPECT_TRUE(c.IsRef(kRefTypeFlexPanel));
        return Node(c);
    }
    // Called without a description, the built-in makes a node with the default style and no
    // children.
    RValue Create() { return Node(Call("flexpanel_create_node")); }
    // A member of a struct result ("<none>" when missing); numbers as their shortest text.
    static std::string Member(const Called& c, const char* key) {
        // The failure cases return marker texts instead of stopping, so a comparison with the
        // expected value fails and shows what was there.
        if (c.Kind() != KIND_OBJECT) return "<not a struct>";
        const RValue* m = Struct_GetMember(c.value.get()->obj, key);
        if (!m || RValue_Kind(m) == KIND_UNSET) return "<none>";
        // Strings come back in quotes, which keeps the text "50%" or "30" apart from a number: a
        // minWidth in points reads 30, a percentage reads "50%" with its quotes.
        if (RValue_Kind(m) == KIND_STRING) return "\"" + std::string(RValueString_Text(m->str)) + "\"";
        char text[32];
        // The format drops trailing zeros and writes a not-a-number as nan, which the expected
        // texts such as "100 1" and "nan 3" rely on.
        std::snprintf(text, sizeof text, "%g", m->real);
        return text;
    }
    static std::string Json(const Called& c) {
        json_object* json = Json_FromRValue("", c.value.get());
        // The returned characters belong to the JSON object, so they are copied into a std::string
        // before the object is released on the next line.
        std::string out = json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN);
        json_object_put(json);
        return out;
    }
    // The value struct a value getter gives, as "value unit".
    std::string Value(const char* getter, std::vector<RValue> args) {
        // Joins both members so one comparison covers them. Unit 1 is points, 2 is percent and 3
        // is auto: "50%" reads as "50 2", 100 as "100 1", and auto as "nan 3" because it carries
        // no number.
        const Called c = Call(getter, std::move(args));
        return Member(c, "value") + " " + Member(c, "unit");
    }
};

TEST_F(FlexPanels, ADescriptionStructMakesATreeWhoseNodesAreFoundByNameIndexAndNameId) {
    const RValue n = Create(R"({"width": "50%", "height": 100, "nodes": [{"flexGrow": 1}, {"name": "b"}]})");
    EXPECT_EQ(Real("flexpanel_node_get_num_children", {n}), 2);
    const Called byName = Call("flexpanel_node_get_child", {n, S("b")});
    const Called byIndex = Call("flexpanel_node_get_child", {n, N(1)});
    // Stops here if the lookup failed, since the steps below use this node as an argument.
    ASSERT_TRUE(byName.IsRef(kRefTypeFlexPanel));
    EXPECT_EQ(byName.RefIndex(), byIndex.RefIndex());
    EXPECT_EQ(Call("flexpanel_node_get_name", {Node(byName)}).Text(), "b");
    EXPECT_EQ(Call("flexpanel_node_get_name", {n}).Kind(), uint32_t(KIND_UNDEFINED));
    // The index of a reference sits in the low 32 bits of i64; the mask removes the rest so it can
    // be compared with RefIndex.
    EXPECT_EQ(Call("flexpanel_node_get_parent", {Node(byName)}).RefIndex(), n.i64 & 0xFFFFFFFF);
    EXPECT_EQ(Call("flexpanel_node_get_parent", {n}).Kind(), uint32_t(KIND_UNDEFINED));
    // An index past the end and an unknown name both give undefined; neither is treated as an
    // error.
    EXPECT_EQ(Call("flexpanel_node_get_child", {n, N(5)}).Kind(), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Call("flexpanel_node_get_child", {n, S("nobody")}).Kind(), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Value("flexpanel_node_style_get_width", {n}), "50 2");
    EXPECT_EQ(Value("flexpanel_node_style_get_height", {n}), "100 1");
    const Called first = Call("flexpanel_node_get_child", {n, N(0)});
    EXPECT_EQ(Real("flexpanel_node_style_get_flex_grow", {Node(first)}), 1);
    // By name id: 0 finds the first node without a name (the root here); once the root is named,
    // its first child. A name id finds the node of that name.
    EXPECT_EQ(Call("flexpanel_node_get_child_hash", {n, N(0)}).RefIndex(), n.i64 & 0xFFFFFFFF);
    // The numeric name is stored as text, which is why it reads back as "7". From now on the root
    // no longer counts as unnamed.
    Call("flexpanel_node_set_name", {n, N(7)});
    EXPECT_EQ(Call("flexpanel_node_get_name", {n}).Text(), "7");
    EXPECT_EQ(Call("flexpanel_node_get_child_hash", {n, N(0)}).RefIndex(), first.RefIndex());
    // Looking the name up in the variable name table gives the id that the node's name was filed
    // under, so the search finds the same node as by text.
    EXPECT_EQ(Call("flexpanel_node_get_child_hash", {n, N(Variable_FindOrAddName("b"))}).RefIndex(), byName.RefIndex());
    EXPECT_EQ(Call("flexpanel_node_get_child_hash", {n, S("b")}).RefIndex(), byName.RefIndex());
}

TEST_F(FlexPanels, ValueTextsAndEnumTextsSetTheStyle) {
    // Each row is one description with a single member, the getter that reads it, and the expected
    // value and unit. Text that starts with no number becomes 0 points, and "auto" is understood
    // only for the members that support it.
    struct Case {
        const char* description;
        const char* getter;
        double edge;  // -1: a getter without an edge
        const char* expected;
    } cases[] = {
        {R"({"width": "100px"})", "flexpanel_node_style_get_width", -1, "100 1"},
        {R"({"width": "abc"})", "flexpanel_node_style_get_width", -1, "0 1"},
        {R"({"width": "auto"})", "flexpanel_node_style_get_width", -1, "nan 3"},
        {R"({"height": "automatic"})", "flexpanel_node_style_get_height", -1, "nan 3"},
        {R"({"height": "autumn"})", "flexpanel_node_style_get_height", -1, "0 1"},  // "autu" is not "auto"
        {R"({"flexBasis": "25%"})", "flexpanel_node_style_get_flex_basis", -1, "25 2"},
        {R"({"maxWidth": "auto"})", "flexpanel_node_style_get_max_width", -1, "0 1"},
        {R"({"marginLeft": "auto"})", "flexpanel_node_style_get_margin", 0, "0 1"},  // margins have no auto
        {R"({"paddingLeft": "auto"})", "flexpanel_node_style_get_padding", 0, "0 1"},  // paddings have no auto
        {R"({"left": "auto"})", "flexpanel_node_style_get_position", 0, "0 1"},
        {R"({"marginInline": "10%"})", "flexpanel_node_style_get_margin", 2, "10 2"},
        {R"({"paddingVertical": 4})", "flexpanel_node_style_get_padding", 7, "4 1"},
        {R"({"end": "-3.5"})", "flexpanel_node_style_get_position", 5, "-3.5 1"},
    };
    for (const Case& c : cases) {
        // A new node per row keeps one description's style from showing up in the next row's
        // result.
        const RValue n = Create(c.description);
        std::vector<RValue> args{n};
        // Getters for margin, padding and position need the edge as a second argument; the others
        // take the node alone.
        if (c.edge >= 0) args.push_back(N(c.edge));
        EXPECT_EQ(Value(c.getter, args), c.expected) << c.description;
    }
    const RValue n = Create(R"({"flexDirection": "row", "alignItems": "initial", "alignSelf": "Center",
        "flexWrap": "initial", "position": "absolute", "rowGap": 3, "gapRow": 4, "borderWidth": 2, "display": "none"})");
    EXPECT_EQ(Real("flexpanel_node_style_get_flex_direction", {n}), 2);
    // "initial" gives 4, the same value that an alignItems text nobody knows leaves in place
    // further down.
    EXPECT_EQ(Real("flexpanel_node_style_get_align_items", {n}), 4);
    // "Center" with a capital letter matches nothing, so alignSelf keeps its default of 0.
    EXPECT_EQ(Real("flexpanel_node_style_get_align_self", {n}), 0);  // texts are exact: case counts
    EXPECT_EQ(Real("flexpanel_node_style_get_flex_wrap", {n}), 0);
    EXPECT_EQ(Real("flexpanel_node_style_get_position_type", {n}), 2);
    EXPECT_EQ(Real("flexpanel_node_style_get_gap", {n, N(1)}), 4);  // the member visited last wins
    // Edge 8 stands for all edges, which is where a plain borderWidth is stored.
    EXPECT_EQ(Real("flexpanel_node_style_get_border", {n, N(8)}), 2);
    EXPECT_EQ(Real("flexpanel_node_style_get_display", {n}), 1);
    const RValue b = Create(R"({"alignItems": "baseline", "alignSelf": "baseline"})");  // baseline has no text
    EXPECT_EQ(Real("flexpanel_node_style_get_align_items", {b}), 4);
    EXPECT_EQ(Real("flexpanel_node_style_get_align_self", {b}), 0);
}

TEST_F(FlexPanels, UnknownValuesAreSaidOnTheConsoleAndTheRestApplies) {
    // Called directly because both the console text and the error are needed. The description
    // mixes four values that cannot be used with one that can, to show that reading goes on after
    // each of them.
    const Called c = Call("flexpanel_create_node",
                          {Description(R"({"alignItems": "baseline", "flexDirection": 2, "marginTop": "auto",
                                           "width": "wide", "height": 30})")});
    EXPECT_EQ(c.error, "");  // only unknown keys fail a description
    for (const char* line : {"unknown flexpanel style value baseline for key alignItems\n",
                             "unknown flexpanel style value 2 for key flexDirection\n",
                             "unknown flexpanel style value auto for key marginTop\n",
                             "unknown flexpanel style value wide for key width\n"})
        EXPECT_NE(c.console.find(line), std::string::npos) << line << c.console;
    const RValue n = Node(c);
    EXPECT_EQ(Real("flexpanel_node_style_get_align_items", {n}), 4);  // left as it was
    // The number 2 is what the getter reports for "row", but a description takes the text only, so
    // the direction stays 0.
    EXPECT_EQ(Real("flexpanel_node_style_get_flex_direction", {n}), 0);
    // Unlike the enum members, a length with unusable text is still written: it is reported and
    // then set to 0.
    EXPECT_EQ(Value("flexpanel_node_style_get_width", {n}), "0 1");  // no number: 0 points
    EXPECT_EQ(Value("flexpanel_node_style_get_height", {n}), "30 1");
    const Called quiet = Call("flexpanel_create_node", {Description(R"({"width": "40px", "alignItems": "center"})")});
    // The "px" ending counts as part of a valid length, so it must not trigger the message.
    EXPECT_EQ(quiet.console.find("unknown"), std::string::npos) << quiet.console;
}

// A row of baseline-aligned boxes, described by a struct, aligned to the baseline by the style
// setters (the descriptions have no text for it) and laid out through the call gate. The numbers
// are Yoga's (yoga-layout 3.2.1) for the same tree:
//   300 u 1 (fd=2,ai=5,p8=10,w=300 (w=50,h=40,m1=7) (w=60 (h=25) (h=10)) (m0=12,w=30,h=20)
//            (fd=0,m6=5,as=5,w=40 (h=15,m1=3)))
TEST_F(FlexPanels, ABaselinePanelLaysOutAsYogaDoes) {
    // The four children reach the baseline in different ways: a leaf with a top margin, a box with
    // two children, a plain leaf, and a column whose only child has a margin. Each therefore tests
    // a separate part of the calculation.
    const RValue root = Create(R"({"flexDirection": "row", "padding": 10, "width": 300, "nodes": [
            {"width": 50, "height": 40, "marginTop": 7},
            {"width": 60, "nodes": [{"height": 25}, {"height": 10}]},
            {"marginLeft": 12, "width": 30, "height": 20},
            {"flexDirection": "column", "marginHorizontal": 5, "width": 40,
             "nodes": [{"height": 15, "marginTop": 3}]}]})");
    // Setting it by number is the way in, as 5 is accepted by the setter. The last child gets it
    // for itself too, which matches the as:5 in the tree above.
    Call("flexpanel_node_style_set_align_items", {root, N(5)});
    Call("flexpanel_node_style_set_align_self", {Node(Call("flexpanel_node_get_child", {root, N(3)})), N(5)});
    // The height is left undefined so the content decides it. Baselines lie 47, 25, 20 and 18
    // below the children's top margin edges. The largest, 47, lines them up, so with 10 of padding
    // the tops are 10 + 47 - 40 = 17, then 32, 37 and 39. The second box reaches 10 below the
    // line, giving 47 + 10 + 20 = 77 for the root.
    Call("flexpanel_calculate_layout", {root, N(300), Undefined(), N(1)});
    // left top width height, relative to the parent, in pre-order
    const char* yoga[] = {"0 0 300 77", "10 17 50 40", "60 32 60 35", "0 0 60 25",
                          "0 25 60 10", "132 37 30 20", "167 39 40 18", "0 3 40 15"};
    std::vector<RValue> nodes{root};
    // Flattens the tree in pre-order while walking it. The size is read again on every pass
    // because the list grows as children are inserted behind their parent.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int count = int(Real("flexpanel_node_get_num_children", {nodes[i]}));
        // Goes from the last child to the first: each insertion lands directly behind the parent
        // and pushes the earlier ones back, so the children end up in their own order.
        for (int k = count - 1; k >= 0; --k)
            nodes.insert(nodes.begin() + i + 1, Node(Call("flexpanel_node_get_child", {nodes[i], N(k)})));
    }
    // Has to stop the test on a mismatch, because the next loop indexes the expected list with the
    // number of nodes.
    ASSERT_EQ(nodes.size(), std::size(yoga));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Called p = Call("flexpanel_node_layout_get_position", {nodes[i]});
        EXPECT_EQ(Member(p, "left") + " " + Member(p, "top") + " " + Member(p, "width") + " " + Member(p, "height"), yoga[i])
            << "node " << i;
    }
    const Called s = Call("flexpanel_node_get_struct", {root});
    EXPECT_EQ(Member(s, "alignItems"), "\"\"");  // a value with no text is written as the empty text
}

TEST_F(FlexPanels, GetStructWritesWhatWasSetAndRemakesTheTree) {
    // A node with nothing set writes an empty struct, so defaults are not spelled out.
    EXPECT_EQ(Json(Call("flexpanel_node_get_struct", {Create()})), "{}");
    const RValue n = Create(R"({"width": "12.5%", "height": "50%", "minWidth": 30})");
    const Called s = Call("flexpanel_node_get_struct", {n});
    // A fractional percentage is written with two decimals, a whole one with none: 12.5 becomes
    // "12.50%" and 50 becomes "50%". Points come back as plain numbers.
    EXPECT_EQ(Member(s, "width"), "\"12.50%\"");
    EXPECT_EQ(Member(s, "height"), "\"50%\"");
    EXPECT_EQ(Member(s, "minWidth"), "30");

    // Sets members of nearly every kind at once, with single edges next to shorthands and nested
    // children with and without names, so that a member lost or swapped on the way out shows in
    // the comparison below.
    const char* rich = R"({"name": "root", "alignContent": "space-around", "alignItems": "center",
        "alignSelf": "flex-end", "aspectRatio": 1.5, "display": "none", "flex": 2, "flexGrow": 3, "flexShrink": 1,
        "flexBasis": "auto", "flexDirection": "row-reverse", "flexWrap": "wrap", "gapColumn": 1, "gapRow": 2, "gap": 3,
        "justifyContent": "space-evenly", "direction": "rtl", "marginLeft": 1, "marginEnd": "5%", "margin": 2,
        "paddingTop": 3, "paddingHorizontal": "7%", "left": 4, "vertical": "9%", "borderRight": 5, "border": 6,
        "positionType": "absolute", "maxWidth": "80%", "maxHeight": 90, "width": 300, "height": "auto",
        "nodes": [{"name": "a", "flexBasis": 40}, {"nodes": [{"alignSelf": "stretch"}]}]})";
    const Called first = Call("flexpanel_node_get_struct", {Create(rich)});
    // Feeds the written struct back in and writes it again. The two outputs are compared with each
    // other, not with the source text, because writing leaves out auto values and may format
    // percentages differently.
    const Called again = Call("flexpanel_node_get_struct", {Create(Json(first).c_str())});
    EXPECT_EQ(Json(again), Json(first));
    EXPECT_EQ(Member(first, "flexBasis"), "<none>");  // auto is NaN: left out
    EXPECT_EQ(Member(first, "positionType"), "\"absolute\"");
    EXPECT_EQ(Member(first, "gap"), "3");
    // The text path makes the same tree as the struct path.
    const Called fromText = Call("flexpanel_node_get_struct", {Node(Call("flexpanel_create_node", {S(rich)}))});
    EXPECT_EQ(Json(fromText), Json(first));
}

TEST_F(FlexPanels, BadDescriptionsReportAndKeepTheRest) {
    // The unknown key stands between two valid ones, so the checks below prove that members before
    // and after it are applied. The call reports an error and still returns a usable node.
    Called c = Call("flexpanel_create_node", {Description(R"({"width": 20, "colour": "red", "height": 5})")});
    EXPECT_EQ(c.console.find("unknown flexpanel style key colour\n") != std::string::npos, true) << c.console;
    // The error keeps the line break of the console message, so it must be part of the expected
    // text.
    EXPECT_EQ(c.error, "unknown flexpanel style key colour\n");
    EXPECT_EQ(Value("flexpanel_node_style_get_width", {Node(c)}), "20 1");
    EXPECT_EQ(Value("flexpanel_node_style_get_height", {Node(c)}), "5 1");

    // The text breaks off after the colon and cannot be parsed.
    c = Call("flexpanel_create_node", {S("{\"width\": ")});
    EXPECT_EQ(c.error.rfind("json parsing error - ", 0), 0u) << c.error;
    // Longer than the prefix means that the parser's own explanation follows it; the wording is
    // left unchecked.
    EXPECT_GT(c.error.size(), std::string("json parsing error - ").size());
    EXPECT_EQ(Value("flexpanel_node_style_get_width", {Node(c)}), "nan 3");  // made, default style

    // A number is refused as data, but width, which comes after it, is still read.
    c = Call("flexpanel_create_node", {Description(R"({"data": 5, "width": 8})")});
    EXPECT_EQ(c.error, "flexpanel data must be a struct");
    EXPECT_EQ(Value("flexpanel_node_style_get_width", {Node(c)}), "8 1");
}

TEST_F(FlexPanels, InsertingChecksIndexOwnerAndCycles) {
    const RValue parent = Create(R"({"nodes": [{}, {}]})");
    const RValue child = Create();
    // With two children the valid positions are 0 to 2, since inserting at the count appends.
    // Position 3 is the first one refused, and the message states the count.
    EXPECT_EQ(Call("flexpanel_node_insert_child", {parent, child, N(3)}).error,
              "cannot insert child at index 3, only 2 children in this node");
    EXPECT_EQ(Call("flexpanel_node_insert_child", {parent, child, N(-1)}).error,
              "cannot insert child at index -1, only 2 children in this node");
    EXPECT_EQ(Call("flexpanel_node_insert_child", {parent, child, N(2)}).error, "");
    EXPECT_EQ(Call("flexpanel_node_get_child", {parent, N(2)}).RefIndex(), child.i64 & 0xFFFFFFFF);
    // The child already belongs to this very parent, and the message is the same as for a
    // different owner: a node has to be removed before it can be placed again.
    EXPECT_EQ(Call("flexpanel_node_insert_child", {parent, child, N(0)}).error,
              "cannot insert child that is already added to another flexpanel node");
    // A node under itself or under its own descendant is refused and nothing moves.
    const RValue grandchild = Create();
    EXPECT_EQ(Call("flexpanel_node_insert_child", {grandchild, grandchild, N(0)}).error,
              "cannot insert a flexpanel node into its own subtree");
    // Builds the chain parent, child, grandchild. Putting parent under grandchild in the next call
    // would close it into a loop.
    Call("flexpanel_node_insert_child", {child, grandchild, N(0)});
    EXPECT_EQ(Call("flexpanel_node_insert_child", {grandchild, parent, N(0)}).error,
              "cannot insert a flexpanel node into its own subtree");
    // The refused insertion must leave both ends alone: grandchild gained no child, and parent has
    // no owner.
    EXPECT_EQ(Real("flexpanel_node_get_num_children", {grandchild}), 0);
    EXPECT_EQ(Call("flexpanel_node_get_parent", {parent}).Kind(), uint32_t(KIND_UNDEFINED));
    // Removal detaches the child without deleting it, so it can still be asked for its parent and
    // answers undefined.
    Call("flexpanel_node_remove_child", {parent, child});
    EXPECT_EQ(Real("flexpanel_node_get_num_children", {parent}), 2);
    EXPECT_EQ(Call("flexpanel_node_get_parent", {child}).Kind(), uint32_t(KIND_UNDEFINED));
    Call("flexpanel_node_remove_all_children", {parent});
    EXPECT_EQ(Real("flexpanel_node_get_num_children", {parent}), 0);
}

TEST_F(FlexPanels, LayoutPositionsAreRelativeToTheParentOrTheRoot) {
    const RValue root = Create(R"({"padding": 10, "nodes": [{"name": "row", "flexDirection": "row", "width": 400,
        "height": 100, "marginLeft": 5, "nodes": [{"flexGrow": 1}, {"flexGrow": 1}, {"name": "last", "flexGrow": 2}]}]})");
    // The arguments are the root, the available width and height, and the direction, where 1 is
    // left to right and 2 right to left.
    Call("flexpanel_calculate_layout", {root, N(600), N(300), N(1)});
    const RValue row = Node(Call("flexpanel_node_get_child", {root, S("row")}));
    // The grow factors 1, 1 and 2 share the row's 400 in quarters, giving widths of 100, 100 and
    // 200. The lefts count from the row's own edge, so its margin and the root's padding do not
    // appear in them.
    const double lefts[] = {0, 100, 200}, widths[] = {100, 100, 200};
    for (int i = 0; i < 3; ++i) {
        const Called p = Call("flexpanel_node_layout_get_position", {Node(Call("flexpanel_node_get_child", {row, N(i)}))});
        EXPECT_EQ(Member(p, "left"), std::to_string(int(lefts[i]))) << i;
        EXPECT_EQ(Member(p, "width"), std::to_string(int(widths[i]))) << i;
        EXPECT_EQ(Member(p, "height"), "100") << i;
    }
    // The search by name goes below the direct children: "last" is a grandchild of the root.
    const RValue last = Node(Call("flexpanel_node_get_child", {root, S("last")}));
    const Called relative = Call("flexpanel_node_layout_get_position", {last, Bool(true)});
    const Called absolute = Call("flexpanel_node_layout_get_position", {last, Bool(false)});
    // Leaving the flag out means relative to the parent. Comparing the whole struct as text covers
    // all its members at once.
    EXPECT_EQ(Json(relative), Json(Call("flexpanel_node_layout_get_position", {last})));
    EXPECT_EQ(Member(absolute, "left"), "215");  // 200 + the row's 15 (padding and margin)
    // The row starts 10 down because of the root's padding, and the node itself sits at the row's
    // top, so 10 + 0.
    EXPECT_EQ(Member(absolute, "top"), "10");
    // Right and bottom are the layout's offsets of the far edges (here the far margins, 0) plus the
    // ancestors' lefts and tops.
    EXPECT_EQ(Member(absolute, "right"), "15");
    EXPECT_EQ(Member(absolute, "bottom"), "10");
    EXPECT_EQ(Member(absolute, "direction"), "1");
    const Called rowBox = Call("flexpanel_node_layout_get_position", {row});
    EXPECT_EQ(Member(rowBox, "marginLeft"), "5");
    const Called rootBox = Call("flexpanel_node_layout_get_position", {root});
    EXPECT_EQ(Member(rootBox, "width"), "600");
    EXPECT_EQ(Member(rootBox, "paddingTop"), "10");

    // Without a size limit the content decides, left to right.
    Call("flexpanel_calculate_layout", {root, Undefined(), Undefined(), N(1)});
    // The width is the row's 400 plus its left margin of 5 and padding of 10 on both sides, 425.
    // The height is 100 + 20 = 120.
    EXPECT_EQ(Member(Call("flexpanel_node_layout_get_position", {root}), "width"), "425");
    EXPECT_EQ(Member(Call("flexpanel_node_layout_get_position", {root}), "height"), "120");
    Call("flexpanel_calculate_layout", {root, Undefined(), Undefined(), N(2)});
    // The row now runs from the other side, so its last child ends up at the left edge.
    EXPECT_EQ(Member(Call("flexpanel_node_layout_get_position", {last}), "left"), "0");  // right to left
}

TEST_F(FlexPanels, SettersReachTheStyleByUnit) {
    // All rows below change this one node, so a row can show that an unsupported unit leaves the
    // previous value standing.
    const RValue n = Create();
    // Lengths are passed with a unit, and those with edges put the edge first. Minimum width with
    // unit 3 and position with unit 0 are ignored, so both still read the value of the row before.
    // Flex basis does accept unit 3 and turns to auto. Margin and padding take no unit and are
    // stored as points.
    struct Case {
        const char* setter;
        std::vector<double> args;
        const char* getter;
        std::vector<double> getterArgs;
        const char* expected;
    } cases[] = {
        {"flexpanel_node_style_set_width", {10, 0}, "flexpanel_node_style_get_width", {}, "nan 3"},
        {"flexpanel_node_style_set_width", {10, 2}, "flexpanel_node_style_get_width", {}, "10 2"},
        {"flexpanel_node_style_set_height", {7, 1}, "flexpanel_node_style_get_height", {}, "7 1"},
        {"flexpanel_node_style_set_min_width", {5, 1}, "flexpanel_node_style_get_min_width", {}, "5 1"},
        {"flexpanel_node_style_set_min_width", {6, 3}, "flexpanel_node_style_get_min_width", {}, "5 1"},
        {"flexpanel_node_style_set_flex_basis", {1, 3}, "flexpanel_node_style_get_flex_basis", {}, "nan 3"},
        {"flexpanel_node_style_set_flex_basis", {9, 2}, "flexpanel_node_style_get_flex_basis", {}, "9 2"},
        {"flexpanel_node_style_set_position", {3, 11, 2}, "flexpanel_node_style_get_position", {3}, "11 2"},
        {"flexpanel_node_style_set_position", {3, 12, 0}, "flexpanel_node_style_get_position", {3}, "11 2"},
        {"flexpanel_node_style_set_margin", {6, 4}, "flexpanel_node_style_get_margin", {6}, "4 1"},
        {"flexpanel_node_style_set_padding", {8, 2}, "flexpanel_node_style_get_padding", {8}, "2 1"},
        {"flexpanel_node_style_set_position", {8, 5, 1}, "flexpanel_node_style_get_position", {8}, "5 1"},
    };
    // The node goes first in both argument lists, followed by the row's numbers in order.
    for (const Case& c : cases) {
        std::vector<RValue> args{n};
        for (double a : c.args) args.push_back(N(a));
        Call(c.setter, args);
        std::vector<RValue> get{n};
        for (double a : c.getterArgs) get.push_back(N(a));
        EXPECT_EQ(Value(c.getter, get), c.expected) << c.setter;
    }
    Call("flexpanel_node_style_set_align_items", {n, N(5)});  // baseline
    EXPECT_EQ(Real("flexpanel_node_style_get_align_items", {n}), 5);
    Call("flexpanel_node_style_set_border", {n, N(8), N(3)});
    EXPECT_EQ(Real("flexpanel_node_style_get_border", {n, N(8)}), 3);
    Call("flexpanel_node_style_set_justify_content", {n, N(4)});
    Call("flexpanel_node_style_set_gap", {n, N(0), N(6)});
    Call("flexpanel_node_style_set_aspect_ratio", {n, N(0.5)});
    EXPECT_EQ(Real("flexpanel_node_style_get_justify_content", {n}), 4);
    EXPECT_EQ(Real("flexpanel_node_style_get_gap", {n, N(0)}), 6);
    EXPECT_EQ(Real("flexpanel_node_style_get_aspect_ratio", {n}), 0.5);
    // A flex that was never set reads as not-a-number, which no equality check could match.
    EXPECT_TRUE(std::isnan(Real("flexpanel_node_style_get_flex", {n})));
}

TEST_F(FlexPanels, DeletedNodesStayInvalidAndLeaveNoLinksBehind) {
    // The leaf hangs under mid and other beside it, so deleting mid alone shows what happens to
    // the parent's list and to the orphaned child.
    const RValue root = Create(R"({"nodes": [{"name": "mid", "nodes": [{"name": "leaf"}]}, {"name": "other"}]})");
    const RValue mid = Node(Call("flexpanel_node_get_child", {root, S("mid")}));
    const RValue leaf = Node(Call("flexpanel_node_get_child", {root, S("leaf")}));
    EXPECT_EQ(Call("flexpanel_delete_node", {mid}).error, "");
    EXPECT_EQ(Real("flexpanel_node_get_num_children", {root}), 1);
    EXPECT_EQ(Call("flexpanel_node_get_parent", {leaf}).Kind(), uint32_t(KIND_UNDEFINED));  // kept, unowned
    // Using a deleted node gives two messages: the reference check writes to the console, and the
    // built-in raises an error that names the argument's position.
    const Called stale = Call("flexpanel_node_get_num_children", {mid});
    EXPECT_NE(stale.console.find("invalid reference to (flexpanel)"), std::string::npos) << stale.console;
    EXPECT_EQ(stale.error, "invalid flexpanel node at argument 0");
    EXPECT_EQ(Call("flexpanel_node_style_set_width", {mid, N(1), N(1)}).error, "invalid flexpanel node at argument 0");
    EXPECT_EQ(Call("flexpanel_delete_node", {mid}).error, "Flexpanel node has already been deleted");
    // An index that was never handed out gets the same answer as a node deleted earlier; the two
    // cases are not told apart.
    EXPECT_EQ(Call("flexpanel_delete_node", {Ref(kRefTypeFlexPanel, 99999)}).error, "Flexpanel node has already been deleted");
    const Called fresh = Call("flexpanel_create_node");
    EXPECT_GT(fresh.RefIndex(), int32_t(leaf.i64 & 0xFFFFFFFF));  // handles are never reused

    // Recursive: the whole subtree goes; with any other count than 2, as with one argument.
    Call("flexpanel_node_insert_child", {root, leaf, N(0)});
    const RValue other = Node(Call("flexpanel_node_get_child", {root, S("other")}));
    // The leaf was put back under the root just above, so both it and other must disappear with
    // the root.
    Call("flexpanel_delete_node", {root, Bool(true)});
    EXPECT_EQ(Call("flexpanel_node_get_name", {leaf}).error, "invalid flexpanel node at argument 0");
    EXPECT_EQ(Call("flexpanel_node_get_name", {other}).error, "invalid flexpanel node at argument 0");
    const RValue a = Create(R"({"nodes": [{"name": "kept"}]})");
    const RValue kept = Node(Call("flexpanel_node_get_child", {a, S("kept")}));
    // With three arguments the true flag is not taken into account, so the root goes alone and its
    // child lives on.
    Call("flexpanel_delete_node", {a, Bool(true), N(0)});
    EXPECT_EQ(Call("flexpanel_node_get_name", {kept}).Text(), "kept");
}

TEST_F(FlexPanels, AttachedDataLivesWhileANodeHoldsIt) {
    GC_Enable(true);
    // Apart from the nodes below, nothing is meant to keep this struct alive, so its survival
    // shows whether a node counts as a holder.
    QBObjectBase* data = ObjectPool_NewStruct();
    CWeakRef* watch = WeakRef_Create(data);
    // The watcher itself is an object the collector manages. Rooting it keeps it readable, while
    // its weak link does not keep the struct alive.
    GC_AddRoot(watch);
    RValue value{};
    RValue_InitObject(&value, data);
    const RValue one = Create(), two = Create();
    Call("flexpanel_node_set_data", {one, value});
    Call("flexpanel_node_set_data", {two, value});
    // A value that is no struct must not replace the data already attached, or the later checks on
    // this node would fail.
    Call("flexpanel_node_set_data", {two, N(3)});  // ignored
    GC_CollectAll();
    ASSERT_EQ(watch->Target(), data);
    const Called got = Call("flexpanel_node_get_data", {two});
    EXPECT_EQ(got.value.get()->obj, data);
    // One holder goes while the other stays. The struct has to survive this collection and go at
    // the next one, after the second delete.
    Call("flexpanel_delete_node", {one});
    GC_CollectAll();
    EXPECT_EQ(watch->Target(), data);  // the other node still holds it
    Call("flexpanel_delete_node", {two});
    GC_CollectAll();
    EXPECT_EQ(watch->Target(), nullptr);
    // A node without data makes an empty struct and keeps it.
    const RValue three = Create();
    const Called made = Call("flexpanel_node_get_data", {three});
    ASSERT_EQ(made.Kind(), uint32_t(KIND_OBJECT));
    // The same object must come back both times: a game that writes into the struct expects to
    // find its members again.
    EXPECT_EQ(Call("flexpanel_node_get_data", {three}).value.get()->obj, made.value.get()->obj);
    // At shutdown the nodes go while the collector still runs: their structs are let go.
    CWeakRef* watchMade = WeakRef_Create(made.value.get()->obj);
    GC_AddRoot(watchMade);
    // Takes the nodes away as shutdown does. The collection after it then finds no node holding
    // the struct, and the watcher reads null.
    AssetChunkReaders_FinaliseAll();
    GC_CollectAll();
    EXPECT_EQ(watchMade->Target(), nullptr);
    EXPECT_EQ(Call("flexpanel_node_get_num_children", {three}).error, "invalid flexpanel node at argument 0");
    // The roots added by hand are taken back, so the watchers do not stay alive beyond this test.
    GC_RemoveRoot(watchMade);
    GC_RemoveRoot(watch);
}

TEST_F(FlexPanels, RegisteredAfterTheLayerBuiltinsWithTheirCounts) {
    int layerLast = -1, first = -1;
    ASSERT_TRUE(Function_ResolveName("layer_text_get_wrap", &layerLast));
    ASSERT_TRUE(Function_ResolveName("flexpanel_create_node", &first));
    // No gap is allowed between the two groups: the first flex panel id directly follows that of
    // layer_text_get_wrap.
    EXPECT_EQ(first, layerLast + 1);
    struct Case {
        const char* name;
        // A count of -1 goes with built-ins called with varying numbers of arguments, such as
        // flexpanel_delete_node, used here with one, two and three. Fixed counts include the node
        // itself.
        int count;
    } cases[] = {{"flexpanel_create_node", -1},
                 {"flexpanel_delete_node", -1},
                 {"flexpanel_node_layout_get_position", -1},
                 {"flexpanel_calculate_layout", 4},
                 {"flexpanel_node_style_get_position", 2},
                 {"flexpanel_node_style_set_position", 4},
                 {"flexpanel_node_style_set_flex_basis", 3},
                 {"flexpanel_node_style_set_display", 2}};
    for (const Case& c : cases) {
        int id = -1;
        ASSERT_TRUE(Function_ResolveName(c.name, &id)) << c.name;
        EXPECT_EQ(Builtin_EntryAt(id)->argCount, c.count) << c.name;
    }
    int lastId = -1;
    ASSERT_TRUE(Function_ResolveName("flexpanel_node_style_set_flex_basis", &lastId));
    // Ids follow the order of registration, so this pins 66 entries from flexpanel_create_node up
    // to and including this one. Adding or removing one in between shifts the difference.
    EXPECT_EQ(lastId, first + 65);
}

}  // namespace
}  // namespace VH_UNITY_ID
