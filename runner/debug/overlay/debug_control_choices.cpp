// Drop-downs and sliders: a value chosen among items or steps.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "runner/core/gc.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_compare.h"
#include "runner/core/rvalue_convert.h"
#include "runner/debug/overlay/debug_controls.h"
#include "runner/debug/overlay/debug_ref.h"

namespace {

// Objects among drop-down values stay alive while an item holds them; one that was a root already
// keeps its root when the last item lets go.
struct Hold {
    // Items holding the object, counted across all drop-downs.
    int count = 0;
    // Set when Keep added the root itself, and so must remove it at the end.
    bool ownRoot = false;
};
// One table for all drop-downs: an object listed in two of them has a single entry with a count of
// 2, so destroying one control leaves it rooted for the other.
std::unordered_map<QBObjectBase*, Hold>& Holds() {
    static std::unordered_map<QBObjectBase*, Hold> holds;
    return holds;
}

void Keep(const RValue* v) {
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj) return;
    Hold& h = Holds()[v->obj];
    // Only the first hold looks at the root state. Later ones would see the root added here and
    // could mistake it for someone else's.
    if (h.count++ == 0 && !GC_IsRoot(v->obj)) {
        h.ownRoot = true;
        GC_AddRoot(v->obj);
    }
}

// Undoes one Keep. With two holds the first call lowers the count to 1 and returns; the second
// reaches 0, removes the root if Keep had added it, and erases the entry.
void LetGo(const RValue* v) {
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj) return;
    auto it = Holds().find(v->obj);
    if (it == Holds().end() || --it->second.count > 0) return;
    if (it->second.ownRoot && GC_IsRoot(v->obj)) GC_RemoveRoot(v->obj);
    Holds().erase(it);
}

RValue Real(double d) {
    RValue v{};
    v.kind = KIND_NUMBER;
    v.real = d;
    return v;
}

// Gives 0 unless the value is readable and its conversion completes.
double NumberOf(const RValue* v, bool readable) {
    double d = 0;
    if (readable) Debug_Quietly([&] { d = RValue_ToReal(v); });
    return d;
}

// The library's sliders keep their ranges within half of the type's limits.
float FloatRange(double d) { return float(std::clamp(d, -double(FLT_MAX) / 2, double(FLT_MAX) / 2)); }
// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN is caught first because
// clamping would let it through, and converting it to int is undefined.
int IntRange(double d) {
    if (std::isnan(d)) return 0;
    return int(std::clamp(std::trunc(d), double(INT_MIN / 2), double(INT_MAX / 2)));
}

// A slider over the step numbers 0 .. trunc((max - min) / step) placed at the value's step and
// labelled `shown`; true with the chosen step when it moved.
bool StepSlider(double value, double min, double max, double step, const char* shown, int* position) {
    // The step must be above 0, which both callers check. With min 0, max 10 and step 3, last is
    // 3, and a value of 7 sits at position 2.
    const int last = IntRange((max - min) / step);
    *position = std::clamp(IntRange((value - min) / step), 0, last);
    // ImGui takes the label as its format string. Number text has no percent sign, so it appears
    // as it is and the slider shows the value, not the step number.
    return ImGui::SliderInt("##slider", position, 0, last, shown);
}

}  // namespace

