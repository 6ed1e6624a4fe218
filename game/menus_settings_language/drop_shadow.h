#pragma once
// The drop-shadow struct literals of the menu texts: font_enable_effects(font, true, {dropShadowEnable:
// true, dropShadowSoftness, dropShadowOffsetX, dropShadowOffsetY, dropShadowAlpha}), the members set
// in that order by one compiled constructor taking their values (each literal has its row name).
#include "game/menus_settings_language/menus_scripts.h"

struct DropShadow {
    double softness, offsetX, offsetY, alpha;
};

RValue* Menus_DropShadowStruct(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);
void Menus_DropShadow(QBObjectBase* self, QBObjectBase* other, const RValue& font, const char* row, DropShadow shadow);

#define MENUS_DROP_SHADOW_ROW(row) VhlFunction{row, reinterpret_cast<void*>(&Menus_DropShadowStruct)}
