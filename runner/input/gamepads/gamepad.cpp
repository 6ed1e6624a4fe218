/*
 * Keeps one pad's state and turns raw readings into what game code asks for. A back end sizes the
 * pad, then hands in values through SetValues or SetValuesWithHats, which first move the current
 * values to the previous ones; pressed and released come from comparing those two sets. Dead zone
 * and threshold are applied on reading, never to the stored values, so a changed setting acts at
 * once on both sets. Disconnecting clears values and options but leaves counts, identifier,
 * mapping and levels as they were.
 */
#include "runner/input/gamepads/gamepad.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/core/async/async_events.h"
#include "runner/core/base/console.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/event_codes.h"
#include "runner/input/gamepads/gamepad_mapping.h"
#include "runner/input/gamepads/gamepad_table.h"
#include "runner/input/gamepads/mapping_database.h"

namespace {

// Reads out of range as zero, so a count larger than its array cannot cause a bad access.
template <typename T>
T At(const std::vector<T>& values, int32_t n) {
    return n >= 0 && size_t(n) < values.size() ? values[size_t(n)] : T{};
}
}  // namespace

// The value arrays start at zero, and there are no hats until ResizeWithHats gives a count.
CGamepad::CGamepad(int32_t buttons, int32_t axes)
    : buttonCount_(buttons),
      axisCount_(axes),
      buttons_(size_t(buttons)),
      previousButtons_(size_t(buttons)),
      axes_(size_t(axes)),
      previousAxes_(size_t(axes)) {}

// Going through SetMapping frees the mapping if it is the pad's own; option values are released by
// hand because an option does not release its value itself.
CGamepad::~CGamepad() {
    SetMapping(nullptr);
    for (GamepadOption& o : options_) RValue_Release(&o.value);
}

int32_t CGamepad::GetHatValue(int32_t hat) const { return hat >= 0 && hat < hatCount_ ? At(hats_, hat) : 0; }

// Works in three steps: pick the source, apply the dead zone, apply the sign. With a dead zone of
// 0.2, a stored -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, so -0.5, or 0.5 when the index asks for
// inversion.
float CGamepad::GetAxisValue(int32_t index) const {
    if (index < 0) return 0.0f;
    // A button read as an axis skips the dead zone and the inversion.
    if (index & kPadIndexCrossKind) {
        const int32_t n = index & ~kPadIndexCrossKind;
        return n < buttonCount_ ? At(buttons_, n) : 0.0f;
    }
    const float sign = (index & kPadAxisInvert) ? -1.0f : 1.0f;
    const int32_t n = index & ~kPadAxisInvert;
    if (n >= axisCount_) return 0.0f;
    const float v = At(axes_, n), dz = deadZone_;
    if (dz <= 0.0f) return v * sign;
    if (dz > std::fabs(v)) return 0.0f * sign;
    const float s = v >= 0.0f ? 1.0f : -1.0f;
    // A dead zone of 1 would divide by zero, so a reading that reaches it counts as fully
    // deflected.
    return dz < 1.0f ? (std::fabs(v) - dz) / (1.0f - dz) * s * sign : s * sign;
}

// Takes the arrays as parameters so that the same rules can read the current or the previous
// frame.
float CGamepad::ButtonValueFrom(int32_t index, const std::vector<float>& buttons,
                                const std::vector<float>& axes) const {
    if (index < 0) return 0.0f;
    if (!(index & kPadIndexCrossKind)) return index < buttonCount_ ? At(buttons, index) : 0.0f;
    // An axis as a button; bit 14 is not part of the axis number either.
    const bool negative = (index & kPadAxisNegativeHalf) != 0;
    // Index 0x3001 selects the negative half of axis 1: with a dead zone of 0.2, a stored -0.7
    // reads as 0.7 and a positive value as 0. Unlike GetAxisValue, the result is not stretched.
    const int32_t n = index & ~(kPadIndexCrossKind | kPadAxisNegativeHalf | 0x4000);
    if (n >= axisCount_) return 0.0f;
    const float v = At(axes, n), dz = deadZone_;
    if (negative) return v < -dz ? std::fabs(v) : 0.0f;
    return v > dz ? v : 0.0f;
}

float CGamepad::GetButtonValue(int32_t index) const { return ButtonValueFrom(index, buttons_, axes_); }

bool CGamepad::ButtonDown(int32_t index) const {
    // An index past the buttons reads as 0, which would count as down at a threshold of 0, so it
    // is turned away first.
    if (index < 0 || (!(index & kPadIndexCrossKind) && index >= buttonCount_)) return false;
    return ButtonValueFrom(index, buttons_, axes_) >= threshold_;
}

bool CGamepad::ButtonPressed(int32_t index) const {
    if (index < 0 || (!(index & kPadIndexCrossKind) && index >= buttonCount_)) return false;
    // With a threshold of 0.5, going from 0.4 to 0.6 is a press, while staying at 0.6 is not.
    return ButtonValueFrom(index, buttons_, axes_) >= threshold_ &&
           ButtonValueFrom(index, previousButtons_, previousAxes_) < threshold_;
}

bool CGamepad::ButtonReleased(int32_t index) const {
    if (index < 0 || (!(index & kPadIndexCrossKind) && index >= buttonCount_)) return false;
    return ButtonValueFrom(index, buttons_, axes_) < threshold_ &&
           ButtonValueFrom(index, previousButtons_, previousAxes_) >= threshold_;
}

