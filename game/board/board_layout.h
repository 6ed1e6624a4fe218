#pragma once
// Where the board and its play and shop buttons stand for the view: the board's set-up places them
// and a refit after the window changed size places them again.
#include "game/base/game_code.h"

// The board's scale (the smallest from 0.88 up in steps of 0.01 that covers the view, at most 50
// steps per side) and its place.
void Board_FitToView(QBObjectBase* board, QBObjectBase* other);

struct BoardButtonPlaces {
    double playX = 0, playY = 0, shopX = 0, shopY = 0;
};
// The buttons' places for the board's scale and place.
BoardButtonPlaces Board_ButtonPlaces(QBObjectBase* board);
// The calendar's place: its room place moved towards the top left on larger views.
void Calendar_Place(QBObjectBase* self, QBObjectBase* other);
