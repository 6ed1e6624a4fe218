#pragma once
// The autoplayer: plays a kitchen day as a person would, with the pointer only. Each step it reads the
// kitchen (the customers' orders, where the bread, rolls, sandwiches, cups and bags are) and presses,
// drags and lets go at the stations' real room positions, every position on a multiple of 10 so that
// windows of the kitchen's shape at a fifth, half and 1.2 times its size see the same room points.
#include <string>

#include "tests/game/harness/kitchen.h"

namespace replay {

// The day the committed script plays: its header lines (seed, window, globals, start).
std::string DayHeader();
// Sets up a harness as DayHeader says (before Boot) and starts the kitchen.
void StartDay(kitchen::Harness& k);

// Plays from the kitchen's start through the end of day until the board has been entered after the
// leave button (or `limit` steps).
void PlayDay(kitchen::Harness& k, int limit = 12000);

// Between days (between_days_play.cpp); each throws std::runtime_error when a room does not answer.
// From a first start (no save): the English flag, continue, the logo, Enter on the menu; ends on
// entering the board.
void FirstStartToBoard(kitchen::Harness& k);
// Its parts: at the flags, the flag of `language` pressed and let go; continue, until the logo is
// entered; from the logo or the menu, Enter once the menu's opening fade is over, until the board.
void ChooseLanguage(kitchen::Harness& k, double language);
void ContinueToLogo(kitchen::Harness& k);
void MenuToBoard(kitchen::Harness& k);
// A returning player's start (a language saved): the logo, Enter on the menu; ends on entering the board.
void ReturningToBoard(kitchen::Harness& k);
// At the board: play, through the loading room, until the kitchen is entered.
void BoardToKitchen(kitchen::Harness& k);
// At the board: the shop, where the cheapest (or dearest) item whose tag shows it affordable has its
// card opened and bought (press and release of the card's buy button, then its close-out), and back
// to the board. The item bought, -1 when none (no affordable tag); throws when the card does not open
// or the purchase takes other than the tag's price.
enum class ShopPick { Cheapest, Dearest };
int ShopVisit(kitchen::Harness& k, ShopPick pick = ShopPick::Cheapest);
// At the board: the settings panel opened by its gear and closed again; each half.
void SettingsOpenAndClose(kitchen::Harness& k);
void SettingsOpen(kitchen::Harness& k);
void SettingsClose(kitchen::Harness& k);
// At the board: home to the menu, and Enter back to the board.
void BoardToMenuAndBack(kitchen::Harness& k);

}  // namespace replay
