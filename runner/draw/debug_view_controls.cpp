// The dbg_* control builders: each reads its arguments with their defaults and adds one control per
// debug reference to the current view and section, making the overlay visible.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/builtin_args.h"
#include "runner/core/game_options_state.h"
#include "runner/core/gc_globals.h"
#include "runner/core/method_invoke.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/draw/debug_view_args.h"
#include "runner/draw/debug_view_builtins.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/core/core_state.h"

namespace {

// Set together with one OR in Shown, which leaves the other debug flags as they were.
constexpr uint32_t kOverlayVisibleBits = 0x40000100u;

bool Given(const RValue* args, int argc, int i) { return DbgArg_Given(args, argc, i); }
// Undefined counts as not given, so a script can pass over a middle argument: (ref, undefined,
// undefined, "Speed") gives a slider its label and keeps both default bounds.
double RealOr(const RValue* args, int argc, int i, double fallback) {
    return Given(args, argc, i) ? Arg_GetReal(args, argc, i) : fallback;
}
// The value is read as 32 bits even though the result is wider; the sprite button reads its
// colours with Arg_GetInt64 instead.
int64_t IntOr(const RValue* args, int argc, int i, int64_t fallback) {
    return Given(args, argc, i) ? Arg_GetInt32(args, argc, i) : fallback;
}

// Adding a control makes the overlay and its views visible, as the game expects to see what it built.
void Shown() { Core_State().options.debugFlags |= kOverlayVisibleBits; }

// The label of argument `at`, or null when not given (the reference's own label is used).
struct Label {
    // A negative `at` means that the call has no place for a label, as the drop-down can decide.
    Label(const RValue* args, int argc, int at) {
        if (at >= 0 && Given(args, argc, at)) {
            text = Arg_GetString(args, argc, at);
            given = true;
        }
    }
    // The pointer leads into this object's own string, so the Label has to outlive each use of it.
    // The handlers keep it as a local for the whole call.
    const char* get() const { return given ? text.c_str() : nullptr; }
    std::string text;     // a copy: the argument's string may go before the control is added
    bool given = false;   // an empty text given still counts as given
};

// fn(ref) once per reference of argument 0, the overlay shown first.
void PerRef(const RValue* args, int argc, const std::function<void(int32_t)>& fn) {
    // Shown is called inside the loop, so an array that is empty or holds no usable reference
    // leaves the overlay's visibility alone.
    DbgArg_ForEachRef(args, argc, 0, [&](int32_t ref) {
        Shown();
        fn(ref);
    });
}

using SliderBuilder = void (*)(const char*, int32_t, double, double, double);
// The real and integer sliders share one argument order: reference, minimum, maximum, label, step.
// The values are read once and used for each reference, so an array of three references gives
// three sliders with the same bounds and label.
void Slider(const RValue* args, int argc, SliderBuilder add) {
    const Label label(args, argc, 3);
    // Without bounds: from the smallest positive normal double up to the largest.
    const double min = RealOr(args, argc, 1, DBL_MIN);
    const double max = RealOr(args, argc, 2, DBL_MAX);
    // A step of -1 tells the builder that none was given.
    const double step = RealOr(args, argc, 4, -1);
    PerRef(args, argc, [&](int32_t ref) { add(label.get(), ref, min, max, step); });
}

// The reference a button calls: a callable is kept in a global variable of its own, named by the
// builder's counter; a reference of another type is taken as a debug reference.
int32_t CallableRef(const RValue* args, int argc, int i, int* counter) {
    const RValue* v = i < argc ? &args[i] : nullptr;
    // A script reference is let through here, since it is handled as a callable further down and
    // not as a debug reference.
    if (v && RValue_Kind(v) == KIND_REF && DbgArg_RefType(v) != kRefTypeScript)
        return Arg_GetRefIndex(args, argc, i, kRefTypeDebugRef, DebugRef_Count(), nullptr);
    // A missing argument raises as well. The -1 fails ValidRef in both callers, so no button is
    // added if the raise returns.
    if (!v || !RValue_IsCallable(v)) {
        Error_RaiseText("argument 1 needs to be function");
        return -1;
    }
    char name[32];
    std::snprintf(name, sizeof name, "@@DbgRef%d@@", (*counter)++);
    const int32_t variable = Variable_FindOrAddName(name);
    QBObjectBase* global = Variable_GlobalObject();
    // The debug reference made below points at a variable and not at a value, which is why the
    // callable has to be stored in one first.
    Variable_SetOnObject(global, variable, ARRAY_INDEX_WHOLE, v);
    return DebugRef_Create(name, global, variable, kDebugNoIndex);
}

// Needed after each direct read of a reference, because with errors suppressed the reader can hand
// back an index outside the table.
bool ValidRef(int32_t ref) { return ref >= 0 && ref < DebugRef_Count(); }

// Tells the two forms of the text controls apart: references go through PerRef, anything else is
// read as literal text.
bool RefOrList(const RValue* args, int argc) {
    return argc > 0 && (RValue_Kind(&args[0]) == KIND_REF || RValue_Kind(&args[0]) == KIND_ARRAY);
}

}  // namespace

