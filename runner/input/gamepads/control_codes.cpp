// Control codes name buttons and axes whatever the device; the index a code selects depends only
// on the slot: the Xbox slots use the button-word layout, every other slot the standard layout.
#include <cstdint>

#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/gamepad_table.h"

namespace {
constexpr int32_t kFirstCode = 0x8000;

struct Code {
    int32_t code;      // what game code passes
    int32_t standard;  // raw slots
    int32_t xbox;      // Xbox slots; -1 selects nothing
};

constexpr Code kButtons[] = {
    {0x8001, 0, 12},  {0x8002, 1, 13},  {0x8003, 2, 14},  {0x8004, 3, 15},  {0x8005, 4, 8},
    {0x8006, 5, 9},   {0x8007, 6, 10},  {0x8008, 7, 11},  {0x8009, 8, 5},   {0x800A, 9, 4},
    {0x800B, 10, 6},  {0x800C, 11, 7},  {0x800D, 12, 0},  {0x800E, 13, 1},  {0x800F, 14, 2},
    {0x8010, 15, 3},  {0x801F, 16, -1}, {0x8020, 17, -1}, {0x8021, 18, -1}, {0x8022, 19, -1},
    {0x8023, 20, -1}, {0x8024, 21, -1}, {0x8025, 22, -1}, {0x8026, 23, -1}, {0x8027, 24, -1},
    {0x8028, 25, -1}, {0x8029, 26, -1}, {0x802A, 27, -1},
};
// The Xbox pads' y axes have up positive: their codes read them inverted.
constexpr Code kAxes[] = {
    {0x8011, 0, 0},
    {0x8012, 1, 1 | kPadAxisInvert},
    {0x8013, 2, 2},
    {0x8014, 3, 3 | kPadAxisInvert},
};

bool XboxSlot(int32_t slot) { return slot >= 0 && slot < kXInputSlots; }

template <size_t N>
const Code* Find(const Code (&table)[N], int32_t code) {
    for (const Code& c : table)
        if (c.code == code) return &c;
    return nullptr;
}
}  // namespace

int32_t Gamepad_MapButton(int32_t slot, int32_t code) {
    if (code < kFirstCode) return code;
    const Code* c = Find(kButtons, code);
    if (!c) return XboxSlot(slot) ? -1 : code;
    return XboxSlot(slot) ? c->xbox : c->standard;
}

int32_t Gamepad_MapAxis(int32_t slot, int32_t code) {
    if (code < kFirstCode) return code;
    const Code* c = Find(kAxes, code);
    if (!c) return XboxSlot(slot) ? 0 : code;
    return XboxSlot(slot) ? c->xbox : c->standard;
}
