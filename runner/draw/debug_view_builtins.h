#pragma once
// Handlers of the ref_create and dbg_* built-ins and the two overlay queries (debug_view_builtins.cpp,
// debug_view_controls.cpp).
#include "runner/core/builtin_table.h"

BUILTIN_HANDLER(F_RefCreate);
BUILTIN_HANDLER(F_DbgView);
BUILTIN_HANDLER(F_DbgSection);
BUILTIN_HANDLER(F_DbgViewDelete);
BUILTIN_HANDLER(F_DbgViewExists);
BUILTIN_HANDLER(F_DbgSectionDelete);
BUILTIN_HANDLER(F_DbgSectionExists);
BUILTIN_HANDLER(F_DbgSlider);
BUILTIN_HANDLER(F_DbgSliderInt);
BUILTIN_HANDLER(F_DbgCheckbox);
BUILTIN_HANDLER(F_DbgColour);
BUILTIN_HANDLER(F_DbgWatch);
BUILTIN_HANDLER(F_DbgTextInput);
BUILTIN_HANDLER(F_DbgText);
BUILTIN_HANDLER(F_DbgTextSeparator);
BUILTIN_HANDLER(F_DbgSameLine);
BUILTIN_HANDLER(F_DbgSprite);
BUILTIN_HANDLER(F_DbgButton);
BUILTIN_HANDLER(F_DbgSpriteButton);
BUILTIN_HANDLER(F_DbgDropDown);
BUILTIN_HANDLER(F_DbgAddFontGlyphs);
BUILTIN_HANDLER(F_IsMouseOverDebugOverlay);
BUILTIN_HANDLER(F_IsKeyboardUsedDebugOverlay);

// A new run: the overlay's tables emptied and the button counters back at 0.
void DebugViewBuiltins_Reset();
