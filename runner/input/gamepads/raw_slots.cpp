/*
 * Opens the raw controllers, lends them pads from the gamepad table and copies their readings
 * there while the window has the focus. DInput_Start opens the controllers and then calls
 * Gamepad_Init, which comes back through DInput_AssignPads with the pads to share out. DInput_Poll
 * fills those pads, through the mapping when a pad has one. DInput_Reenumerate matches the records
 * to the attached controllers by instance id and takes back the pads of those that left. The table
 * owns the pads; the records own only the joysticks.
 */
#include "runner/input/gamepads/raw_slots.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gamepad/pad_devices.h"
#include "platform/gamepad/raw_joystick.h"
#include "runner/core/base/console.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/input/gamepads/gamepad.h"
#include "runner/input/gamepads/gamepad_mapping.h"
#include "runner/input/gamepads/gamepad_state.h"
#include "runner/input/gamepads/gamepad_table.h"
#include "runner/input/gamepads/mapped_layout.h"

namespace {
// What one device object holds at most.
constexpr int kMaxButtons = 128, kMaxAxes = 40, kMaxHats = 4;
// The result code a controller that cannot be read reports (unplugged).
constexpr uint32_t kUnplugged = 0x80040209;

// Controllers that are never opened.
bool NeverOpened(uint16_t vendor, uint16_t product) {
    return (vendor == 0x28DE && product == 0x11FF) || (vendor == 0x045E && product == 0x02A1) ||
           (vendor == 0x045E && product == 0x028E);
}

// The identifier a mapping is found by: 3 and the vendor and product numbers, little-endian.
void BuildIdentifier(uint16_t vendor, uint16_t product, uint8_t out[16]) {
    // Bytes not set below stay 0. Vendor 0x1234 and product 0x5678 give the GUID text
    // "03000000341200007856000000000000".
    std::fill(out, out + 16, uint8_t(0));
    out[0] = 3;
    out[4] = uint8_t(vendor & 0xFF);
    out[5] = uint8_t(vendor >> 8);
    out[8] = uint8_t(product & 0xFF);
    out[9] = uint8_t(product >> 8);
}

// The attached controllers the Xbox slots do not serve, each becoming a record at the front.
std::vector<std::unique_ptr<RawDevice>> Enumerate() {
    std::vector<std::unique_ptr<RawDevice>> list;
    for (const PadDeviceInfo& d : PadDevices_List()) {
        if (d.xbox || NeverOpened(d.vendor, d.product)) continue;
        auto record = std::make_unique<RawDevice>();
        record->id = d.id;
        BuildIdentifier(d.vendor, d.product, record->identifier);
        record->name = d.name;
        list.insert(list.begin(), std::move(record));
    }
    return list;
}

// False means the controller did not open. Both callers then drop the record, so a later
// DInput_Reenumerate finds none for it and tries again.
bool SetUp(RawDevice& d) {
    d.joystick = std::make_unique<RawJoystick>(d.id);
    return d.joystick->Opened();
}

void GivePad(RawDevice& d) {
    std::vector<CGamepad*>& free = Gamepad_State().rawFree;
    // With no pad left the record keeps a null pad: the controller stays open, but DInput_Poll
    // does not read it.
    if (free.empty()) return;
    d.pad = free.back();
    free.pop_back();
    // The identifier goes in first, because the description depends on the pad's mapping, which is
    // found by that identifier.
    d.pad->SetGUID(d.identifier);
    d.pad->SetDescription(d.pad->Mapping() ? d.pad->Mapping()->name.c_str() : d.name.c_str());
}

// Needs a non-null pad, which DInput_Poll checks. When the read fails, the pad is left untouched.
void Read(RawDevice& d) {
    RawJoystickState raw;
    if (!d.joystick->Read(&raw)) return;
    const int buttons = std::min(int(raw.buttons.size()), kMaxButtons);
    const int axes = std::min(int(raw.axes.size()), kMaxAxes);
    const int hats = std::min(int(raw.hats.size()), kMaxHats);
    std::vector<float> b(static_cast<size_t>(buttons)), a(static_cast<size_t>(axes));
    std::vector<int32_t> h(static_cast<size_t>(hats));
    for (int i = 0; i < buttons; ++i) b[size_t(i)] = raw.buttons[size_t(i)] ? 1.0f : 0.0f;
    // A reading of -32768 divides to about -1.00003, so the clamp is needed to keep the value
    // within -1..1.
    for (int i = 0; i < axes; ++i) a[size_t(i)] = std::clamp(float(raw.axes[size_t(i)]) / 32767.0f, -1.0f, 1.0f);
    for (int i = 0; i < hats; ++i) h[size_t(i)] = raw.hats[size_t(i)];
    if (const GamepadMapping* mapping = d.pad->Mapping()) {
        Gamepad_UpdateMapped(*d.pad, *mapping, b.data(), buttons, a.data(), axes, h.data(), hats);
        return;
    }
    d.pad->ResizeWithHats(buttons, axes, hats);
    d.pad->SetValuesWithHats(b.data(), a.data(), h.data());
}
}  // namespace

