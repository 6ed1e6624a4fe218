#pragma once
// The four filling boxes' shared routines. A box is a press area on the counter: its level lives on
// the counter controller, the portion on the open bread; a press that can serve puts one portion step
// into the bread and throws it, one that cannot tells the player where to go next.
#include "game/base/game_code.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"

namespace boxes {

// A filling box's fixed data: its level and script on the counter, its count on the bread, its
// throw, and its pressed picture (sprite -1: obj_boxes keeps its own).
struct Box {
    int n;  // 1 meat, 2 pickles, 3 mayo, 4 fries: capN on the counter, fill_N on the bread
    decltype(&vhl_Script_c1) script;
    double thrown, throwX, throwY;
    double pressedX, pressedSprite;
};

// The box's Create: frame (-1: left as it is), scales and half transparency.
void Setup(QBObjectBase* self, double frame, double xscale, double yscale);
// Whether device i began a press on this box in this step.
bool Pressed(QBObjectBase* self, QBObjectBase* other, int device);
// The pressed picture: every obj_boxes goes, a new one shows this box pressed. `literal` is the
// struct literal's row name and constructor (unused when the box has no picture of its own).
void ShowPressed(QBObjectBase* self, QBObjectBase* other, const Box& box, const char* literal,
                 CompiledRoutine constructor);
// {sprite_index: value} for a constructor.
void SetSprite(QBObjectBase* self, int argc, RValue** args);
// With no bread out and no bread device, a box that is not empty rings where bread is taken.
void BreadHint(QBObjectBase* self, QBObjectBase* other, const Box& box);
// An open bread that can take this filling while `available` > 0.
bool CanServe(QBObjectBase* self, QBObjectBase* other, const Box& box, double available);
// A portion step: by global.up_fill the level falls (its script clamps it) and the bread's count rises
// (to the whole portion at level 2); then the sounds at one pitch (the fries box's scoop sound first,
// `scoopSound` -1 for none) and the throw into the bread.
void Serve(QBObjectBase* self, QBObjectBase* other, const Box& box, double scoopSound);
// A refused press: a bread already being rolled pulses and vibrates while the box is not empty; then
// the box sound, louder.
void Refuse(QBObjectBase* self, QBObjectBase* other, const Box& box);
// A ring at depth.
void Ring(QBObjectBase* self, QBObjectBase* other, double x, double y, double depth);
// An effect sound at the default offset and pitch: priority 1, not looping, gain global.vol1 × factor.
void PlainSound(QBObjectBase* self, QBObjectBase* other, double sound, double factor);
bool Exists(QBObjectBase* self, QBObjectBase* other, double object);
// event_user(0) on self.
void UserEvent(QBObjectBase* self, QBObjectBase* other);
double Level(const Box& box);
// Whether a value is a number: the state of a station whose own code has not set it up is not.
bool IsNumber(LocalValue value);
double Count(const Box& box);

// The pickles and mayo boxes' whole press handling.
void SauceBeginStep(QBObjectBase* self, QBObjectBase* other, const Box& box, double scoop);

}  // namespace boxes
