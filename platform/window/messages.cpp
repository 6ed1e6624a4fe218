/*
 * Turns SDL events into window messages. Platform_PollMessage takes an SDL event when g_pending is
 * empty, Translate appends the zero or more messages it stands for, and the caller gets them one
 * per call. Posted thread messages go through SDL's own queue under an event type registered by
 * Platform_InitVideo, so that must have succeeded before anything can be posted. g_pending has no
 * lock and belongs to the polling thread.
 */
#include "platform/window/messages.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>

#include "platform/window/virtual_keys.h"
#include "platform/text/utf8.h"

namespace {
// The value -1 means no type is registered, which is also what SDL_RegisterEvents returns on
// failure.
Uint32 g_threadEvent = static_cast<Uint32>(-1);
std::deque<WindowMessage> g_pending;  // main thread only: the rest of a translated event

WindowMessage Make(WindowMessageType type) {
    WindowMessage m;
    m.type = type;
    return m;
}

int32_t Modifiers() {
    const SDL_Keymod mod = SDL_GetModState();
    return ((mod & KMOD_SHIFT) ? 1 : 0) | ((mod & KMOD_ALT) ? 2 : 0) | ((mod & KMOD_CTRL) ? 4 : 0);
}

int32_t ButtonNumber(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 3;
        case SDL_BUTTON_X1: return 4;
        case SDL_BUTTON_X2: return 5;
        default: return 0;
    }
}

// Pointer id 0 is the mouse's and -1 a lifted touch: finger ids are moved off both.
int64_t PointerIdOfFinger(SDL_FingerID finger) {
    // Ids move away from zero by one: 0 becomes 1, and -1 becomes -2. The lowest 64-bit value
    // stays as it is, since subtracting from it would overflow.
    if (finger >= 0) return finger + 1;
    return finger == INT64_MIN ? finger : finger - 1;
}

void FingerPosition(const SDL_TouchFingerEvent& f, WindowMessage* m) {
    int w = 0, h = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
    // SDL gives finger positions as fractions of the window, so 0.5 across an 800 wide window is
    // 400. If the window is not found, the size stays 0 and so does the position.
    m->x = static_cast<int32_t>(f.x * static_cast<float>(w));
    m->y = static_cast<int32_t>(f.y * static_cast<float>(h));
    m->pointerId = PointerIdOfFinger(f.fingerId);
}

// The editing keys type a control character as well; SDL sends no text for them.
uint32_t ControlCharacterOfKey(int vk) {
    switch (vk) {
        case kVkBackspace: return 8;
        case kVkTab: return 9;
        case kVkReturn: return 13;
        case kVkEscape: return 27;
        default: return 0;
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE: g_pending.push_back(Make(WindowMessageType::Close)); break;
        // SDL sends this event for size changes made by the program as well as by the user, so one
        // case covers both.
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            WindowMessage m = Make(WindowMessageType::Size);
            m.x = e.data1;
            m.y = e.data2;
            g_pending.push_back(m);
            break;
        }
        // The message keeps its default x and y of 0, which is how a minimised window is told
        // apart.
        case SDL_WINDOWEVENT_MINIMIZED: g_pending.push_back(Make(WindowMessageType::Size)); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            const bool gained = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            WindowMessage activate = Make(WindowMessageType::Activate);
            activate.active = gained;
            WindowMessage app = Make(WindowMessageType::ActivateApp);
            app.active = gained;
            // The order is fixed: window activation, application activation, then the focus
            // message, for gain and loss alike.
            g_pending.push_back(activate);
            g_pending.push_back(app);
            g_pending.push_back(Make(gained ? WindowMessageType::SetFocus : WindowMessageType::KillFocus));
            break;
        }
        default: break;
    }
}

void Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: g_pending.push_back(Make(WindowMessageType::Close)); break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const PlatformVirtualKey vk = Platform_VirtualKeyFromScancode(e.key.keysym.scancode);
            // A key without a virtual-key number gives no message at all, neither down nor up.
            if (vk.code == 0) break;
            WindowMessage m = Make(e.type == SDL_KEYDOWN ? WindowMessageType::KeyDown : WindowMessageType::KeyUp);
            m.key = vk.code;
            m.extended = vk.extended;
            m.repeat = e.key.repeat != 0;
            // Modifiers are read when the event is translated, not taken from the event. Bit 2 is
            // Alt, which marks the key as a system key.
            m.modifiers = Modifiers();
            m.system = (m.modifiers & 2) != 0;
            g_pending.push_back(m);
            // The character follows its KeyDown directly, and auto-repeat types it again with each
            // repeated press. A release types nothing.
            const uint32_t control = e.type == SDL_KEYDOWN ? ControlCharacterOfKey(vk.code) : 0;
            if (control != 0) {
                WindowMessage typed = Make(WindowMessageType::Char);
                typed.character = control;
                g_pending.push_back(typed);
            }
            break;
        }
        case SDL_TEXTINPUT:
            // One text event can hold several characters; Utf8_GetChar moves the pointer on, so
            // each gets its own Char message until the terminator.
            for (const char* text = e.text.text; *text;) {
                WindowMessage m = Make(WindowMessageType::Char);
                m.character = Utf8_GetChar(&text);
                g_pending.push_back(m);
            }
            break;
        case SDL_MOUSEMOTION: {
            WindowMessage m = Make(WindowMessageType::MouseMove);
            m.x = e.motion.x;
            m.y = e.motion.y;
            g_pending.push_back(m);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            WindowMessage m =
                Make(e.type == SDL_MOUSEBUTTONDOWN ? WindowMessageType::ButtonDown : WindowMessageType::ButtonUp);
            m.button = ButtonNumber(e.button.button);
            m.x = e.button.x;
            m.y = e.button.y;
            // Buttons beyond the five known ones have number 0 and are dropped.
            if (m.button) g_pending.push_back(m);
            break;
        }
        case SDL_MOUSEWHEEL: {
            WindowMessage m = Make(WindowMessageType::MouseWheel);
            // A flipped wheel reports the opposite sign, so it is negated back: a y of -2 becomes
            // 2 notches, a delta of 240. Sideways scrolling alone still sends a message, with
            // delta 0.
            const int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            m.delta = notches * 120;
            // The position comes from SDL's current mouse state, so it need not match the moment
            // the wheel turned.
            SDL_GetMouseState(&m.x, &m.y);
            g_pending.push_back(m);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            WindowMessage m = Make(e.type == SDL_FINGERDOWN     ? WindowMessageType::PointerDown
                                   : e.type == SDL_FINGERMOTION ? WindowMessageType::PointerUpdate
                                                                : WindowMessageType::PointerUp);
            FingerPosition(e.tfinger, &m);
            g_pending.push_back(m);
            break;
        }
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: g_pending.push_back(Make(WindowMessageType::DeviceChange)); break;
        default:
            // The type is known only at run time and cannot be a case label. The first test keeps
            // an unregistered -1 from matching.
            if (g_threadEvent != static_cast<Uint32>(-1) && e.type == g_threadEvent) {
                WindowMessage m = Make(WindowMessageType::Thread);
                m.code = static_cast<uint32_t>(e.user.code);
                m.wparam = reinterpret_cast<intptr_t>(e.user.data1);
                m.lparam = reinterpret_cast<intptr_t>(e.user.data2);
                g_pending.push_back(m);
            }
            break;
    }
}
}  // namespace

bool Platform_InitVideo(bool* noDisplay) {
    if (noDisplay) *noDisplay = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // A closed window is our Close message; SDL must not add a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // An empty variable counts as not set.
    const bool driverAsked = asked && *asked;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Without a requested driver, a failed start is put down to the missing display; with one,
        // the caller learns just that it failed.
        if (noDisplay) *noDisplay = !driverAsked;
        return false;
    }
    // Without a display server SDL falls back to a driver that shows nothing (offscreen, dummy); a
    // window there would run unseen until killed. Only an asked-for driver may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool unseen = !driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                        SDL_GetNumVideoDisplays() < 1;
    if (unseen && !driverAsked) {
        // Undoes the start made above, so that Platform_VideoReady does not report a display
        // nobody can see.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (noDisplay) *noDisplay = true;
        return false;
    }
    // The number is kept when video stops and starts again, so the type is registered once. After
    // a failed registration the next start tries again.
    if (g_threadEvent == static_cast<Uint32>(-1)) g_threadEvent = SDL_RegisterEvents(1);
    return true;
}

bool Platform_VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool Platform_PollMessage(WindowMessage* out) {
    SDL_Event e;
    // Loops because an event may translate to nothing, which must not look like an empty queue.
    // Messages already pending are handed out first, even after video has stopped.
    while (g_pending.empty()) {
        if (!Platform_VideoReady() || !SDL_PollEvent(&e)) return false;
        Translate(e);
    }
    *out = g_pending.front();
    g_pending.pop_front();
    return true;
}

// The two parameters travel as numbers inside pointer fields and are not dereferenced here. Going
// through SDL_PushEvent instead of g_pending is what lets other threads post.
bool Platform_PostThreadMessage(uint32_t code, int64_t wparam, int64_t lparam) {
    if (!Platform_VideoReady() || g_threadEvent == static_cast<Uint32>(-1)) return false;
    SDL_Event e{};
    e.type = g_threadEvent;
    // The sign change is undone in Translate: 0xFFFFFFFF travels as -1 and comes out unchanged.
    e.user.code = static_cast<Sint32>(code);
    e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(wparam));
    e.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(lparam));
    // SDL returns 0 when an event filter drops the event and a negative number on failure; both
    // count as not posted.
    return SDL_PushEvent(&e) == 1;
}