// Parses a comma-separated list of names, each with an optional number after a colon; one without
// a number follows the item before it. "Red:5,Green,Blue:0" gives 5, 6 and 0, and a list without
// numbers counts from 0. Null or empty text still makes one item, with an empty name and the value
// 0.
DBGDropDown::DBGDropDown(const char* label, int32_t ref, const char* choices)
    : DBGControl(label, ref, false), fromText(true) {
    const std::string text = choices ? choices : "";
    int64_t next = 0;
    size_t at = 0;
    for (;;) {
        const size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        int64_t value = next;
        const size_t colon = item.find(':');
        if (colon != std::string::npos) {
            // Parsed as decimal; text without leading digits gives 0.
            value = std::strtoll(item.c_str() + colon + 1, nullptr, 10);
            item.resize(colon);
        }
        names.push_back(item);
        numbers.push_back(value);
        next = value + 1;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
}

// Names and values stay parallel by index. Each item's Keep is matched by one LetGo in the
// destructor, so the list must not change in between.
DBGDropDown::DBGDropDown(const char* label, int32_t ref, int32_t count, const std::string* itemNames,
                         const RValue* itemValues)
    : DBGControl(label, ref, false), fromText(false) {
    for (int32_t i = 0; i < count; ++i) {
        names.push_back(itemNames[i]);
        values.emplace_back(itemValues[i]);
        Keep(itemValues + i);
    }
}

DBGDropDown::~DBGDropDown() {
    for (LocalValue& v : values) LetGo(v.get());
}

// Falls back to item 0 when the value is unreadable or matches nothing, so the first name may be
// shown for a value that is not in the list. Among duplicates the first match wins.
int DBGDropDown::Selection(const RValue* value, bool readable) const {
    if (!readable) return 0;
    if (fromText) {
        const double d = NumberOf(value, true);
        for (size_t i = 0; i < numbers.size(); ++i)
            if (d == double(numbers[i])) return int(i);
        return 0;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        // Starts false so that a comparison that does not complete counts as no match.
        bool equal = false;
        Debug_Quietly([&] { equal = RValue_Equals(value, values[i].get()); });
        if (equal) return int(i);
    }
    return 0;
}

void DBGDropDown::Draw() {
    LabelColumn();
    LocalValue value;
    const bool readable = BeginWidget(&value);
    const int selected = Selection(value.get(), readable);
    ImGui::PushItemWidth(-1);
    // Selection gives 0 for an empty list too, hence the test before indexing names.
    if (ImGui::BeginCombo("##dropdown", names.empty() ? "" : names[size_t(selected)].c_str())) {
        for (size_t i = 0; i < names.size(); ++i) {
            // The index is the ID, so items with the same name remain separate choices.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(names[i].c_str(), int(i) == selected) && !greyed) {
                if (fromText) {
                    const RValue n = Real(double(numbers[i]));
                    Write(&n);
                } else {
                    // Writes the item's own value, which need not be a number, unlike the text
                    // form above.
                    Write(values[i].get());
                }
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::PopItemWidth();
    EndWidget();
    NextColumn();
}

void DBGSlider::Draw() {
    LabelColumn();
    LocalValue value;
    const bool readable = BeginWidget(&value);
    const float current = float(NumberOf(value.get(), readable));
    ImGui::PushItemWidth(-1);
    // A step of 0 would make endless positions: the slider is then continuous.
    int position = 0;
    if (step > 0) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.3f", double(current));
        if (StepSlider(current, min, max, step, shown, &position) && !greyed) {
            // Rebuilt from min, so a moved slider lands on the step grid: min 1, step 0.5 and
            // position 3 give 2.5. A max off the grid is not reached; 0 to 10 in steps of 3 ends
            // at 9.
            const RValue n = Real(double(float(min + double(position) * step)));
            Write(&n);
        }
    } else {
        float v = current;
        if (ImGui::SliderFloat("##slider", &v, FloatRange(min), FloatRange(max), "%.3f") && !greyed) {
            const RValue n = Real(double(v));
            Write(&n);
        }
    }
    ImGui::PopItemWidth();
    EndWidget();
    NextColumn();
}

void DBGSliderInt::Draw() {
    LabelColumn();
    LocalValue value;
    const bool readable = BeginWidget(&value);
    // Read as 64 bits so that the stepped slider's label shows the whole number even where the
    // position has been clamped.
    int64_t current = 0;
    if (readable) Debug_Quietly([&] { current = RValue_ToInt64(value.get()); });
    ImGui::PushItemWidth(-1);
    int position = 0;
    if (step > 0) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%lld", static_cast<long long>(current));
        if (StepSlider(double(current), min, max, step, shown, &position) && !greyed) {
            // Both parts are truncated, so the result is whole: min 0.5, step 1.5 and position 3
            // give 0 + 4 = 4.
            const RValue n = Real(std::trunc(min) + std::trunc(double(position) * step));
            Write(&n);
        }
    } else {
        // Clamped while still 64 bits wide; narrowing first could turn a large value into an
        // unrelated one.
        int v = int(std::clamp<int64_t>(current, INT_MIN / 2, INT_MAX / 2));
        if (ImGui::SliderInt("##slider", &v, IntRange(min), IntRange(max), "%d") && !greyed) {
            const RValue n = Real(double(v));
            Write(&n);
        }
    }
    ImGui::PopItemWidth();
    EndWidget();
    NextColumn();
}
