#pragma once
// One gamepad as game code sees it, whatever the back end that fills it: connection, counts, the
// current and previous values of buttons, axes and hats, the dead zone and threshold that shape
// them, vibration levels, the description and the identifier text. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/rvalue.h"

struct GamepadMapping;

// Device indices: a button index with this bit reads an axis as a button (with kAxisNegativeHalf,
// its negative half); an axis index with it reads a button as an axis value.
constexpr int32_t kPadIndexCrossKind = 0x1000;
constexpr int32_t kPadAxisNegativeHalf = 0x2000;
// An axis index with this bit reads the axis negated.
constexpr int32_t kPadAxisInvert = 0x8000;

struct GamepadOption {
    std::string name;       // matched ignoring case
    RValue value{};         // owned; undefined once the pad disconnects
    bool changed = false;   // set by SetOption, for a back end to pick up
};

class CGamepad {
public:
    static constexpr size_t kDescriptionSize = 512;

    CGamepad(int32_t buttons, int32_t axes);
    ~CGamepad();
    CGamepad(const CGamepad&) = delete;
    CGamepad& operator=(const CGamepad&) = delete;

    bool IsConnected() const { return connected_; }
    // Posts "gamepad discovered" or "gamepad lost" (System event) with this pad's slot when the
    // flag changes; disconnected, every value and option is cleared.
    void SetConnected(bool connected);
    // The event SetConnected posts, for the present state.
    void PostConnectionEvent() const;

    // 0 while disconnected.
    int32_t GetButtonCount() const { return connected_ ? buttonCount_ : 0; }
    int32_t GetAxisCount() const { return connected_ ? axisCount_ : 0; }
    int32_t GetHatCount() const { return connected_ ? hatCount_ : 0; }

    int32_t GetHatValue(int32_t hat) const;
    float GetAxisValue(int32_t index) const;
    float GetButtonValue(int32_t index) const;
    bool ButtonDown(int32_t index) const;
    bool ButtonPressed(int32_t index) const;
    bool ButtonReleased(int32_t index) const;

    // The current values become the previous ones, then the given arrays (when given) are copied in
    // at the current counts.
    void SetValues(const float* buttons, const float* axes);
    void SetValuesWithHats(const float* buttons, const float* axes, const int32_t* hats);
    // Counts that differ are stored and their arrays resized (values kept up to the smaller count).
    void Resize(int32_t buttons, int32_t axes);
    void ResizeWithHats(int32_t buttons, int32_t axes, int32_t hats);

    const char* GetDescription() const { return description_; }
    void SetDescription(const char* text);
    // The 16-byte identifier as 32 lower-case hexadecimal digits; null when never set.
    const char* GetGUID() const { return guid_.empty() ? nullptr : guid_.c_str(); }
    // Stores the identifier's text and the database's mapping for it, saying so when there is none.
    void SetGUID(const uint8_t identifier[16]);

    // The mapping the raw back end reads this pad through, or null for the raw layout.
    const GamepadMapping* Mapping() const { return mapping_; }
    // The mapping as a mapping string; empty without one.
    std::string GetMappingString() const;
    // A mapping of this pad's own (null when the text cannot be parsed), freed with the pad.
    void SetMappingFromString(const char* text);
    void RemoveMapping();

    float ButtonThreshold() const { return threshold_; }
    void SetButtonThreshold(float level) { threshold_ = level; }
    float AxisDeadZone() const { return deadZone_; }
    void SetAxisDeadZone(float level) { deadZone_ = level; }
    float VibrationLeft() const { return vibrationLeft_; }
    float VibrationRight() const { return vibrationRight_; }
    // Each level clamped to 0..1.
    void SetVibration(float left, float right);

    // The option of that name (ignoring case), or null. No back end here defines options.
    GamepadOption* FindOption(const char* name);
    bool SetOption(const char* name, const RValue* value);

private:
    float ButtonValueFrom(int32_t index, const std::vector<float>& buttons, const std::vector<float>& axes) const;
    void ClearValues();
    void SetMapping(GamepadMapping* mapping);

    bool connected_ = false;  // values and counts read as 0 while false
    int32_t buttonCount_, axisCount_, hatCount_ = 0;  // what the back end last sized the pad to
    // This frame's and last frame's values, kept both so pressed and released compare the two:
    // buttons 0..1, axes -1..1, hats as bit masks (1 up, 2 right, 4 down, 8 left).
    std::vector<float> buttons_, previousButtons_, axes_, previousAxes_;
    std::vector<int32_t> hats_, previousHats_;
    std::string guid_;  // 32 hexadecimal digits; empty until the back end sets an identifier
    // The database's (never freed here) or this pad's own, as its databaseOwned flag says.
    GamepadMapping* mapping_ = nullptr;
    // A button value at or above the threshold is down; axis values within the dead zone read 0 and
    // the rest is stretched back to the full range.
    float threshold_ = 0.5f, deadZone_ = 0.0f;
    float vibrationLeft_ = 0.0f, vibrationRight_ = 0.0f;  // 0..1; an Xbox slot sends them to its motors each frame
    char description_[kDescriptionSize] = {};  // longer texts are cut
    std::vector<GamepadOption> options_;  // empty: no back end here defines options
};
