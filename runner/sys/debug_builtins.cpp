/*
 * Implements the debugging built-ins that game code calls. Message handlers build one text and
 * pass it to ShowMessage, while the log and overlay handlers change bits in the shared debugFlags
 * and the overlay settings. debug_event compares its text with a few command names and can return
 * a struct of resource counts. The table at the end binds script names to handlers, and
 * DebugFunctions_Register must run before scripts can use them.
 */
#include "runner/sys/debug_builtins.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runner/assets/font_table.h"
#include "runner/builtins/mp_grid.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/struct_builder.h"
#include "runner/core/struct_members.h"
#include "runner/shell/time_sources/time_source_registry.h"
#include "runner/builtins/string_format_placeholders.h"
#include "runner/builtins/string_text.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/error_dialog.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/core/vm/vm_callstack.h"
#include "runner/core/base/console.h"
#include "runner/shell/game_options.h"
#include "runner/sys/builtin_results.h"
#include "runner/core/core_state.h"

namespace {
constexpr uint32_t kOverlayShown = kDebugOverlayShown, kOverlayWindow = kDebugFpsWindow, kLogWindow = kDebugLogWindow;

#define DEBUG_HANDLER(name) \
    void name([[maybe_unused]] RValue* result, QBObjectBase*, QBObjectBase*, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// The text goes in as a "%s" argument, never as the format, so a percent sign in a game's message
// is printed as it is.
void ShowMessage(const char* text) {
    Debug_AddEventMessage(kEventMessageText, "%s", text);
    Console_Printf("%s\n", text);
}

// The resource counts: the structure tables on the console, and the other tables as members of the
// result struct.
void ReportResourceCounts(RValue* result) {
    // Each line's three %d must match the order count, highest index, allocated size used in the
    // print call below.
    struct Kind {
        const char* line;
        int32_t (*count)(int32_t* highest, int32_t* size);
    };
    constexpr Kind kKinds[] = {
        {"DS Lists: %d (Max Index %d Allocated Size %d)\n", Ds_CountLists},
        {"DS Maps: %d (Max Index %d Allocated Size %d)\n", Ds_CountMaps},
        {"DS Queues: %d (Max Index %d Allocated Size %d)\n", Ds_CountQueues},
        {"DS Grids: %d (Max Index %d Allocated Size %d)\n", Ds_CountGrids},
        {"DS Priority: %d (Max Index %d Allocated Size %d)\n", Ds_CountPriorities},
        {"DS Stacks: %d (Max Index %d Allocated Size %d)\n", Ds_CountStacks},
    };
    for (const Kind& k : kKinds) {
        int32_t highest = -1, size = 0;
        const int32_t count = k.count(&highest, &size);
        Console_Printf(k.line, count, highest, size);
    }
    const int32_t fonts = Font_CountLive();
    Console_Printf("Fonts: %d\n", fonts);
    // The result becomes a new struct here, and the calls below add its members.
    StructBuilder counts(Struct_NewInto(result));
    counts.Int("fontCount", fonts);
    int32_t gridMax = -1, gridSize = 0;
    // Has to come before the next two members, because this call fills gridMax and gridSize.
    counts.Int("mpGridCount", MpGrid_CountGrids(&gridMax, &gridSize));
    counts.Int("mpGridMaxIndex", gridMax);
    counts.Int("mpGridArrayAllocatedSize", gridSize);
    counts.Int("timeSourceCount", TimeSource_Count());
}

DEBUG_HANDLER(F_DebugEvent) {
    // Commands are matched exactly, including case. An unknown text changes no setting but is
    // still added to the event messages, and only "ResourceCounts" writes a result.
    const char* text = Arg_GetString(args, argc, 0);
    if (std::strcmp(text, "ResourceCounts") == 0) ReportResourceCounts(result);
    else if (std::strcmp(text, "BreakOnError") == 0) ErrorDialog_SetBreakOnError(true);
    else if (std::strcmp(text, "VMBadRefsIgnore") == 0) VM_SetBadRefsIgnored(true);
    else if (std::strcmp(text, "VMBadRefsCrash") == 0) VM_SetBadRefsIgnored(false);
    Debug_AddEventMessage(kEventMessageText, "%s", text);
}

// One value, or a format followed by the values of its placeholders "{0}", "{1}", ...
DEBUG_HANDLER(F_ShowDebugMessage) {
    if (argc < 1) {
        ShowMessage("");
        return;
    }
    const char* format = Arg_GetString(args, argc, 0);
    // A lone argument is shown unformatted, so a "{0}" in it stays visible.
    if (argc == 1) {
        ShowMessage(format);
        return;
    }
    std::vector<const char*> texts;
    // Argument 1 fills "{0}", argument 2 fills "{1}" and so on: ("{0}-{1}", "a", "b") shows "a-b".
    for (int i = 1; i < argc; ++i) texts.push_back(Arg_GetString(args, argc, i));
    ShowMessage(String_FormatPlaceholders(format, texts.data(), int(texts.size())).c_str());
}

// (format, array of the placeholders' values).
DEBUG_HANDLER(F_ShowDebugMessageExt) {
    // The kinds are tested strictly, with no conversion of a number to text, and each failure
    // raises an error before anything is shown.
    if (argc < 1 || RValue_Kind(&args[0]) != KIND_STRING) {
        Error_RaiseText("show_debug_message_ext :: argument 0 is not a string");
        return;
    }
    if (argc < 2 || RValue_Kind(&args[1]) != KIND_ARRAY || !args[1].arr) {
        Error_RaiseText("show_debug_message_ext :: argument 1 is not an array");
        return;
    }
    const RValueArray* values = args[1].arr;
    std::vector<const char*> texts;
    // The vector holds pointers to the texts, not copies, so they are used up within this call. An
    // empty array simply gives no placeholder values.
    for (int32_t i = 0; i < values->length; ++i) texts.push_back(StrTextOf(&values->elements[i]));
    ShowMessage(String_FormatPlaceholders(RValueString_Text(args[0].str), texts.data(), int(texts.size())).c_str());
}

// Switching the log off also clears the shown bit, which hides the overlay even if
// show_debug_overlay had opened it.
DEBUG_HANDLER(F_ShowDebugLog) {
    if (Arg_GetBool(args, argc, 0)) Core_State().options.debugFlags |= kOverlayShown | kLogWindow;
    else Core_State().options.debugFlags &= ~(kOverlayShown | kLogWindow);
}

// (enable, [collapsed], [scale], [alpha]); hiding keeps the open-window bits.
DEBUG_HANDLER(F_ShowDebugOverlay) {
    DebugOverlaySettings& s = DebugOverlay_Settings();
    if (Arg_GetBool(args, argc, 0)) {
        Core_State().options.debugFlags |= kOverlayShown | kOverlayWindow;
        // Enabling starts the overlay collapsed; the optional second argument below can then clear
        // the window's bit, so this has to come first.
        s.collapsed |= kOverlayShown | kOverlayWindow;
    } else {
        Core_State().options.debugFlags &= ~kOverlayShown;
    }
    // The optional settings are applied when hiding too, so they are in place the next time the
    // overlay is shown.
    if (argc > 1) {
        if (Arg_GetBool(args, argc, 1)) s.collapsed |= kOverlayWindow;
        else s.collapsed &= ~kOverlayWindow;
    }
    // Out-of-range values are pulled to the nearest limit: a scale of 10 becomes 4 and 0.1 becomes
    // 0.5.
    if (argc > 2) s.scale = std::clamp(Arg_GetFloat(args, argc, 2), 0.5f, 4.0f);
    if (argc > 3) s.alpha = std::clamp(Arg_GetFloat(args, argc, 3), 0.0f, 1.0f);
}

DEBUG_HANDLER(F_IsDebugOverlayOpen) { SysResult_Bool(result, (Core_State().options.debugFlags & kOverlayShown) != 0); }
}  // namespace

// Entries with -1 take a varying number of arguments, so their handlers must check argc themselves
// before using optional ones.
constexpr BuiltinFunctionEntry kDebugBuiltins[] = {
    {"debug_event", F_DebugEvent, 1},
    {"show_debug_message", F_ShowDebugMessage, -1},
    {"show_debug_message_ext", F_ShowDebugMessageExt, 2},
    {"show_debug_log", F_ShowDebugLog, 1},
    {"show_debug_overlay", F_ShowDebugOverlay, -1},
    {"is_debug_overlay_open", F_IsDebugOverlayOpen, 0},
    {"debug_get_callstack", F_DebugGetCallstack, -1},
};

void DebugFunctions_Register() {
    Builtin_RegisterRows(kDebugBuiltins);
}