// The counters go into the names of the global variables behind the buttons, so they restart
// together with the tables. Zeroed alone, they would let a new button take over the variable of
// one that is still listed.
void DebugViewBuiltins_Reset() {
    DebugViewState& views = DrawArea_State().debugViews;
    views.buttonCount = views.spriteButtonCount = 0;
    DebugView_Reset();
}

BUILTIN_HANDLER(F_DbgSlider) { Slider(args, argc, DebugView_AddSlider); }
BUILTIN_HANDLER(F_DbgSliderInt) { Slider(args, argc, DebugView_AddSliderInt); }
BUILTIN_HANDLER(F_DbgCheckbox) {
    const Label label(args, argc, 1);
    PerRef(args, argc, [&](int32_t ref) { DebugView_AddCheckBox(label.get(), ref); });
}
BUILTIN_HANDLER(F_DbgColour) {
    const Label label(args, argc, 1);
    PerRef(args, argc, [&](int32_t ref) { DebugView_AddColour(label.get(), ref); });
}
BUILTIN_HANDLER(F_DbgWatch) {
    const Label label(args, argc, 1);
    PerRef(args, argc, [&](int32_t ref) { DebugView_AddWatch(label.get(), ref); });
}

BUILTIN_HANDLER(F_DbgTextInput) {
    const Label label(args, argc, 1);
    // Copied before any control is added, for the same reason as the label. Without the argument
    // the type is "s".
    const std::string type = Given(args, argc, 2) ? Arg_GetString(args, argc, 2) : "s";
    PerRef(args, argc, [&](int32_t ref) { DebugView_AddTextInput(label.get(), ref, type.c_str()); });
}

BUILTIN_HANDLER(F_DbgText) {
    if (RefOrList(args, argc)) {
        PerRef(args, argc, [&](int32_t ref) { DebugView_AddText(nullptr, ref); });
        return;
    }
    const std::string text = Arg_GetString(args, argc, 0);
    Shown();
    // Literal text has no variable behind it, so it goes with reference -1. The reference form
    // above does the reverse and passes null as the text.
    DebugView_AddText(text.c_str(), -1);
}

BUILTIN_HANDLER(F_DbgTextSeparator) {
    const int32_t alignment = int32_t(IntOr(args, argc, 1, 0));
    if (RefOrList(args, argc)) {
        PerRef(args, argc, [&](int32_t ref) { DebugView_AddTextSeparator(nullptr, ref, alignment); });
        return;
    }
    const std::string text = Arg_GetString(args, argc, 0);
    Shown();
    DebugView_AddTextSeparator(text.c_str(), -1, alignment);
}

BUILTIN_HANDLER(F_DbgSameLine) {
    Shown();
    DebugView_AddSameLine();
}

BUILTIN_HANDLER(F_DbgSprite) {
    const Label label(args, argc, 2);
    const int32_t width = int32_t(IntOr(args, argc, 3, -1)), height = int32_t(IntOr(args, argc, 4, -1));
    auto addPair = [&](int32_t sprite, int32_t frame) {
        // Both references are checked before the overlay is shown, so a bad pair adds nothing and
        // changes no flag.
        if (!ValidRef(sprite) || !ValidRef(frame)) return;
        Shown();
        DebugView_AddSprite(label.get(), sprite, frame, width, height);
    };
    // Two arrays are paired by position up to the shorter one: three sprites with two frames give
    // two controls. An array beside a single reference does not count as a pair of lists and goes
    // to the plain read at the end.
    if (argc > 1 && RValue_Kind(&args[0]) == KIND_ARRAY && RValue_Kind(&args[1]) == KIND_ARRAY) {
        const RValueArray* sprites = args[0].arr;
        const RValueArray* frames = args[1].arr;
        const int32_t n = std::min(sprites ? sprites->length : 0, frames ? frames->length : 0);
        for (int32_t i = 0; i < n; ++i) {
            // The reader takes an argument list and a position, so the two elements are laid out
            // like a call with two arguments.
            const RValue pair[2] = {sprites->elements[i], frames->elements[i]};
            addPair(Arg_GetRefIndex(pair, 2, 0, kRefTypeDebugRef, DebugRef_Count(), nullptr),
                    Arg_GetRefIndex(pair, 2, 1, kRefTypeDebugRef, DebugRef_Count(), nullptr));
        }
        return;
    }
    addPair(Arg_GetRefIndex(args, argc, 0, kRefTypeDebugRef, DebugRef_Count(), nullptr),
            Arg_GetRefIndex(args, argc, 1, kRefTypeDebugRef, DebugRef_Count(), nullptr));
}

