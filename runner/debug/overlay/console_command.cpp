/*
 * Runs lines typed into the overlay's console and finds names that match a partly typed word. A
 * line is cut up by DebugConsole_SplitWords and its words go to DebugConsole_Execute, which looks
 * the first one up as a function, then a script, then a built-in variable. For a call, the other
 * words become values through Argument and are passed on through script_execute.
 * DebugConsole_Candidates is separate and only reads the name tables. No state is kept between
 * calls.
 */
#include "runner/debug/overlay/console_command.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "runner/assets/asset_lookup.h"
#include "runner/builtins/string_text.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_table.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc_globals.h"
#include "runner/core/number_text.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/script.h"
#include "runner/core/struct_members.h"

namespace {
int BuiltinIndex(const char* name) {
    for (int i = 0; i < Builtin_Count(); ++i)
        if (std::strcmp(Builtin_EntryAt(i)->name, name) == 0) return i;
    return -1;
}

RValue Number(double d) {
    RValue v{};
    v.kind = KIND_NUMBER;
    v.real = d;
    return v;
}

// One argument from one word.
RValue Argument(const char* word) {
    // The order of the tests decides the type. Quotes come first, so a quoted "global" stays text;
    // asset names come before true, false and numbers; whatever matches nothing becomes a string
    // even without quotes.
    RValue v{};
    const size_t n = std::strlen(word);
    if (word[0] == '"') {
        // Drops the first and last characters: a quoted ab has length 4 and keeps the 2 from index
        // 1. The test on n stops n - 2 from wrapping when the word is a lone quote.
        RValue_InitString(&v, std::string(word + 1, n > 1 ? n - 2 : 0).c_str());
        return v;
    }
    if (std::strcmp(word, "global") == 0) {
        RValue_InitObject(&v, Variable_GlobalObject());
        return v;
    }
    if (Asset_GetRefByName(word, &v)) return v;
    if (std::strcmp(word, "true") == 0 || std::strcmp(word, "false") == 0) {
        v.kind = KIND_BOOL;
        v.real = word[0] == 't' ? 1 : 0;
        return v;
    }
    double d = 0;
    if (String_ToNumber(word, &d)) return Number(d);
    RValue_InitString(&v, word);
    return v;
}

// Prints the "message" member when the thrown value is an object that has one, else the value
// itself as text. Stack lines follow only if "stacktrace" is an array.
void PrintException(const RValue& value) {
    QBObjectBase* object = RValue_Kind(&value) == KIND_OBJECT ? value.obj : nullptr;
    const RValue* message = object ? Struct_GetMember(object, "message") : nullptr;
    Console_PrintfDebug("ERROR : %s\n", message ? StrTextOf(message) : StrTextOf(&value));
    const RValue* stack = object ? Struct_GetMember(object, "stacktrace") : nullptr;
    if (stack && RValue_Kind(stack) == KIND_ARRAY && stack->arr)
        for (int32_t i = 0; i < stack->arr->length; ++i) Console_PrintfDebug("%s\n", StrTextOf(&stack->arr->elements[i]));
}
}  // namespace

// The returned pointers point into the caller's buffer, which must be writable and outlive them.
// The line say "a b" c gives three words, the second still with its quotes.
std::vector<char*> DebugConsole_SplitWords(char* line) {
    std::vector<char*> words;
    char* p = line;
    while (*p) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) break;
        char* start = p;
        bool quoted = false;
        while (*p && (quoted || !std::isspace(static_cast<unsigned char>(*p)))) {
            if (*p == '"') quoted = !quoted;
            ++p;
        }
        // At the end of the line p must stay on the terminator so that the outer loop stops;
        // stepping past it would read beyond the buffer.
        if (*p) *p++ = '\0';
        words.push_back(start);
    }
    return words;
}

void DebugConsole_Execute(int count, char** words, bool quiet) {
    if (count < 1) return;
    int id = -1;
    // A function hides a script of the same name, and either hides a built-in variable.
    if (!Function_ResolveName(words[0], &id)) {
        id = Script_Find(words[0]);
        if (id < 0) {
            const int32_t row = BuiltinVar_FindByName(words[0]);
            if (row < 0) {
                Console_PrintfDebug("ERROR : unknown command \"%s\"\n", words[0]);
                return;
            }
            // A variable is read from the global instance; further words on the line are ignored,
            // and quiet suppresses only the printing.
            LocalValue value;
            BuiltinVar_Get(Variable_GlobalObject(), row, -1, value.get());
            if (!quiet) Console_PrintfDebug("%s\n", StrTextOf(value.get()));
            return;
        }
    }
    const int execute = BuiltinIndex("script_execute");
    if (execute < 0) return;
    std::vector<RValue> args;
    // script_execute takes the id of what to call as its first argument, so a command with two
    // arguments passes three values.
    args.push_back(Number(id));
    for (int i = 1; i < count; ++i) args.push_back(Argument(words[i]));
    std::vector<RValue*> pointers;
    // Addresses are taken once args is complete, since a push_back could move its elements and
    // leave the pointers dangling.
    for (RValue& a : args) pointers.push_back(&a);
    QBObjectBase* global = Variable_GlobalObject();
    LocalValue result;
    // An exception from the called code ends here as printed text and does not unwind through the
    // overlay.
    try {
        Builtin_CallByIndex(global, global, result.get(), int(args.size()), execute, pointers.data());
        if (!quiet) Console_PrintfDebug("%s\n", StrTextOf(result.get()));
    } catch (const QBVHLException& e) {
        PrintException(e.Value());
    } catch (...) {
        Console_PrintfDebug("ERROR : unhandled exception\n");
    }
    // Reached after success and after either catch, so the argument values are released in all
    // three cases.
    for (RValue& a : args) RValue_Release(&a);
}

// Matching is case-sensitive and finds the word anywhere in a name.
std::vector<std::string> DebugConsole_Candidates(const std::string& word) {
    std::vector<std::string> names;
    const auto add = [&](const char* name) {
        if (name && std::strstr(name, word.c_str())) names.emplace_back(name);
    };
    for (int i = 0; i < Builtin_Count(); ++i) {
        const char* name = Builtin_EntryAt(i)->name;
        // The test on name[0] comes before name[1] so that an empty name is not read past its
        // terminator.
        if (!name || name[0] == '@' || (name[0] && name[1] == '@')) continue;
        add(name);
    }
    for (int32_t row = 0; row < BuiltinVar_Count(); ++row) add(BuiltinVar_NameOf(row));
    for (int32_t i = 0; i < Object_Count(); ++i) add(Object_GetName(i));
    // For "ds" the order is ds_map, ds_list, rods: the two prefixes first, the shorter leading,
    // then the name that merely contains it. Equal names end up side by side, which the unique
    // call below relies on.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const bool pa = a.rfind(word, 0) == 0, pb = b.rfind(word, 0) == 0;
        if (pa != pb) return pa;
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
