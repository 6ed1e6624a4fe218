// Views and sections: the windows game code builds, their collapsing sections with Copy and Paste,
// and the service the dbg_* built-ins reach them through.
#include "runner/debug/overlay/debug_view_window.h"

#include <SDL2/SDL.h>

#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/debug/overlay/debug_ref.h"
#include "runner/draw/standins/debug_views.h"
#include "runner/core/core_state.h"

namespace {
// VHDebugViewControl registers bit 0x100. Builders OR both bits into the flags word, so the bits
// of other windows stay as they are.
constexpr uint32_t kViewsShown = 0x40000100u;
}  // namespace

// A section only groups controls, so it is marked as holding no value itself. The -1 is also what
// AddText passes when it has no valid reference.
DBGSection::DBGSection(const char* label, bool open) : DBGControl(label, -1, true), openAtStart(open) {
    SetHasValue(false);
}

// Deleting a section deletes its controls with it, whether it goes by DeleteSection or with its
// view.
DBGSection::~DBGSection() { controls.DeleteAll(); }

void DBGSection::Copy() {
    json_object* object = json_object_new_object();
    for (DBGControl* c = controls.first; c; c = c->next) c->SaveValue(object);
    SDL_SetClipboardText(json_object_to_json_string_ext(object, JSON_C_TO_STRING_PRETTY));
    // The JSON text belongs to the object, so the object is released only after SDL has copied the
    // text.
    json_object_put(object);
}

// Text that is not JSON parses to null, and an array or a bare number fails the type check; in
// both cases no control is touched.
void DBGSection::Paste() {
    char* text = SDL_GetClipboardText();
    json_object* parsed = text ? json_tokener_parse(text) : nullptr;
    // The parsed tree holds its own strings, so SDL's buffer can go before the keys are read.
    SDL_free(text);
    if (parsed && json_object_is_type(parsed, json_type_object)) {
        json_object_object_foreach(parsed, key, value) {
            for (DBGControl* c = controls.first; c; c = c->next) c->LoadValue(key, value);
        }
    }
    // Outside the type check, so a parsed value that is not an object is released too.
    if (parsed) json_object_put(parsed);
}

void DBGSection::Draw() {
    ImGui::SetNextItemOpen(openAtStart, ImGuiCond_Once);
    // The overlap flag lets the two buttons drawn on the header's row take their own clicks
    // instead of toggling the section.
    const bool open =
        ImGui::CollapsingHeader(label.c_str(), ImGuiTreeNodeFlags_AllowItemOverlap);
    // Both buttons are 60 wide with 2 pixels between them: with right = 480, Copy spans 358 to 418
    // and Paste 420 to 480. They come before the test of open, so a collapsed section can still be
    // copied or pasted.
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine(right - 122);
    if (ImGui::Button("Copy##foo", ImVec2(60, 20))) Copy();
    // The item rectangle is that of the last item, so it is read before Paste is drawn.
    copyRect = ImVec4(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                      ImGui::GetItemRectMax().y);
    ImGui::SameLine(right - 60);
    if (ImGui::Button("Paste##foo", ImVec2(60, 20))) Paste();
    pasteRect = ImVec4(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                       ImGui::GetItemRectMax().y);
    if (!open) return;
    // Columns is called only when the wanted count changes, so neighbours of one kind share a
    // layout. Full-width flags no, no, yes, no give Columns(2), Columns(1), Columns(2), then the
    // closing Columns(1).
    int columns = 1;
    for (DBGControl* c = controls.first; c; c = c->next) {
        const int wanted = c->fullWidth ? 1 : 2;
        if (wanted != columns) {
            ImGui::Columns(wanted, nullptr, false);
            columns = wanted;
        }
        // The id keeps controls with equal labels apart in the UI.
        ImGui::PushID(c->id);
        c->Draw();
        ImGui::PopID();
    }
    // Back to one column, or the next section's header would be drawn inside the last column.
    if (columns != 1) ImGui::Columns(1);
}

DBGView::DBGView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height)
    : DBGControl(name, -1, true), visible(visible), x(x), y(y), width(width), height(height) {
    SetHasValue(false);
}

// Sections delete their controls in turn, so deleting a view frees the whole tree below it.
DBGView::~DBGView() { sections.DeleteAll(); }

