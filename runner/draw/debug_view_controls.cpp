// The dbg_* control builders: each reads its arguments with their defaults and adds one control per
// debug reference to the current view and section, making the overlay visible.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/game_options_state.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/draw/debug_view_args.h"
#include "runner/draw/debug_view_builtins.h"
#include "runner/draw/standins/debug_views.h"

namespace {

constexpr uint32_t kScriptRefType = 0x1000005;
constexpr uint32_t kOverlayVisibleBits = 0x40000100u;

bool Given(const RValue* args, int argc, int i) { return DbgArg_Given(args, argc, i); }
double RealOr(const RValue* args, int argc, int i, double fallback) {
    return Given(args, argc, i) ? Arg_GetReal(args, argc, i) : fallback;
}
int64_t IntOr(const RValue* args, int argc, int i, int64_t fallback) {
    return Given(args, argc, i) ? Arg_GetInt32(args, argc, i) : fallback;
}

void Add(DBGControl c) {
    RunnerDebugFlags |= kOverlayVisibleBits;
    DebugView_AddControl(std::move(c));
}

// A control of `kind` with the label of argument `labelAt` (none when not given).
DBGControl Labelled(DbgControlKind kind, const RValue* args, int argc, int labelAt) {
    DBGControl c;
    c.kind = kind;
    c.hasLabel = labelAt >= 0 && Given(args, argc, labelAt);
    if (c.hasLabel) c.label = Arg_GetString(args, argc, labelAt);
    return c;
}

// One control per reference of argument 0, each a copy of `c` bound to it.
void AddPerRef(const RValue* args, int argc, const DBGControl& c) {
    DbgArg_ForEachRef(args, argc, 0, [&](int32_t ref) {
        DBGControl one = c;
        one.ref = ref;
        Add(std::move(one));
    });
}

void Slider(const RValue* args, int argc, DbgControlKind kind) {
    DBGControl c = Labelled(kind, args, argc, 3);
    // Without bounds: from the smallest positive normal double up to the largest.
    c.min = RealOr(args, argc, 1, DBL_MIN);
    c.max = RealOr(args, argc, 2, DBL_MAX);
    c.step = RealOr(args, argc, 4, -1);
    AddPerRef(args, argc, c);
}

// The reference a button calls: a callable is kept in a global variable of its own, named by the
// builder's counter; a reference of another type is taken as a debug reference.
int32_t CallableRef(const RValue* args, int argc, int i, int* counter) {
    const RValue* v = i < argc ? &args[i] : nullptr;
    if (v && RValue_Kind(v) == KIND_REF && DbgArg_RefType(v) != kScriptRefType)
        return Arg_GetRefIndex(args, argc, i, kDebugRefType, DebugRef_Count(), nullptr, false, false);
    if (!v || !RValue_IsCallable(v)) {
        Error_RaiseText("argument 1 needs to be function");
        return -1;
    }
    char name[32];
    std::snprintf(name, sizeof name, "@@DbgRef%d@@", (*counter)++);
    const int32_t variable = Variable_FindOrAddName(name);
    QBObjectBase* global = Variable_GlobalObject();
    Variable_SetOnObject(global, variable, ARRAY_INDEX_WHOLE, v);
    return DebugRef_Create(name, global, variable, kDebugNoIndex);
}

int g_buttonCount = 0, g_spriteButtonCount = 0;

bool ValidRef(int32_t ref) { return ref >= 0 && ref < DebugRef_Count(); }

}  // namespace

void DebugViewBuiltins_Reset() {
    g_buttonCount = g_spriteButtonCount = 0;
    DebugView_Reset();
}

BUILTIN_HANDLER(F_DbgSlider) { Slider(args, argc, DbgControlKind::Slider); }
BUILTIN_HANDLER(F_DbgSliderInt) { Slider(args, argc, DbgControlKind::SliderInt); }
BUILTIN_HANDLER(F_DbgCheckbox) { AddPerRef(args, argc, Labelled(DbgControlKind::CheckBox, args, argc, 1)); }
BUILTIN_HANDLER(F_DbgColour) { AddPerRef(args, argc, Labelled(DbgControlKind::Colour, args, argc, 1)); }
BUILTIN_HANDLER(F_DbgWatch) { AddPerRef(args, argc, Labelled(DbgControlKind::Watch, args, argc, 1)); }

BUILTIN_HANDLER(F_DbgTextInput) {
    DBGControl c = Labelled(DbgControlKind::TextInput, args, argc, 1);
    c.text = Given(args, argc, 2) ? Arg_GetString(args, argc, 2) : "s";
    AddPerRef(args, argc, c);
}

BUILTIN_HANDLER(F_DbgText) {
    if (argc > 0 && (RValue_Kind(&args[0]) == KIND_REF || RValue_Kind(&args[0]) == KIND_ARRAY)) {
        AddPerRef(args, argc, Labelled(DbgControlKind::Text, args, argc, -1));
        return;
    }
    DBGControl c = Labelled(DbgControlKind::Text, args, argc, -1);
    c.text = Arg_GetString(args, argc, 0);
    Add(std::move(c));
}

