// The input definitions, the per-player blocks and their step-by-step copies.
#include <algorithm>
#include <map>
#include <set>

#include "runner/core/base/console.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/rollback/input_state.h"
#include "runner/rollback/rollback_input.h"

namespace {

// Counts the binary digits needed to write n: shifts right until nothing is left, so 0 gives 0.
// The scales are themselves reachable values, so a field must hold the scale and not just the
// numbers below it: 250 gives 8 bits (up to 255), 500 gives 9 (up to 511) and 16000 gives 14 (up
// to 16383).
int32_t BitsOf(uint32_t n) {
    int32_t bits = 0;
    for (; n; n >>= 1) ++bits;
    return bits;
}
const int32_t kTriggerBits = BitsOf(kTriggerScale);
const int32_t kAxisBits = BitsOf(kAxisScale);
// Window coordinates up to 16,000 pixels; room coordinates take a whole float's 32 bits.
const int32_t kWindowBits = BitsOf(16000);

void Sort(std::vector<InputDefinition>& list) {
    // Packed in key-code order, not member order: every machine packs the same definition the same way, whatever
    // order its struct's members happen to be in.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
}

// Resizes a block, zero-filled when its size changes.
void Size(InputBlock& block, int32_t size) {
    // A block that already has the right size keeps its bytes, so setting up the players again
    // with the same sizes does not wipe their input.
    if (block.Size() == size) return;
    block.bytes.assign(size_t(size), 0);
}

}  // namespace

// One record for the whole process, made on the first call; every function of the module works on
// it through this reference.
RollbackInputState& Rollback_Input() {
    static RollbackInputState state;
    return state;
}

// Defining, packing and reading all take their field widths from here, so a changed width moves
// every later field in the packed input. The trigger codes 0x8007 and 0x8008 lie inside the pad
// button range but carry a value, which is why they are tested by themselves; the other pad
// buttons, keys, mouse buttons and wheel codes fall through to 1 bit.
int32_t Rollback_InputWidth(int32_t code) {
    if (code == kPadTriggerLeft || code == kPadTriggerRight) return kTriggerBits;
    if (code >= kPadAxisFirst && code <= kPadAxisLast) return kAxisBits;
    if (code == kMouseRoomX || code == kMouseRoomY) return 32;
    if (code == kMouseWindowX || code == kMouseWindowY) return kWindowBits;
    return 1;
}

// Replaces the definitions with the struct's members. A number member gives one entry; an array
// gives one entry per element under the same name, so jump: [32, 38] becomes two 1-bit fields
// called jump, which are merged again when the input is read back.
void Rollback_DefineInput(QBObjectBase* definition) {
    RollbackInputState& s = Rollback_Input();
    if (!definition || definition->MemberCount() == 0) {
        Error_Raise("Empty input definition.");
        return;
    }
    s.definitions.clear();
    int32_t total = 0;
    std::set<int32_t> used;
    auto add = [&](const char* name, int32_t code) {
        // The set spans the whole definition, so a code repeated under another member name is
        // caught as well as one repeated inside an array.
        if (!used.insert(code).second) Error_Raise("Input definition contains constant %d twice which is not allowed.", code);
        total += Rollback_InputWidth(code);
        Console_Printf("Pushing '%s' with keycode '%d' to input definition, size %d bits.\n", name, code, total);
        s.definitions.push_back({name, code});
    };
    definition->ForEachMember([&](int id, const RValue* v) {
        const char* name = Variable_NameOf(id);
        if (RValue_Kind(v) == KIND_NUMBER) {
            add(name, int32_t(v->real));
        } else if (RValue_Kind(v) == KIND_ARRAY && v->arr) {
            for (int32_t e = 0; e < v->arr->length; ++e) {
                const RValue* element = &v->arr->elements[e];
                if (RValue_Kind(element) == KIND_NUMBER) add(name, int32_t(element->real));
                else Error_Raise("Input definition with label %s is not a real value or array of reals.", name);
            }
        } else {
            Error_Raise("Input definition with label %s is not a real value or array of reals.", name);
        }
    });
    Sort(s.definitions);
    // Whole bytes per player; the last byte's unused bits stay 0.
    s.inputSize = (total + 7) / 8;
}