int DInput_Start() {
    if (!Gamepad_Options().directInput) {
        Gamepad_Init(0);
        return -1;
    }
    if (!PadDevices_Started()) {
        // The raw slots are created even when the device layer did not start, so the table still
        // has 12 entries.
        Gamepad_Init(kDirectInputSlots);
        return -1;
    }
    GamepadState& st = Gamepad_State();
    st.rawStarted = true;
    st.rawDevices.clear();
    for (auto& record : Enumerate())
        if (SetUp(*record)) st.rawDevices.push_back(std::move(record));
    const int count = int(st.rawDevices.size());
    // The records must be in place by now: this calls DInput_AssignPads, which gives pads to the
    // records it finds.
    Gamepad_Init(kDirectInputSlots);
    return count;
}

void DInput_AssignPads(const std::vector<CGamepad*>& pads) {
    // Object 0 on top, so controllers take slots 4, 5, 6 ... in turn.
    GamepadState& st = Gamepad_State();
    st.rawFree.assign(pads.rbegin(), pads.rend());
    for (auto& d : st.rawDevices) GivePad(*d);
}

void DInput_Poll() {
    // Without the focus the controllers are refused to the game: values stay, silently.
    if (!Runner_SharedBlock()->windowHasFocus) return;
    for (auto& d : Gamepad_State().rawDevices) {
        if (d->joystick->Attached()) {
            if (!d->pad) continue;
            Read(*d);
            d->pad->SetConnected(true);
        } else {
            if (d->pad) d->pad->SetConnected(false);
            Console_Printf("Lost device -> %s - %08x\n", d->name.c_str(), kUnplugged);
        }
    }
}

void DInput_Reenumerate() {
    GamepadState& st = Gamepad_State();
    if (!st.rawStarted) return;
    std::vector<std::unique_ptr<RawDevice>> aside = std::move(st.rawDevices);
    st.rawDevices.clear();
    for (auto& fresh : Enumerate()) {
        // Records already taken over are null in aside after the move, so the null test must come
        // before the id is read.
        auto old = std::find_if(aside.begin(), aside.end(), [&](const auto& a) { return a && a->id == fresh->id; });
        if (old != aside.end()) {
            // A controller that stayed attached keeps its record, with its open joystick and its
            // pad, so its slot does not change.
            st.rawDevices.insert(st.rawDevices.begin(), std::move(*old));
            continue;
        }
        if (!SetUp(*fresh)) continue;
        GivePad(*fresh);
        st.rawDevices.insert(st.rawDevices.begin(), std::move(fresh));
    }
    // What is left in aside is no longer listed. Its pads go to the back of rawFree, where GivePad
    // takes the next one. New controllers got theirs above, so none of them took a pad released
    // here. The old records are destroyed with aside on return.
    for (auto& gone : aside) {
        if (!gone || !gone->pad) continue;
        gone->pad->SetConnected(false);
        gone->pad->SetDescription("");
        st.rawFree.push_back(gone->pad);
    }
}

void DInput_Shutdown() {
    GamepadState& st = Gamepad_State();
    st.rawDevices.clear();
    st.rawFree.clear();
    // Makes DInput_Reenumerate do nothing until DInput_Start has enumerated controllers again.
    st.rawStarted = false;
}