// Meant for one call per frame: a second call overwrites the previous values and loses the change
// between frames. A null array leaves its current values in place. Given arrays must hold at least
// as many entries as the present counts, so resize first.
void CGamepad::SetValues(const float* buttons, const float* axes) {
    previousButtons_ = buttons_;
    if (axisCount_ > 0) previousAxes_ = axes_;
    if (buttons) std::copy(buttons, buttons + buttonCount_, buttons_.begin());
    if (axes) std::copy(axes, axes + axisCount_, axes_.begin());
}

void CGamepad::SetValuesWithHats(const float* buttons, const float* axes, const int32_t* hats) {
    SetValues(buttons, axes);
    previousHats_ = hats_;
    if (hats) std::copy(hats, hats + hatCount_, hats_.begin());
}

// Current and previous arrays change size together to keep their indices matched; added entries
// start at zero in both.
void CGamepad::Resize(int32_t buttons, int32_t axes) {
    if (buttons != buttonCount_) {
        buttonCount_ = buttons;
        buttons_.resize(size_t(buttons));
        previousButtons_.resize(size_t(buttons));
    }
    if (axes != axisCount_) {
        axisCount_ = axes;
        axes_.resize(size_t(axes));
        previousAxes_.resize(size_t(axes));
    }
}

void CGamepad::ResizeWithHats(int32_t buttons, int32_t axes, int32_t hats) {
    Resize(buttons, axes);
    if (hats != hatCount_) {
        hatCount_ = hats;
        hats_.resize(size_t(hats));
        previousHats_.resize(size_t(hats));
    }
}

// The previous values are cleared too, so a button held at disconnection does not show up later as
// a release.
void CGamepad::ClearValues() {
    for (auto* v : {&buttons_, &previousButtons_, &axes_, &previousAxes_}) std::fill(v->begin(), v->end(), 0.0f);
    for (auto* v : {&hats_, &previousHats_}) std::fill(v->begin(), v->end(), 0);
    for (GamepadOption& o : options_) {
        o.changed = false;
        RValue_Release(&o.value);
        o.value = RValue{};
        o.value.kind = KIND_UNDEFINED;
    }
}

void CGamepad::SetConnected(bool connected) {
    const bool changed = connected != connected_;
    connected_ = connected;
    // The flag is stored before posting because the event takes its text from it. Setting the same
    // state again posts nothing.
    if (changed) PostConnectionEvent();
    if (!connected) ClearValues();
}

void CGamepad::PostConnectionEvent() const {
    const int32_t map = DsMap_CreateFromList({
        {"event_type", 0, connected_ ? "gamepad discovered" : "gamepad lost"},
        {"pad_index", double(Gamepad_SlotOf(this)), nullptr},
    });
    AsyncEvent_Post(map, kAsyncSystem);
}

void CGamepad::SetDescription(const char* text) {
    // The comparison also keeps the pad's own description, passed back in, from being copied onto
    // itself.
    if (!text || std::strcmp(text, description_) == 0) return;
    // The last byte stays the terminator however long the text is.
    std::strncpy(description_, text, kDescriptionSize - 1);
    description_[kDescriptionSize - 1] = '\0';
}

// Takes ownership of a mapping not marked as the database's. The old one is deleted before the new
// one is stored, so do not pass the pad's own current mapping.
void CGamepad::SetMapping(GamepadMapping* mapping) {
    if (mapping_ && !mapping_->databaseOwned) delete mapping_;
    mapping_ = mapping;
}

// Replaces whatever mapping the pad had, including one set from a string.
void CGamepad::SetGUID(const uint8_t identifier[16]) {
    SetMapping(nullptr);
    guid_ = GamepadMapping_GUIDText(identifier);
    SetMapping(GamepadMapping_FindByGUID(identifier));
    if (!mapping_) Console_Printf("No gamepad mapping found for GUID %s\n", guid_.c_str());
}

std::string CGamepad::GetMappingString() const { return mapping_ ? GamepadMapping_ToString(*mapping_) : ""; }

// Text that cannot be parsed still drops the old mapping, leaving the pad on the raw layout.
void CGamepad::SetMappingFromString(const char* text) { SetMapping(GamepadMapping_ParseString(text).release()); }

void CGamepad::RemoveMapping() { SetMapping(nullptr); }

void CGamepad::SetVibration(float left, float right) {
    vibrationLeft_ = std::clamp(left, 0.0f, 1.0f);
    vibrationRight_ = std::clamp(right, 0.0f, 1.0f);
}

// The pointer leads into the option list, so it must not be kept across a change of that list's
// size.
GamepadOption* CGamepad::FindOption(const char* name) {
    if (!name) return nullptr;
    for (GamepadOption& o : options_)
        if (strcasecmp(o.name.c_str(), name) == 0) return &o;
    return nullptr;
}

bool CGamepad::SetOption(const char* name, const RValue* value) {
    GamepadOption* o = FindOption(name);
    if (!o) return false;
    // The old value is released before it is overwritten, so what it held is not leaked. The
    // changed flag is raised even when the new value equals the old.
    RValue_Release(&o->value);
    RValue_CopyInit(&o->value, value);
    o->changed = true;
    return true;
}
