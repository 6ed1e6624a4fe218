// The control base and the controls that show or edit one value: buttons, check boxes, colours,
// texts, text inputs, separators and watches.
#include "runner/debug/overlay/debug_controls.h"

#include <cstring>

#include "runner/core/async/queued_calls.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/method_invoke.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_text.h"
#include "runner/debug/overlay/debug_ref.h"
#include "runner/debug/overlay/overlay_state.h"

namespace {
// The reference's label when no label was given.
std::string LabelFor(const char* label, int32_t ref) {
    if (label) return label;
    const DebugRef* r = DebugRefs_At(ref);
    return r ? r->label : "";
}
}  // namespace

DBGControl::DBGControl(const char* label, int32_t ref, bool fullWidth)
    : fullWidth(fullWidth), id(Overlay_State().nextControlId++), label(LabelFor(label, ref)), ref(ref) {}

// Values are kept under the reference's label, whatever label the control shows.
void DBGControl::SaveValue(json_object* object) {
    const DebugRef* r = DebugRefs_At(ref);
    LocalValue value;
    if (!m_hasValue || !r || !DebugRef_Get(ref, value.get())) return;
    // The object takes ownership of the new node, so it is not released here. If two references
    // share a label, they share one key and the later save replaces the earlier.
    json_object_object_add(object, r->label.c_str(), Json_FromRValue(r->label.c_str(), value.get()));
}

void DBGControl::LoadValue(const char* key, json_object* json) {
    const DebugRef* r = DebugRefs_At(ref);
    // The key is compared with the reference's label, as SaveValue wrote it, so a control given
    // another label still finds its value.
    if (!m_hasValue || !r || r->label != key) return;
    LocalValue value;
    Json_ToRValue(value.get(), json);
    DebugRef_Set(ref, value.get());
}

// Each call needs an EndWidget after the widget, even when this returns false. The disabled state
// is pushed only for an unreadable reference, and EndWidget pops it by the same greyed flag, which
// must not change in between.
bool DBGControl::BeginWidget(LocalValue* value) {
    greyed = !DebugRef_Get(ref, value->get());
    if (greyed) ImGui::BeginDisabled();
    return !greyed;
}

void DBGControl::EndWidget() {
    KeepRect();
    if (greyed) ImGui::EndDisabled();
}

// ImGui reports the rectangle of the last item submitted, so this has to run right after the
// widget, before another item replaces it.
void DBGControl::KeepRect() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    rect = ImVec4(a.x, a.y, b.x, b.y);
}

void DBGControl::LabelColumn() {
    ImGui::TextUnformatted(label.c_str());
    ImGui::NextColumn();
}

void DBGControl::NextColumn() { ImGui::NextColumn(); }

bool DBGControl::Write(const RValue* value) { return DebugRef_Set(ref, value); }

// The control must not be in a list already, since its old links are overwritten without unlinking
// its neighbours.
void DBGControlList::Append(DBGControl* c) {
    c->prev = last;
    c->next = nullptr;
    if (last) last->next = c;
    else first = c;
    last = c;
}

// A missing neighbour means the control is at that end, so first or last moves instead. The
// control must be in this list: an unlinked one has two null links and would empty it.
void DBGControlList::Remove(DBGControl* c) {
    if (c->prev) c->prev->next = c->next;
    else first = c->next;
    if (c->next) c->next->prev = c->prev;
    else last = c->prev;
    c->next = c->prev = nullptr;
}

void DBGControlList::DeleteAll() {
    while (DBGControl* c = first) {
        Remove(c);
        delete c;
    }
}

std::string DebugValue_Text(const RValue* value) {
    if (RValue_Kind(value) == KIND_UNSET) return "unset";
    std::string text;
    Debug_Quietly([&] {
        ValueText t;
        t.Append(value);
        text.assign(t.Text(), t.Length());
    });
    return text;
}

std::string DebugControl_RefText(int32_t ref, const std::string& label) {
    if (!DebugRefs_At(ref)) return label;
    LocalValue value;
    return DebugRef_Get(ref, value.get()) ? DebugValue_Text(value.get()) : "Unable to evaluate";
}

DBGButton::DBGButton(const char* label, int32_t ref, int32_t width, int32_t height)
    : DBGControl(label, ref, true), width(width), height(height) {
    // The reference holds what a click calls, not a setting, so SaveValue and LoadValue must pass
    // over it.
    SetHasValue(false);
}

void DBGButton::Draw() {
    LocalValue callable;
    const bool readable = DebugRef_Get(ref, callable.get());
    bool callableNow = false;
    if (readable) Debug_Quietly([&] { callableNow = RValue_IsCallable(callable.get()); });
    greyed = !callableNow;
    ImGui::BeginDisabled(greyed);
    // The call runs in the next asynchronous pass, never inside the overlay's drawing.
    if (ImGui::Button(label.c_str(), ImVec2(float(width), float(height))) && !greyed)
        Async_QueueCall(callable.get(), nullptr);
    KeepRect();
    ImGui::EndDisabled();
}