BUILTIN_HANDLER(F_DbgButton) {
    const Label label(args, argc, 0);
    // Callable and counter come before the size: a call without a usable callable ends here,
    // before the overlay is shown.
    const int32_t ref = CallableRef(args, argc, 1, &DrawArea_State().debugViews.buttonCount);
    if (!ValidRef(ref)) return;
    Shown();
    DebugView_AddButton(label.get(), ref, int32_t(IntOr(args, argc, 2, 150)), int32_t(IntOr(args, argc, 3, 25)));
}

BUILTIN_HANDLER(F_DbgSpriteButton) {
    const Label label(args, argc, 0);
    const int32_t ref = CallableRef(args, argc, 1, &DrawArea_State().debugViews.spriteButtonCount);
    if (!ValidRef(ref)) return;
    const int32_t sprite = Arg_GetRefIndex(args, argc, 2, kRefTypeDebugRef, DebugRef_Count(), nullptr);
    const int32_t frame = Arg_GetRefIndex(args, argc, 3, kRefTypeDebugRef, DebugRef_Count(), nullptr);
    if (!ValidRef(sprite) || !ValidRef(frame)) return;
    // Defaults for arguments 4 to 11, so n[6] is argument 10. The last two are unsigned 32-bit
    // values: 0xFF000000 is 4278190080, too large for a signed 32-bit read, which is why all eight
    // are held as 64 bits. The -1 turns into 0xFFFFFFFF in the cast.
    const int64_t defaults[] = {0, 0, 0, 0, 0, 0, int64_t(0xFF000000u), -1};
    int64_t n[8];
    for (int i = 0; i < 8; ++i) n[i] = Given(args, argc, 4 + i) ? Arg_GetInt64(args, argc, 4 + i) : defaults[i];
    Shown();
    DebugView_AddSpriteButton(label.get(), ref, sprite, frame, int32_t(n[0]), int32_t(n[1]), int32_t(n[2]),
                              int32_t(n[3]), int32_t(n[4]), int32_t(n[5]), uint32_t(n[6]), uint32_t(n[7]));
}

// Takes either one string describing the entries or an array of values, optionally with an array
// of names beside it. Names without values are refused, since there would be nothing for them to
// stand for.
BUILTIN_HANDLER(F_DbgDropDown) {
    const bool valueArray = argc > 1 && RValue_Kind(&args[1]) == KIND_ARRAY;
    const bool nameArray = argc > 2 && RValue_Kind(&args[2]) == KIND_ARRAY;
    if (nameArray && !valueArray) {
        Error_RaiseText("dbg_drop_down :: when value array is not provided, label array is not supported.");
        return;
    }
    // The label's place depends on the form: (ref, values, names, label) has it at 3, (ref,
    // values, label) at 2, and (ref, values, names) has none, so the reference's own label is
    // used.
    int labelAt = -1;
    if (argc >= 4) labelAt = 3;
    else if (argc >= 3 && !nameArray) labelAt = 2;
    const Label label(args, argc, labelAt);
    std::vector<std::string> names;
    const RValue* values = nullptr;
    std::string text;
    if (valueArray) {
        const RValueArray* valueList = args[1].arr;
        const RValueArray* nameList = nameArray ? args[2].arr : nullptr;
        const int32_t n = valueList ? valueList->length : 0;
        // The values are borrowed from the script's array, while `names` is built here and ends
        // with the call.
        values = valueList ? valueList->elements : nullptr;
        for (int32_t i = 0; i < n; ++i) {
            // Values beyond the end of the name list are shown by their own text: with values 1,
            // 2, 3 and names "a", "b", the entries read "a", "b", "3".
            const bool named = nameList && i < nameList->length;
            names.push_back(Arg_GetString(named ? &nameList->elements[i] : &valueList->elements[i], 1, 0));
        }
    } else {
        text = Arg_GetString(args, argc, 1);
    }
    PerRef(args, argc, [&](int32_t ref) {
        if (valueArray) DebugView_AddDropDownValues(label.get(), ref, int32_t(names.size()), names.data(), values);
        else DebugView_AddDropDown(label.get(), ref, text.c_str());
    });
}
