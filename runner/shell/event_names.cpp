/*
 * Turns numeric event and key codes into text. Event_GetDisplayName picks a format by event type
 * and leaves the subkind to the mouse, other, async or key helper, then writes the finished text
 * into a buffer in the shell state. Key_GetDisplayName returns either a literal or a second buffer
 * there, so a key name can be read while the event text is being written. Because the buffers are
 * reused, a caller that needs two event names at once must copy the first.
 */
#include "runner/shell/event_names.h"

#include <cstdio>

#include "runner/core/event_codes.h"
#include "runner/core/object_table.h"
#include "runner/shell/shell_state.h"

namespace {

// Each range test below guards one table, so its bounds must change together with the table's
// length. Numbers in the gaps between ranges, such as 12 to 15 or 20, fall through to <unknown>.
const char* MouseName(int32_t n) {
    static const char* const kButtons[] = {"Left Button",   "Right Button",   "Middle Button",  "No Button",
                                           "Left Pressed",  "Right Pressed",  "Middle Pressed", "Left Released",
                                           "Right Released", "Middle Released", "Mouse Enter",   "Mouse Leave"};
    static const char* const kJoy1[] = {"Joystick 1 Left", "Joystick 1 Right", "Joystick 1 Up", "Joystick 1 Down"};
    static const char* const kJoy2[] = {"Joystick 2 Left", "Joystick 2 Right", "Joystick 2 Up", "Joystick 2 Down"};
    static const char* const kJoyButtons1[] = {"Joystick 1 Button 1", "Joystick 1 Button 2", "Joystick 1 Button 3",
                                               "Joystick 1 Button 4", "Joystick 1 Button 5", "Joystick 1 Button 6",
                                               "Joystick 1 Button 7", "Joystick 1 Button 8"};
    static const char* const kJoyButtons2[] = {"Joystick 2 Button 1", "Joystick 2 Button 2", "Joystick 2 Button 3",
                                               "Joystick 2 Button 4", "Joystick 2 Button 5", "Joystick 2 Button 6",
                                               "Joystick 2 Button 7", "Joystick 2 Button 8"};
    static const char* const kGlobal[] = {"Glob Left Button",   "Glob Right Button",   "Glob Middle Button",
                                          "Glob Left Pressed",  "Glob Right Pressed",  "Glob Middle Pressed",
                                          "Glob Left Released", "Glob Right Released", "Glob Middle Released"};
    if (n >= 0 && n <= 11) return kButtons[n];
    if (n >= 16 && n <= 19) return kJoy1[n - 16];
    // The range's first number is subtracted to index the table: 22 gives entry 1, "Joystick 1
    // Button 2".
    if (n >= 21 && n <= 28) return kJoyButtons1[n - 21];
    if (n >= 31 && n <= 34) return kJoy2[n - 31];
    if (n >= 36 && n <= 43) return kJoyButtons2[n - 36];
    // Example: 53 gives entry 3, "Glob Left Pressed".
    if (n >= 50 && n <= 58) return kGlobal[n - 50];
    if (n == 60) return "Mouse Wheel Up";
    if (n == 61) return "Mouse Wheel Down";
    return "<unknown>";
}

const char* OtherName(int32_t n) {
    static const char* const kFixed[] = {"Outside Room", "Intersect Boundary", "Game Start", "Game End",
                                         "Room Start",   "Room End",           "No More Lives", "Animation End",
                                         "End Of Path",  "No More Health"};
    // The three numbered forms share this buffer, so the result must be used before the next call.
    // The longest text, such as "User Defined 15", takes 15 characters and a terminator, well
    // within 32.
    static char buffer[32];
    if (n >= 0 && n <= 9) return kFixed[n];
    // The comma operator formats first and then returns the buffer. The printed number counts from
    // 0 within the range: 10 gives "User Defined 0" and 25 gives "User Defined 15".
    if (n >= 10 && n <= 25) return std::snprintf(buffer, sizeof buffer, "User Defined %d", n - 10), buffer;
    if (n == 30) return "Close Button";
    if (n >= 40 && n <= 47) return std::snprintf(buffer, sizeof buffer, "Outside View %d", n - 40), buffer;
    if (n >= 50 && n <= 57) return std::snprintf(buffer, sizeof buffer, "Boundary View %d", n - 50), buffer;
    if (n == 58) return "Animation Update";
    return "<unknown>";
}

// Reached only for numbers from 60 up, since the caller sends lower ones to OtherName. Unlisted
// values such as 64, 65 and 76 to 79 give <unknown>.
const char* AsyncName(int32_t n) {
    switch (n) {
        case 60: return "Image Loaded";
        case 61: return "Sound Loaded";
        case 62: return "HTTP";
        case 63: return "Dialog";
        case 66: return "IAP";
        case 67: return "Cloud";
        case 68: return "Networking";
        case 69: return "Steam";
        case 70: return "Social";
        case 71: return "Push";
        case 72: return "Save-Load";
        case 73: return "Audio Recording";
        case 74: return "Audio Playback";
        case 75: return "System Event";
        case 80: return "Audio Playback Ended";
        default: return "<unknown>";
    }
}

}  // namespace