// Leaves an existing definition alone, so it can be called at every game creation and only fills
// in when the game defined nothing. After sorting, space (32) is bit 0, left (37) bit 1, up (38)
// bit 2, and z (90) bit 11.
void Rollback_DefineDefaultInput() {
    RollbackInputState& s = Rollback_Input();
    if (!s.definitions.empty()) return;
    s.definitions = {{"w", 87},     {"a", 65},  {"s", 83},    {"d", 68},    {"z", 90},    {"x", 88},
                     {"c", 67},     {"space", 32}, {"up", 38}, {"left", 37}, {"down", 40}, {"right", 39}};
    Sort(s.definitions);
    // Twelve keys of 1 bit each: 19 / 8 gives 2 bytes, with the last 4 bits unused.
    s.inputSize = (12 + 7) / 8;
}

// Stores the list under the player id, replacing that player's earlier one. It is neither sorted
// nor counted into inputSize, because mock entries are read straight from the devices and are not
// packed.
void Rollback_DefineMockInput(int32_t playerId, QBObjectBase* definition) {
    if (!definition || definition->MemberCount() == 0) {
        Error_Raise("Empty mock input definition for player_id %d.", playerId);
        return;
    }
    std::vector<InputDefinition> list;
    definition->ForEachMember([&](int id, const RValue* v) {
        const char* name = Variable_NameOf(id);
        if (RValue_Kind(v) != KIND_NUMBER) Error_Raise("Mock definition contains non-real value.");
        const int32_t code = int32_t(RValue_ToReal(v));
        Console_Printf("Pushing '%s' with keycode '%d' to mock input definition for player_id %d.\n", name, code,
                       playerId);
        list.push_back({name, code});
    });
    Rollback_Input().mocks[playerId] = std::move(list);
}

const std::vector<InputDefinition>& Rollback_InputDefinitions() { return Rollback_Input().definitions; }

// Sizes every block from inputSize, so it has to run again after the definitions or the number of
// players change. A negative count is taken as 0.
void Rollback_SetupPlayerInputs(int32_t n) {
    RollbackInputState& s = Rollback_Input();
    n = std::max(n, 0);
    s.playerCount = n;
    Size(s.local, s.inputSize);
    s.current.resize(size_t(n));
    s.previous.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        Size(s.current[size_t(i)], s.inputSize);
        Size(s.previous[size_t(i)], s.inputSize);
    }
    // Players lie one after the other: with 2 bytes per player, player 3 starts at byte 6.
    Size(s.frame, n * s.inputSize);
    Size(s.previousFrame, n * s.inputSize);
}

int32_t Rollback_InputPlayerCount() { return Rollback_Input().playerCount; }

// Cuts the frame's joined input into per-player blocks: the saved frame becomes previous, the new
// one current. The per-player blocks must already hold inputSize bytes, which
// Rollback_SetupPlayerInputs sees to.
void Rollback_StoreFrameInputs() {
    RollbackInputState& s = Rollback_Input();
    const size_t size = size_t(s.inputSize);
    for (int32_t i = 0; i < s.playerCount; ++i) {
        const size_t at = size_t(i) * size;
        // Blocks sized before the player count changed are not read past their end.
        if (at + size > s.frame.bytes.size() || at + size > s.previousFrame.bytes.size()) break;
        std::copy_n(s.previousFrame.bytes.begin() + long(at), size, s.previous[size_t(i)].bytes.begin());
        std::copy_n(s.frame.bytes.begin() + long(at), size, s.current[size_t(i)].bytes.begin());
    }
    // Has to come after the loop: saved earlier, previous would equal current and no pressed or
    // released edge would ever show.
    s.previousFrame.bytes = s.frame.bytes;
}

// Drops mocks and per-player blocks but keeps the definitions and inputSize, so the default
// definition does not replace them later.
void Rollback_ResetInput() {
    RollbackInputState& s = Rollback_Input();
    s.mocks.clear();
    s.current.clear();
    s.previous.clear();
    s.playerCount = 0;
}

int32_t Rollback_InputSize() { return Rollback_Input().inputSize; }
InputBlock& Rollback_FrameInputs() { return Rollback_Input().frame; }
InputBlock& Rollback_PreviousInputs() { return Rollback_Input().previousFrame; }