void DBGView::Draw() {
    if (!visible) return;
    // Only -1 in both coordinates leaves the place to the UI; x = -1 with y = 10 is used as a
    // position.
    if (!(x == -1 && y == -1)) ImGui::SetNextWindowPos(ImVec2(float(x), float(y)), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(float(width), float(height)), ImGuiCond_Once);
    // The field is forced on the UI every frame and read back after Begin. A click on the title
    // bar's arrow is handled in Begin, lands in the field below and so holds in the next frame.
    ImGui::SetNextWindowCollapsed(collapsed, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(DebugOverlay_Settings().alpha);
    // Views of one name are still windows of their own.
    const std::string title = label + "###DBGView" + std::to_string(id);
    // The close button clears visible through this pointer, and from the next frame Draw returns
    // at once. End is due whatever Begin returns.
    if (ImGui::Begin(title.c_str(), &visible)) {
        ImGui::BeginChild("##Sections");
        for (DBGControl* s = sections.first; s; s = s->next) {
            ImGui::PushID(s->id);
            s->Draw();
            ImGui::PopID();
        }
        ImGui::EndChild();
    }
    // Asks about the current window, so it must come before End.
    collapsed = ImGui::IsWindowCollapsed();
    ImGui::End();
}

// Opens no window of its own: each view makes its own Begin and End pair.
void VHDebugViewControl::Draw() {
    for (DBGControl* v = views.first; v; v = v->next) v->Draw();
}

// On an empty list the first control creates both defaults, and the next one finds them and joins
// the same section. After AddView without a section, only the section "Default" is made, inside
// that view.
void VHDebugViewControl::AddControl(DBGControl* control) {
    if (!CurrentView()) views.Append(new DBGView("Default", true, -1, -1, 500, 400));
    DBGView* view = CurrentView();
    if (!view->CurrentSection()) {
        auto* section = new DBGSection("Default", true);
        // DeleteSection finds the owning list through this pointer, so it must be set wherever a
        // section is created.
        section->view = view;
        view->sections.Append(section);
    }
    view->CurrentSection()->controls.Append(control);
}

// Built on the first call, so game code can add views before anything has been drawn.
VHDebugViewControl& DebugViews_Window() {
    static VHDebugViewControl window;
    return window;
}

int DebugViews_Count() {
    int n = 0;
    for (DBGControl* v = DebugViews_Window().views.first; v; v = v->next) ++n;
    return n;
}

// The walk stops at the end of the list, so index 2 with two views gives null. A negative index
// skips the loop with v on the first view, hence the test in the return.
DBGView* DebugViews_At(int index) {
    DBGControl* v = DebugViews_Window().views.first;
    for (int i = 0; v && i < index; ++i) v = v->next;
    return index >= 0 ? static_cast<DBGView*>(v) : nullptr;
}

namespace {

// The handle is only compared, not read, so it may name a view that is already gone. The
// comparison relies on DBGControl being the first base: AddView hands out the DBGView address, and
// both must be the same.
DBGView* FindView(const void* p) {
    for (DBGControl* v = DebugViews_Window().views.first; v; v = v->next)
        if (v == p) return static_cast<DBGView*>(v);
    return nullptr;
}

// Searches the sections of every view, not just the current one, by address as FindView does.
DBGSection* FindSection(const void* p) {
    for (DBGControl* v = DebugViews_Window().views.first; v; v = v->next)
        for (DBGControl* s = static_cast<DBGView*>(v)->sections.first; s; s = s->next)
            if (s == p) return static_cast<DBGSection*>(s);
    return nullptr;
}

// The builders test their references before creating a control. With a bad one, nothing is added
// and the overlay flags stay unchanged.
bool Valid(int32_t ref) { return DebugRefs_At(ref) != nullptr; }

// Adds a control; every builder shows the overlay and the views' window.
void Add(DBGControl* c) {
    // Set on every add, so new controls reopen a window the user has closed.
    Core_State().options.debugFlags |= kViewsShown;
    DebugViews_Window().AddControl(c);
}

// Views and sections leave here as plain pointers, and game code hands them back as handles. The
// delete and exists calls look them up in the live lists first.
class Service final : public DebugViewService {
public:
    int32_t RefCreate(const char* name, QBObjectBase* owner, int32_t slot, int32_t index) override {
        return DebugRefs_Create(name, owner, slot, index);
    }
    int32_t RefCreateIndexedByRef(const char* name, QBObjectBase* owner, int32_t slot, int32_t indexRef) override {
        return DebugRefs_CreateIndexedByRef(name, owner, slot, indexRef);
    }
    int32_t RefCreateElement(int32_t base, int32_t index) override { return DebugRefs_CreateElement(base, index); }
    int32_t RefCreateMember(int32_t base, int32_t slot, int32_t index) override {
        return DebugRefs_CreateMember(base, slot, index);
    }
    int32_t RefCreateElementByRef(int32_t base, int32_t indexRef) override {
        return DebugRefs_CreateElementByRef(base, indexRef);
    }
    int32_t RefCount() const override { return DebugRefs_Count(); }

    void* AddView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) override {
        Core_State().options.debugFlags |= kViewsShown;
        auto* view = new DBGView(name ? name : "", visible, x, y, width, height);
        // Appending makes this the current view, so the sections and controls that follow go into
        // it.
        DebugViews_Window().views.Append(view);
        return view;
    }
    void* AddSection(const char* name, bool open) override {
        Core_State().options.debugFlags |= kViewsShown;
        VHDebugViewControl& w = DebugViews_Window();
        if (!w.CurrentView()) w.views.Append(new DBGView("Default", true, -1, -1, 500, 400));
        auto* section = new DBGSection(name ? name : "", open);
        // CurrentView cannot be null here, as the line above made one if needed. The new section
        // becomes the view's last and so the current section.
        section->view = w.CurrentView();
        section->view->sections.Append(section);
        return section;
    }
    bool DeleteView(const void* p) override {
        DBGView* view = FindView(p);
        if (!view) return false;
        // Unlinked before it is deleted, so the list never holds a dead view. If it was the
        // current view, whichever is then last takes its place.
        DebugViews_Window().views.Remove(view);
        delete view;
        return true;
    }
    bool DeleteSection(const void* p) override {
        DBGSection* section = FindSection(p);
        if (!section) return false;
        section->view->sections.Remove(section);
        delete section;
        return true;
    }
    bool ViewExists(const void* p) const override { return FindView(p) != nullptr; }
    bool SectionExists(const void* p) const override { return FindSection(p) != nullptr; }

    void AddButton(const char* label, int32_t ref, int32_t width, int32_t height) override {
        if (Valid(ref)) Add(new DBGButton(label, ref, width, height));
    }
    void AddCheckBox(const char* label, int32_t ref) override {
        if (Valid(ref)) Add(new DBGCheckBox(label, ref));
    }
    void AddColour(const char* label, int32_t ref) override {
        if (Valid(ref)) Add(new DBGColour(label, ref));
    }
    void AddDropDown(const char* label, int32_t ref, const char* choices) override {
        if (Valid(ref)) Add(new DBGDropDown(label, ref, choices));
    }
    void AddDropDownValues(const char* label, int32_t ref, int32_t count, const std::string* names,
                           const RValue* values) override {
        if (Valid(ref)) Add(new DBGDropDown(label, ref, count, names, values));
    }
    // Has no reference to check, so it is always added.
    void AddSameLine() override { Add(new DBGSameLine()); }
    void AddSlider(const char* label, int32_t ref, double min, double max, double step) override {
        if (Valid(ref)) Add(new DBGSlider(label, ref, min, max, step));
    }
    void AddSliderInt(const char* label, int32_t ref, double min, double max, double step) override {
        if (Valid(ref)) Add(new DBGSliderInt(label, ref, min, max, step));
    }
    void AddSprite(const char* label, int32_t spriteRef, int32_t frameRef, int32_t width, int32_t height) override {
        // Both references must be valid; one bad one means no control at all.
        if (Valid(spriteRef) && Valid(frameRef)) Add(new DBGSprite(label, spriteRef, frameRef, width, height, false));
    }
    void AddSpriteButton(const char* label, int32_t callableRef, int32_t spriteRef, int32_t frameRef, int32_t width,
                         int32_t height, int32_t left, int32_t top, int32_t partWidth, int32_t partHeight,
                         uint32_t background, uint32_t tint) override {
        if (Valid(callableRef) && Valid(spriteRef) && Valid(frameRef))
            Add(new DBGSpriteButton(label, callableRef, spriteRef, frameRef, width, height, left, top, partWidth,
                                    partHeight, background, tint));
    }
    // A text or separator without a valid reference shows its label; with neither there is nothing.
    void AddText(const char* label, int32_t ref) override {
        if (Valid(ref) || label) Add(new DBGText(label, Valid(ref) ? ref : -1));
    }
    void AddTextInput(const char* label, int32_t ref, const char* type) override {
        if (Valid(ref)) Add(new DBGTextInput(label, ref, type));
    }
    void AddTextSeparator(const char* label, int32_t ref, int32_t alignment) override {
        if (Valid(ref) || label) Add(new DBGTextSeparator(label, Valid(ref) ? ref : -1, alignment));
    }
    void AddWatch(const char* label, int32_t ref) override {
        if (Valid(ref)) Add(new DBGWatch(label, ref));
    }

    void Reset() override {
        // Controls keep reference numbers, so they go before the table those numbers index is
        // reset.
        DebugViews_Window().views.DeleteAll();
        DebugRefs_Reset();
    }
};

// The variable exists only for its initialiser, which installs the service during static
// initialisation. The service is a function static, so the pointer handed over stays good after
// the lambda returns.
[[maybe_unused]] const bool g_installed = [] {
    static Service service;
    DebugViews_Install(&service);
    return true;
}();

}  // namespace
