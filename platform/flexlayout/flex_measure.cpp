// Sizes that need no flex layout: leaves sized by their measure function or by padding and border
// alone, containers whose constraints fix their size, and the max bound of a child's constraint.
#include "platform/flexlayout/flex_internal.h"

namespace flexlayout {
namespace {

// Sets a node's measured size where no flex lines are needed, and tightens a child's constraint by
// its max size. The measuring functions take border-box sizes with a sizing mode per axis and end
// in SetMeasured, which applies the node's bounds. They read padding and border from the node's
// layout, so these must be resolved first. ConstrainMaxSize stands apart: it changes a size and
// mode in place before a child is laid out.
YGMeasureMode ModeOf(Sizing s) {
    switch (s) {
    case Sizing::StretchFit: return YGMeasureModeExactly;
    case Sizing::FitContent: return YGMeasureModeAtMost;
    default: return YGMeasureModeUndefined;
    }
}

float PaddingBorderRow(const YGLayout& l) {
    return l.padding[kLeft] + l.padding[kRight] + l.border[kLeft] + l.border[kRight];
}
float PaddingBorderColumn(const YGLayout& l) {
    return l.padding[kTop] + l.padding[kBottom] + l.border[kTop] + l.border[kBottom];
}

// Exact sizes pass through the bounds too, so a node's min and max also hold against what its
// owner asks for.
void SetMeasured(YGNode* node, YGDirection dir, float width, float height, const LayoutInput& in) {
    node->layout.measuredDimensions[kWidth] = BoundAxis(node, YGFlexDirectionRow, dir, width, in.ownerWidth, in.ownerWidth);
    node->layout.measuredDimensions[kHeight] =
        BoundAxis(node, YGFlexDirectionColumn, dir, height, in.ownerHeight, in.ownerWidth);
}

}  // namespace

void MeasureWithFunction(YGNode* node, YGDirection dir, float availableWidth, float availableHeight, const LayoutInput& in) {
    if (in.widthSizing == Sizing::MaxContent) availableWidth = NAN;
    if (in.heightSizing == Sizing::MaxContent) availableHeight = NAN;
    const float pbRow = PaddingBorderRow(node->layout);
    const float pbColumn = PaddingBorderColumn(node->layout);
    // With both sizes exact the content cannot change the result, so the measure function is not
    // called at all.
    if (in.widthSizing == Sizing::StretchFit && in.heightSizing == Sizing::StretchFit) {
        SetMeasured(node, dir, availableWidth, availableHeight, in);
        return;
    }
    // Never asked for a negative size.
    const float innerWidth = Undefined(availableWidth) ? availableWidth : MaxOrDefined(0.0f, availableWidth - pbRow);
    const float innerHeight = Undefined(availableHeight) ? availableHeight : MaxOrDefined(0.0f, availableHeight - pbColumn);
    YGSize size = node->measure(node, innerWidth, ModeOf(in.widthSizing), innerHeight, ModeOf(in.heightSizing));
    // A bad answer (NaN, negative) counts as 0.
    size.width = MaxOrDefined(0.0f, size.width);
    size.height = MaxOrDefined(0.0f, size.height);
    // An exact axis ignores the answer. Otherwise padding and border are added back, as the
    // function sees the content box: a limit of 100 with 20 of them asks for at most 80, and an
    // answer of 60 gives 80.
    SetMeasured(node, dir, in.widthSizing == Sizing::StretchFit ? availableWidth : size.width + pbRow,
                in.heightSizing == Sizing::StretchFit ? availableHeight : size.height + pbColumn, in);
}

void MeasureEmpty(YGNode* node, YGDirection dir, float availableWidth, float availableHeight, const LayoutInput& in) {
    const float width = in.widthSizing == Sizing::StretchFit ? availableWidth : PaddingBorderRow(node->layout);
    const float height = in.heightSizing == Sizing::StretchFit ? availableHeight : PaddingBorderColumn(node->layout);
    SetMeasured(node, dir, width, height, in);
}

// False means the size depends on content and nothing was written; true means the measured size is
// set.
bool MeasureFixedSize(YGNode* node, YGDirection dir, float availableWidth, float availableHeight, const LayoutInput& in) {
    // No room on one axis is enough: the other then takes its available size as it stands, or 0
    // when undefined.
    const bool noWidth = Defined(availableWidth) && in.widthSizing == Sizing::FitContent && availableWidth <= 0.0f;
    const bool noHeight = Defined(availableHeight) && in.heightSizing == Sizing::FitContent && availableHeight <= 0.0f;
    const bool exact = in.widthSizing == Sizing::StretchFit && in.heightSizing == Sizing::StretchFit;
    if (!noWidth && !noHeight && !exact) return false;
    const float width =
        Undefined(availableWidth) || (in.widthSizing == Sizing::FitContent && availableWidth < 0.0f) ? 0.0f : availableWidth;
    const float height =
        Undefined(availableHeight) || (in.heightSizing == Sizing::FitContent && availableHeight < 0.0f) ? 0.0f : availableHeight;
    SetMeasured(node, dir, width, height, in);
    return true;
}

void ConstrainMaxSize(const YGNode* node, Axis axis, float ownerAxisSize, float ownerWidth, Sizing* sizing, float* size) {
    // The size passed in includes margins, so they are added to the max; an unset max stays NaN.
    const float max = ResolvedMax(node, DimOf(axis), ownerAxisSize) + MarginForAxis(node, axis, ownerWidth);
    switch (*sizing) {
    case Sizing::StretchFit:
    case Sizing::FitContent:
        // Written as a negation so that an undefined size also takes the max. With max 100 and
        // margins of 10, a size of 150 becomes 110.
        if (!(Undefined(max) || *size < max)) *size = max;
        break;
    case Sizing::MaxContent:
        if (Defined(max)) {
            *sizing = Sizing::FitContent;
            *size = max;
        }
        break;
    }
}

}  // namespace flexlayout