BUILTIN_HANDLER(F_DbgTextSeparator) {
    DBGControl c = Labelled(DbgControlKind::TextSeparator, args, argc, -1);
    c.numbers = {IntOr(args, argc, 1, 0)};
    if (argc > 0 && (RValue_Kind(&args[0]) == KIND_REF || RValue_Kind(&args[0]) == KIND_ARRAY)) {
        AddPerRef(args, argc, c);
        return;
    }
    c.text = Arg_GetString(args, argc, 0);
    Add(std::move(c));
}

BUILTIN_HANDLER(F_DbgSameLine) { Add(Labelled(DbgControlKind::SameLine, args, argc, -1)); }

BUILTIN_HANDLER(F_DbgSprite) {
    DBGControl c = Labelled(DbgControlKind::Sprite, args, argc, 2);
    c.numbers = {IntOr(args, argc, 3, -1), IntOr(args, argc, 4, -1)};
    auto addPair = [&](int32_t sprite, int32_t frame) {
        if (!ValidRef(sprite) || !ValidRef(frame)) return;
        DBGControl one = c;
        one.ref = sprite;
        one.ref2 = frame;
        Add(std::move(one));
    };
    if (argc > 1 && RValue_Kind(&args[0]) == KIND_ARRAY && RValue_Kind(&args[1]) == KIND_ARRAY) {
        const RValueArray* sprites = args[0].arr;
        const RValueArray* frames = args[1].arr;
        const int32_t n = std::min(sprites ? sprites->length : 0, frames ? frames->length : 0);
        for (int32_t i = 0; i < n; ++i) {
            const RValue pair[2] = {sprites->elements[i], frames->elements[i]};
            addPair(Arg_GetRefIndex(pair, 2, 0, kDebugRefType, DebugRef_Count(), nullptr, false, false),
                    Arg_GetRefIndex(pair, 2, 1, kDebugRefType, DebugRef_Count(), nullptr, false, false));
        }
        return;
    }
    addPair(Arg_GetRefIndex(args, argc, 0, kDebugRefType, DebugRef_Count(), nullptr, false, false),
            Arg_GetRefIndex(args, argc, 1, kDebugRefType, DebugRef_Count(), nullptr, false, false));
}

BUILTIN_HANDLER(F_DbgButton) {
    DBGControl c = Labelled(DbgControlKind::Button, args, argc, 0);
    c.ref = CallableRef(args, argc, 1, &g_buttonCount);
    if (!ValidRef(c.ref)) return;
    c.numbers = {IntOr(args, argc, 2, 150), IntOr(args, argc, 3, 25)};
    Add(std::move(c));
}

BUILTIN_HANDLER(F_DbgSpriteButton) {
    DBGControl c = Labelled(DbgControlKind::SpriteButton, args, argc, 0);
    c.ref = CallableRef(args, argc, 1, &g_spriteButtonCount);
    if (!ValidRef(c.ref)) return;
    const int32_t sprite = Arg_GetRefIndex(args, argc, 2, kDebugRefType, DebugRef_Count(), nullptr, false, false);
    const int32_t frame = Arg_GetRefIndex(args, argc, 3, kDebugRefType, DebugRef_Count(), nullptr, false, false);
    if (!ValidRef(sprite) || !ValidRef(frame)) return;
    c.numbers = {sprite, frame};
    const int64_t defaults[] = {0, 0, 0, 0, 0, 0, int64_t(0xFF000000u), -1};
    for (int i = 0; i < 8; ++i) c.numbers.push_back(Given(args, argc, 4 + i) ? Arg_GetInt64(args, argc, 4 + i) : defaults[i]);
    Add(std::move(c));
}

BUILTIN_HANDLER(F_DbgDropDown) {
    const bool valueArray = argc > 1 && RValue_Kind(&args[1]) == KIND_ARRAY;
    const bool nameArray = argc > 2 && RValue_Kind(&args[2]) == KIND_ARRAY;
    if (nameArray && !valueArray) {
        Error_RaiseText("dbg_drop_down :: when value array is not provided, label array is not supported.");
        return;
    }
    int labelAt = -1;
    if (argc >= 4) labelAt = 3;
    else if (argc >= 3 && !nameArray) labelAt = 2;
    const bool labelled = labelAt >= 0 && Given(args, argc, labelAt);
    const std::string label = labelled ? Arg_GetString(args, argc, labelAt) : "";
    std::vector<std::string> values, names;
    std::string text;
    if (valueArray) {
        const RValueArray* valueList = args[1].arr;
        const RValueArray* nameList = nameArray ? args[2].arr : nullptr;
        const int32_t n = valueList ? valueList->length : 0;
        for (int32_t i = 0; i < n; ++i) {
            values.push_back(Arg_GetString(&valueList->elements[i], 1, 0));
            const bool named = nameList && i < nameList->length;
            names.push_back(named ? Arg_GetString(&nameList->elements[i], 1, 0) : values.back());
        }
    } else {
        text = Arg_GetString(args, argc, 1);
    }
    DbgArg_ForEachRef(args, argc, 0, [&](int32_t ref) {
        RunnerDebugFlags |= kOverlayVisibleBits;
        if (valueArray)
            DebugView_AddDropDownValues(labelled ? label.c_str() : nullptr, ref, int32_t(values.size()), names.data(),
                                        values.data());
        else
            DebugView_AddDropDown(labelled ? label.c_str() : nullptr, ref, text.c_str());
    });
}
