#pragma once
// What the board's home, play and shop buttons share: the press refusals, the settings panel closed on
// the way out, the leaving fade of the board's music, the glow pulse and the play and shop drawing.
#include "game/base/game_code.h"

namespace board {

enum class Button { kHome, kPlay, kShop };

// Whether a press is refused (a room change, a rating's payout, the button or home already held, a
// settings slider over play). Refused presses change nothing and play nothing.
bool PressRefused(QBObjectBase* self, QBObjectBase* other, Button button);
// Whether the save-reset question is on screen.
bool SaveResetShowing();
// Every open settings panel closes in its room-leaving form.
void CloseSettings(QBObjectBase*& self, QBObjectBase*& other);
// The texture groups of the next room are asked for and the board's music fades out over `ms`.
void LeaveBoard(QBObjectBase* self, QBObjectBase* other, std::initializer_list<const char*> groups, double ms);
// Create of play and shop: scales, the glow at its top, the label of the language by name.
void GlowSetUp(QBObjectBase* self, QBObjectBase* other, const char* labelPrefix);
// The button's size for the board's scale: its scale, press area and glow bounds (and the shop's
// sink while held), as its set-up gives them; its state and pulse stay as they are.
void Rescale(QBObjectBase* self, double scaleStart, Button button);
// Alarm 0 of play and shop: the glow pulse, every step.
void GlowPulse(QBObjectBase* self);
// Draw of play and shop: glow, body and label, `yy` below the button's point; a held button shrinks
// by `held`. The label sits on the body's plate, `kBoardLabelDrop` below the body's middle at the
// body's scale, so it never covers the button's picture.
inline constexpr double kBoardLabelDrop = 42;
void DrawGlowButton(QBObjectBase* self, QBObjectBase* other, double glow, double body, double held, double yy,
                    double labelDrop = kBoardLabelDrop);

}  // namespace board