const char* Event_GetDisplayName(int32_t type, int32_t number) {
    char* out = Shell_State().events.eventName;
    // sizeof gives the capacity only while eventName is an array; turned into a pointer, it would
    // yield the pointer's size. snprintf cuts longer text to fit and still terminates it.
    const size_t size = sizeof Shell_State().events.eventName;
    switch (type) {
        case kEventCreate: return std::snprintf(out, size, "Create Event"), out;
        case kEventDestroy: return std::snprintf(out, size, "Destroy Event"), out;
        case kEventAlarm: return std::snprintf(out, size, "Alarm Event for alarm %d", number), out;
        // The step subkind is printed as a bare number straight after the word, so 2 ends in
        // "Event2".
        case kEventStep: return std::snprintf(out, size, " Step Event%d", number), out;
        case kEventCollision: {
            // For a collision, number is an object index. It is checked before the name is
            // requested, and a missing object or a null name prints as <undefined>.
            const char* name = Object_Exists(number) ? Object_GetName(number) : nullptr;
            return std::snprintf(out, size, " Step Event%s", name ? name : "<undefined>"), out;
        }
        // The key's text comes from the separate keyName buffer or a literal. Formatting it
        // through eventName instead would make snprintf read and write the same memory. Key 65
        // reads "Keyboard Event for A-key Key".
        case kEventKeyboard: return std::snprintf(out, size, "%s%s%s", "Keyboard Event for ", Key_GetDisplayName(number), " Key"), out;
        case kEventKeyPress: return std::snprintf(out, size, "%s%s%s", "Key Press Event for ", Key_GetDisplayName(number), " Key"), out;
        case kEventKeyRelease:
            return std::snprintf(out, size, "%s%s%s", "Key Release Event for ", Key_GetDisplayName(number), " Key"), out;
        case kEventMouse: return std::snprintf(out, size, "Mouse Event for %s", MouseName(number)), out;
        case kEventOther:
            // The split lies between 59 and 60: 58 becomes "Other Event: Animation Update", while
            // 60 becomes "Async Event: Image Loaded".
            if (number <= 59) return std::snprintf(out, size, "%s%s", "Other Event: ", OtherName(number)), out;
            return std::snprintf(out, size, "Async Event: %s", AsyncName(number)), out;
        // The number is ignored, so all draw subkinds share this text.
        case kEventDraw: return std::snprintf(out, size, "Draw Event"), out;
        case kEventPreCreate: return std::snprintf(out, size, "PreCreate Event"), out;
        // A type without a case still gets printable text, so callers need no null check.
        default: return std::snprintf(out, size, "<Unknown Event>"), out;
    }
}

// Keys with a fixed name return a literal and leave keyName untouched; only the computed names
// further down overwrite it.
const char* Key_GetDisplayName(int32_t key) {
    char* out = Shell_State().events.keyName;
    const size_t size = sizeof Shell_State().events.keyName;
    switch (key) {
        case 0: return "<no key>";
        case 1: return "<any key>";
        case 8: return "<Backspace>";
        case 9: return "<Tab>";
        case 13: return "<Enter>";
        case 16: return "<Shift>";
        case 17: return "<Ctrl>";
        case 18: return "<Alt>";
        case 27: return "<Escape>";
        case 32: return "<Space>";
        case 33: return "<Page Up>";
        case 34: return "<Page Down>";
        case 35: return "<End>";
        case 36: return "<Home>";
        case 37: return "<Left>";
        case 38: return "<Up>";
        case 39: return "<Right>";
        case 40: return "<Down>";
        case 45: return "<Insert>";
        case 46: return "<Delete>";
        case 106: return "Keypad *";
        case 107: return "Keypad +";
        case 109: return "Keypad -";
        case 110: return "Keypad .";
        case 111: return "Keypad /";
        default: break;
    }
    // These codes equal the ASCII digits and capital letters, so the code itself can be printed as
    // the character: 65 gives "A-key".
    if ((key >= 48 && key <= 57) || (key >= 65 && key <= 90)) return std::snprintf(out, size, "%c-key", char(key)), out;
    // Codes here are keys, not characters: 97 is ASCII 'a' but names "Keypad-1".
    if (key >= 96 && key <= 105) return std::snprintf(out, size, "Keypad-%d", key - 96), out;
    // Subtracting 111 makes the names start at 1: 112 is F1 and 123 is F12.
    if (key >= 112 && key <= 123) return std::snprintf(out, size, "F%d", key - 111), out;
    return "<unknown>";
}