void DBGCheckBox::Draw() {
    LabelColumn();
    LocalValue value;
    if (BeginWidget(&value)) Debug_Quietly([&] { state = RValue_ToBool(value.get()); });
    else state = false;
    // The label is already in the first column, so the widget's own is hidden behind ##; the
    // object's address keeps the ids of several check boxes apart.
    char id[32];
    std::snprintf(id, sizeof id, "##%p", static_cast<void*>(this));
    if (ImGui::Checkbox(id, &state) && !greyed) {
        RValue b{};
        b.kind = KIND_BOOL;
        b.real = state ? 1 : 0;
        Write(&b);
    }
    EndWidget();
    NextColumn();
}

void DBGColour::Draw() {
    LabelColumn();
    LocalValue value;
    uint32_t colour = 0xFFFFFFFFu;
    if (BeginWidget(&value)) Debug_Quietly([&] { colour = uint32_t(RValue_ToInt64(value.get())); });
    float rgba[4];
    // The lowest byte is red and the highest alpha: 0xFF0000FF gives 1, 0, 0, 1, an opaque red.
    for (int i = 0; i < 4; ++i) rgba[i] = float((colour >> (8 * i)) & 0xFF) / 255.0f;
    if (ImGui::ColorEdit4("##colour", rgba) && !greyed) {
        uint32_t written = 0;
        // The cast drops the fraction: a red of 0.5 becomes 127.5, then 127, stored as 0x7F in the
        // lowest byte.
        for (int i = 0; i < 4; ++i) written |= uint32_t(int32_t(rgba[i] * 255.0f) & 0xFF) << (8 * i);
        RValue v{};
        v.kind = KIND_INT64;
        // Widening from unsigned keeps the number positive even with a full alpha byte: 0xFFFFFFFF
        // is written as 4294967295.
        v.i64 = int64_t(written);
        Write(&v);
    }
    EndWidget();
    NextColumn();
}

void DBGText::Draw() {
    const std::string text = DebugControl_RefText(ref, label);
    ImGui::TextUnformatted(text.c_str());
    KeepRect();
}

void DBGWatch::Draw() {
    LabelColumn();
    const std::string text = DebugControl_RefText(ref, "Unable to evaluate");
    ImGui::TextUnformatted(text.c_str());
    KeepRect();
    NextColumn();
}

DBGTextSeparator::DBGTextSeparator(const char* label, int32_t ref, int32_t alignment)
    : DBGControl(label, ref, true), alignment(alignment == 1 ? 0.5f : alignment == 2 ? 1.0f : 0.0f) {
    SetHasValue(false);
}

void DBGTextSeparator::Draw() {
    const std::string text = DebugControl_RefText(ref, label);
    const float avail = ImGui::GetContentRegionAvail().x;
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // With 300 pixels available, a text 100 wide, alignment 0.5 and a gap of 8, the text starts at
    // 100 and the lines run from 0 to 92 and from 208 to 300.
    const float textX = at.x + (avail - size.x) * alignment;
    const float lineY = at.y + size.y * 0.5f;
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 lineColour = ImGui::GetColorU32(ImGuiCol_Separator);
    if (textX - gap > at.x) dl->AddLine(ImVec2(at.x, lineY), ImVec2(textX - gap, lineY), lineColour);
    if (textX + size.x + gap < at.x + avail)
        dl->AddLine(ImVec2(textX + size.x + gap, lineY), ImVec2(at.x + avail, lineY), lineColour);
    dl->AddText(ImVec2(textX, at.y), ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
    // Drawing into the draw list submits no item, so the dummy both moves the cursor past the row
    // and gives KeepRect its rectangle.
    ImGui::Dummy(ImVec2(avail, size.y));
    KeepRect();
}

DBGTextInput::DBGTextInput(const char* label, int32_t ref, const char* type)
    : DBGControl(label, ref, false), type(type ? type : "s") {}

void DBGTextInput::WriteText(const char* text) {
    RValue v{};
    const char letter = type.empty() ? 's' : type[0];
    if (letter == 'd' || letter == 'i') {
        int64_t n = 0;
        String_ToInt64(text, &n);
        v.kind = KIND_INT64;
        v.i64 = n;
    } else if (letter == 'f' || letter == 'g' || letter == 'r') {
        double d = 0;
        String_ToNumber(text, &d);
        v.kind = KIND_NUMBER;
        v.real = d;
    } else {
        // The string lives only in this branch, so it is written here, before it goes out of
        // scope, not by the shared write below.
        LocalValue s;
        RValue_AssignString(s.get(), text);
        Write(s.get());
        return;
    }
    Write(&v);
}

void DBGTextInput::Draw() {
    LabelColumn();
    LocalValue value;
    const bool readable = BeginWidget(&value);
    // The field always shows the current value; a longer text is cut to what the field holds, at
    // a character's start.
    const std::string text = readable ? DebugValue_Text(value.get()) : "";
    size_t n = std::min(text.size(), size_t(kBufferSize - 1));
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character sits at 1022
    // and 1023, n starts at 1023 on its second byte and steps back to 1022, dropping the character
    // whole.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    ImGui::PushItemWidth(-1);
    // InputText returns true on each edit, so the value is written while typing, not on Enter.
    if (ImGui::InputText("##text", buffer, kBufferSize - 1) && !greyed) WriteText(buffer);
    ImGui::PopItemWidth();
    EndWidget();
    NextColumn();
}
