// Applying a description struct to a node: each member by its key, in the struct's member order.
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runner/core/base/console.h"
#include "runner/core/builtin_args.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/variable_names.h"
#include "runner/layers/flexpanel/flexpanel_describe.h"
#include "runner/layers/flexpanel/flexpanel_enums.h"
#include "runner/layers/flexpanel/flexpanel_nodes.h"
#include "runner/layers/layer_state.h"

namespace {

// Turns a description struct into style calls on a layout node. FlexPanel_ApplyStruct walks the
// struct's members, handles "nodes", "name" and "data" itself, and finds other keys in a map built
// from kKeys, whose row converts the value and calls the matching setter. Each element of "nodes"
// becomes a new child node, filled by a recursive call. These nested calls share the applying list
// in the layer state, which stops a struct that contains itself. An unknown key does not end the
// walk; it only makes the result false.
struct Parsed {
    float value;
    YGUnit unit;
};

// A value or an enumeration text the keys do not take: set as the rules say (0 points, nothing),
// and said on the console so that a misspelt description does not pass unseen.
void ReportValue(const char* key, const char* text) {
    Console_Printf("unknown flexpanel style value %s for key %s\n", text, key);
}

// A value text: "auto..." (where allowed), else the leading number with "%" for percent, points
// otherwise; other kinds are numbers in points.
Parsed ParseValue(const RValue* v, bool allowAuto, const char* key) {
    // Numbers leave here as points, so 50 means 50 points and only a text can ask for percent or
    // auto.
    if (RValue_Kind(v) != KIND_STRING) return {float(RValue_ToReal(v)), YGUnitPoint};
    const char* text = RValueString_Text(v->str);
    // Only four characters are compared, so "automatic" counts as auto too. The test must come
    // before strtod, which finds no number in "auto" and would have it reported.
    if (allowAuto && std::strncmp(text, "auto", 4) == 0) return {0, YGUnitAuto};
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text) {
        ReportValue(key, text);
        return {0, YGUnitPoint};
    }
    // strtod leaves end at the first character it did not use, and that one character picks the
    // unit: "50%" is 50 percent, "50" and "50px" are 50 points, and "50 %" is also points because
    // end stops at the space.
    return {float(number), *end == '%' ? YGUnitPercent : YGUnitPoint};
}

// The value is passed as a list of one argument, so member texts convert by the same rules as
// built-in arguments.
const char* TextOf(const RValue* v) { return Arg_GetString(v, 1, 0); }
float NumberOf(const RValue* v) { return float(RValue_ToReal(v)); }

void SetEnum(const FlexPanelEnumTable& table, const RValue* v, const char* key, YGNodeRef n,
             void (*set)(YGNodeRef, int32_t)) {
    const char* text = TextOf(v);
    const int32_t value = table.Find(text);
    // The table values start at 0, so the -1 of Find cannot be mistaken for one. The match is
    // exact: "Center" is reported and the node keeps its earlier setting.
    if (value >= 0) set(n, value);
    else ReportValue(key, text);
}

using EdgeSetter = void (*)(YGNodeRef, YGEdge, float);
// Edges of a description never take auto: "auto" on a margin is a text with no number, 0 points.
void SetEdge(EdgeSetter points, EdgeSetter percent, YGNodeRef n, YGEdge edge, const RValue* v, const char* key) {
    // With auto refused, the unit can only be percent or points, so two setters cover every
    // outcome.
    const Parsed p = ParseValue(v, false, key);
    (p.unit == YGUnitPercent ? percent : points)(n, edge, p.value);
}

using SizeSetter = void (*)(YGNodeRef, float);
void SetSize(SizeSetter points, SizeSetter percent, void (*automatic)(YGNodeRef), YGNodeRef n, const RValue* v,
             const char* key) {
    // A null automatic both marks a key without auto and keeps ParseValue from returning
    // YGUnitAuto, so the call below never goes through a null pointer. "auto" for "minWidth" is
    // therefore reported and sets 0 points.
    const Parsed p = ParseValue(v, automatic != nullptr, key);
    if (p.unit == YGUnitAuto) automatic(n);
    else (p.unit == YGUnitPercent ? percent : points)(n, p.value);
}

// The lambdas in the rows must capture nothing, or they would not convert to this plain function
// pointer. The key is handed back to apply only for use in reports.
struct KeyRow {
    const char* name;
    void (*apply)(YGNodeRef n, const RValue* v, const char* key);
};

