#pragma once
// The node record behind YGNodeRef, shared by the tree, style and layout files of the engine.
#include <cmath>
#include <vector>

#include "platform/flexlayout/flex_layout.h"

struct YGStyle {
    YGDirection direction = YGDirectionInherit;
    YGFlexDirection flexDirection = YGFlexDirectionColumn;
    YGJustify justifyContent = YGJustifyFlexStart;
    YGAlign alignContent = YGAlignFlexStart;
    YGAlign alignItems = YGAlignStretch;
    YGAlign alignSelf = YGAlignAuto;
    YGPositionType positionType = YGPositionTypeRelative;
    YGWrap flexWrap = YGWrapNoWrap;
    YGDisplay display = YGDisplayFlex;
    float flex = NAN, flexGrow = NAN, flexShrink = NAN, aspectRatio = NAN;
    YGValue flexBasis{NAN, YGUnitAuto};
    YGValue width{NAN, YGUnitAuto}, height{NAN, YGUnitAuto};
    YGValue minWidth{NAN, YGUnitUndefined}, minHeight{NAN, YGUnitUndefined};
    YGValue maxWidth{NAN, YGUnitUndefined}, maxHeight{NAN, YGUnitUndefined};
    YGValue margin[9], padding[9], position[9];
    float border[9];
    float gap[3] = {NAN, NAN, NAN};

    YGStyle() {
        for (int e = 0; e < 9; ++e) {
            margin[e] = padding[e] = position[e] = YGValue{NAN, YGUnitUndefined};
            border[e] = NAN;
        }
    }
};

// The computed box: position within the owner, border-box size, resolved physical edges (left,
// top, right, bottom).
struct YGLayout {
    float left = 0, top = 0, width = 0, height = 0;
    float margin[4] = {}, padding[4] = {}, border[4] = {};
    YGDirection direction = YGDirectionLTR;
    bool hadOverflow = false;
};

// A size the layout measured for a node under given constraints, kept for the rest of one
// YGNodeCalculateLayout (generation) so that nested measuring stays linear in practice.
struct YGMeasure {
    uint32_t generation = 0;
    float in[6] = {};
    int32_t direction = 0;
    float width = 0, height = 0;
};

struct YGNode {
    YGStyle style;
    YGLayout layout;
    YGMeasure measures[4];
    uint32_t nextMeasure = 0;
    YGNode* owner = nullptr;
    std::vector<YGNode*> children;
    void* context = nullptr;
};
