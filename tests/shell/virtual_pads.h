/*
 * Each pad attaches one virtual device to SDL and keeps it open, so a test can set raw values that
 * SDL then reports like those of real hardware. A value set through the handle shows once SDL next
 * updates its joysticks, for example while it pumps events. Rumble goes the other way: SDL calls
 * back into a record that the pad owns and the test reads. SDL's joystick subsystem must be
 * running before a pad is made.
 */
#pragma once
// Controllers attached as SDL virtual joysticks: an Xbox pad (typed so by SDL's game-controller API)
// and raw controllers with chosen ids, counts and name; values are set as a driver would report them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>

namespace padtest {

// The Xbox pad's raw layout, as SDL's mapping for it reads the pad.
namespace xbox {
constexpr int kLeftX = 0, kLeftY = 1, kLeftTrigger = 2, kRightX = 3, kRightY = 4, kRightTrigger = 5;
constexpr int kA = 0, kStart = 7, kGuide = 8;
}  // namespace xbox

struct Rumble {
    int calls = 0;
    Uint16 low = 0, high = 0;
};

class VirtualPad {
public:
    // Sticks centred and triggers released.
    static VirtualPad Xbox() {
        // Six axes, eleven buttons and one hat, which covers the indices above: axes 0 to 5 and
        // buttons up to 8.
        VirtualPad pad(Desc(0x045E, 0x028E, 6, 11, 1), "Virtual Xbox pad");
        // A trigger uses its axis's whole range, so released is -32768; left at 0 it would read as
        // half pulled. Axis 4 is a stick here and rests at 0.
        pad.Axis(xbox::kLeftTrigger, -32768);
        pad.Axis(xbox::kRightY, 0);
        pad.Axis(xbox::kRightTrigger, -32768);
        return pad;
    }
    static VirtualPad Raw(Uint16 vendor, Uint16 product, int buttons, int axes, int hats, std::string name) {
        return VirtualPad(Desc(vendor, product, axes, buttons, hats), std::move(name));
    }
    // The source gives up its handle and id, so its destructor neither detaches nor closes the
    // device now owned here.
    VirtualPad(VirtualPad&& o) noexcept
        : id_(o.id_), joystick_(o.joystick_), name_(std::move(o.name_)), rumble_(std::move(o.rumble_)) {
        o.joystick_ = nullptr;
        o.id_ = -1;
    }
    ~VirtualPad() { Detach(); }

    void Detach() {
        // Device indices shift as devices come and go, so the device is found again by its
        // instance id. A second call finds id -1 and a null handle and does nothing.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (id_ >= 0 && SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        id_ = -1;
    }
    void Button(int b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void Axis(int a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick_, a, v); }
    void Hat(int h, Uint8 v) { SDL_JoystickSetVirtualHat(joystick_, h, v); }
    const Rumble& Rumbled() const { return *rumble_; }

private:
    static SDL_VirtualJoystickDesc Desc(Uint16 vendor, Uint16 product, int axes, int buttons, int hats) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = Uint16(axes);
        d.nbuttons = Uint16(buttons);
        d.nhats = Uint16(hats);
        d.vendor_id = vendor;
        d.product_id = product;
        return d;
    }
    VirtualPad(SDL_VirtualJoystickDesc d, std::string name) : name_(std::move(name)), rumble_(new Rumble) {
        d.name = name_.c_str();
        // The record is on the heap, so this pointer stays valid when the pad is moved.
        d.userdata = rumble_.get();
        d.Rumble = [](void* user, Uint16 low, Uint16 high) {
            auto* r = static_cast<Rumble*>(user);
            ++r->calls;
            r->low = low;
            r->high = high;
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&d);
        // A constructor cannot use ASSERT, which returns from the function, so a failed attach is
        // recorded and the pad is left without a device.
        EXPECT_GE(index, 0) << SDL_GetError();
        id_ = SDL_JoystickGetDeviceInstanceID(index);
        joystick_ = SDL_JoystickOpen(index);
    }

    SDL_JoystickID id_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::string name_;
    std::unique_ptr<Rumble> rumble_;
};

}  // namespace padtest