// The getter inside decltype is never called; it only supplies the enumeration type to cast to, so
// a row names the property once.
#define VH_ENUM(key, table, Fn)                                                                        \
    {key, [](YGNodeRef n, const RValue* v, const char* k) {                                            \
         SetEnum(table, v, k, n, [](YGNodeRef m, int32_t e) { YGNodeStyleSet##Fn(m, decltype(YGNodeStyleGet##Fn(m))(e)); }); \
     }}
#define VH_NUMBER(key, Fn) {key, [](YGNodeRef n, const RValue* v, const char*) { YGNodeStyleSet##Fn(n, NumberOf(v)); }}
// The setter names are pasted together: Width needs YGNodeStyleSetWidth,
// YGNodeStyleSetWidthPercent and YGNodeStyleSetWidthAuto. A property without the Auto setter has
// to use VH_SIZE.
#define VH_SIZE_AUTO(key, Fn)                                                                          \
    {key, [](YGNodeRef n, const RValue* v, const char* k) {                                            \
         SetSize(YGNodeStyleSet##Fn, YGNodeStyleSet##Fn##Percent, YGNodeStyleSet##Fn##Auto, n, v, k);  \
     }}
#define VH_SIZE(key, Fn)                                                                               \
    {key, [](YGNodeRef n, const RValue* v, const char* k) {                                            \
         SetSize(YGNodeStyleSet##Fn, YGNodeStyleSet##Fn##Percent, nullptr, n, v, k);                   \
     }}
#define VH_EDGE(key, Fn, edge)                                                                         \
    {key, [](YGNodeRef n, const RValue* v, const char* k) {                                            \
         SetEdge(YGNodeStyleSet##Fn, YGNodeStyleSet##Fn##Percent, n, edge, v, k);                      \
     }}
// ROW(prefix + "Left" ... "Vertical", Fn, edge) for edges 0 to 7, ROW(prefix, Fn, edge) for edge 8.
#define VH_EACH_EDGE(ROW, prefix, Fn)                                                                  \
    ROW(prefix "Left", Fn, YGEdgeLeft), ROW(prefix "Top", Fn, YGEdgeTop),                             \
        ROW(prefix "Right", Fn, YGEdgeRight), ROW(prefix "Bottom", Fn, YGEdgeBottom),                 \
        ROW(prefix "Start", Fn, YGEdgeStart), ROW(prefix "End", Fn, YGEdgeEnd),                       \
        ROW(prefix "Horizontal", Fn, YGEdgeHorizontal), ROW(prefix "Vertical", Fn, YGEdgeVertical),   \
        ROW(prefix, Fn, YGEdgeAll)
// Gaps and borders are plain numbers of points.
#define VH_GAP(key, gutter) {key, [](YGNodeRef n, const RValue* v, const char*) { YGNodeStyleSetGap(n, gutter, NumberOf(v)); }}
// Takes the same three parameters as VH_EDGE, so VH_EACH_EDGE can expand either of them.
#define VH_NUMBER_EDGE(key, Fn, edge) {key, [](YGNodeRef n, const RValue* v, const char*) { YGNodeStyleSet##Fn(n, edge, NumberOf(v)); }}

// Several keys may reach one property, such as "gapRow" and "rowGap". When a description has both,
// the member visited later wins.
const KeyRow kKeys[] = {
    VH_ENUM("alignContent", kFlexAlign, AlignContent),
    VH_ENUM("alignItems", kFlexAlign, AlignItems),
    VH_ENUM("alignSelf", kFlexAlign, AlignSelf),
    VH_ENUM("justifyContent", kFlexJustify, JustifyContent),
    VH_ENUM("flexDirection", kFlexDirection, FlexDirection),
    VH_ENUM("flexWrap", kFlexWrap, FlexWrap),
    VH_ENUM("display", kFlexDisplay, Display),
    VH_ENUM("direction", kFlexLayoutDirection, Direction),
    VH_ENUM("positionType", kFlexPositionType, PositionType),
    VH_ENUM("position", kFlexPositionType, PositionType),
    VH_NUMBER("aspectRatio", AspectRatio),
    VH_NUMBER("flex", Flex),
    VH_NUMBER("flexGrow", FlexGrow),
    VH_NUMBER("flexShrink", FlexShrink),
    VH_SIZE_AUTO("flexBasis", FlexBasis),
    VH_SIZE_AUTO("width", Width),
    VH_SIZE_AUTO("height", Height),
    VH_SIZE("minWidth", MinWidth),
    VH_SIZE("maxWidth", MaxWidth),
    VH_SIZE("minHeight", MinHeight),
    VH_SIZE("maxHeight", MaxHeight),
    VH_GAP("gapColumn", YGGutterColumn),
    VH_GAP("gapRow", YGGutterRow),
    VH_GAP("rowGap", YGGutterRow),
    VH_GAP("gap", YGGutterAll),
    VH_EACH_EDGE(VH_EDGE, "margin", Margin),
    {"marginInline",
     [](YGNodeRef n, const RValue* v, const char* k) {
         // Sets left and right separately instead of YGEdgeHorizontal, so a "marginHorizontal"
         // value stays stored beside them. A text with no number is reported twice, once per edge.
         SetEdge(YGNodeStyleSetMargin, YGNodeStyleSetMarginPercent, n, YGEdgeLeft, v, k);
         SetEdge(YGNodeStyleSetMargin, YGNodeStyleSetMarginPercent, n, YGEdgeRight, v, k);
     }},
    VH_EACH_EDGE(VH_EDGE, "padding", Padding),
    VH_EDGE("left", Position, YGEdgeLeft),
    VH_EDGE("top", Position, YGEdgeTop),
    VH_EDGE("right", Position, YGEdgeRight),
    VH_EDGE("bottom", Position, YGEdgeBottom),
    VH_EDGE("start", Position, YGEdgeStart),
    VH_EDGE("end", Position, YGEdgeEnd),
    VH_EDGE("horizontal", Position, YGEdgeHorizontal),
    VH_EDGE("vertical", Position, YGEdgeVertical),
    VH_EACH_EDGE(VH_NUMBER_EDGE, "border", Border),
    VH_NUMBER_EDGE("borderWidth", Border, YGEdgeAll),
};
#undef VH_ENUM
#undef VH_NUMBER
#undef VH_SIZE_AUTO
#undef VH_SIZE
#undef VH_EDGE
#undef VH_EACH_EDGE
#undef VH_GAP
#undef VH_NUMBER_EDGE

// The keys by name. Members are matched by their names, not by variable ids kept from an earlier
// call: a later game in the same process starts new variable tables.
std::unordered_map<std::string_view, const KeyRow*>& KeysByName() {
    // The string_view keys point at the literals in kKeys, which live as long as the process, so
    // the map needs no copies.
    static std::unordered_map<std::string_view, const KeyRow*> map;
    return map;
}

// A description is on the applying stack while it is applied (layer_state.h).
struct ApplyingScope {
    // Pushing here and popping in the destructor keeps the list right on every return path. Scopes
    // must nest, since the pop takes whatever is last.
    explicit ApplyingScope(QBObjectBase* o) { Layer_State().flex.applying.push_back(o); }
    ~ApplyingScope() { Layer_State().flex.applying.pop_back(); }
};

}  // namespace

bool FlexPanel_IsStruct(const RValue* v) {
    return RValue_Kind(v) == KIND_OBJECT && v->obj && v->obj->kind != OBJECT_KIND_METHOD;
}

void FlexPanel_InitKeyIds() {
    if (!KeysByName().empty()) return;
    for (const KeyRow& row : kKeys) KeysByName().emplace(row.name, &row);
}

bool FlexPanel_ApplyStruct(YGNodeRef node, const RValue* description, std::string* unknownLine) {
    // Nothing to apply counts as success, because false is kept for unknown keys.
    if (!node || !description || !FlexPanel_IsStruct(description)) return true;
    FlexPanel_InitKeyIds();
    QBObjectBase* object = description->obj;
    // Objects are compared by identity. If struct A lists A in its own "nodes", the inner call
    // ends here and leaves a child without styles, where it would otherwise recurse without end.
    // The same struct used for two siblings is applied twice, as it is popped in between.
    for (QBObjectBase* outer : Layer_State().flex.applying)
        if (outer == object) return true;  // applied as an empty description
    ApplyingScope scope(object);
    bool ok = true;
    // Members are read by id first: applying a "nodes" entry runs more descriptions, which must not
    // see this struct's member map change under the walk.
    std::vector<std::pair<int32_t, RValue*>> members;
    object->ForEachMember([&](int32_t id, RValue* cell) {
        if (RValue_Kind(cell) != KIND_UNSET) members.emplace_back(id, cell);
    });
    for (const auto& [id, cell] : members) {
        const std::string_view key = Variable_NameOf(id);
        if (key == "nodes") {
            if (RValue_Kind(cell) != KIND_ARRAY || !cell->arr) continue;
            // The new list replaces the old children, and clearing first makes index i the right
            // insert position. The old children are unlinked, not freed, and keep their table
            // slots.
            YGNodeRemoveAllChildren(node);
            const RValueArray* array = cell->arr;
            for (int32_t i = 0; i < array->length; ++i) {
                YGNodeRef child = FlexPanel_NewNode();
                if (!child) break;
                YGNodeInsertChild(node, child, uint32_t(i));
                // An element that is not a struct still yields a plain child, so child i matches
                // element i. A failure is remembered while the remaining elements go on.
                if (!FlexPanel_ApplyStruct(child, &array->elements[i], unknownLine)) ok = false;
            }
        } else if (key == "name") {
            FlexPanel_Data(node)->SetName(TextOf(cell));
        } else if (key == "data") {
            if (!FlexPanel_IsStruct(cell)) {
                Error_RaiseText("flexpanel data must be a struct");
                continue;
            }
            FlexPanel_Data(node)->SetData(cell->obj);
        } else if (auto row = KeysByName().find(key); row != KeysByName().end()) {
            // The row's own name is passed on, since reports print a null-terminated text and a
            // string_view does not promise one.
            row->second->apply(node, cell, row->second->name);
        } else {
            const std::string line = "unknown flexpanel style key " + std::string(key) + "\n";
            Console_Printf("%s", line.c_str());
            if (unknownLine) *unknownLine = line;
            ok = false;
        }
    }
    return ok;
}
