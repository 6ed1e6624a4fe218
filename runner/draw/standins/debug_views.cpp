#include "runner/draw/standins/debug_views.h"

#include <utility>

#include <algorithm>
#include <memory>

namespace {

struct Tables {
    std::vector<DebugRef> refs;
    std::vector<std::unique_ptr<DBGView>> views;
    std::vector<std::unique_ptr<DBGSection>> sections;
    std::vector<DBGControl> controls;
    std::vector<DebugFontGlyphs> glyphFiles;
    DBGView* currentView = nullptr;
    DBGSection* currentSection = nullptr;
};

Tables& T() {
    static Tables t;
    return t;
}

int32_t Add(DebugRef r) {
    T().refs.push_back(std::move(r));
    return int32_t(T().refs.size() - 1);
}

template <class Record>
auto Find(std::vector<std::unique_ptr<Record>>& list, const void* p) {
    return std::find_if(list.begin(), list.end(), [p](const std::unique_ptr<Record>& r) { return r.get() == p; });
}

void EraseSection(DBGSection* s) {
    Tables& t = T();
    std::erase_if(t.controls, [s](const DBGControl& c) { return c.section == s; });
    if (t.currentSection == s) t.currentSection = nullptr;
    t.sections.erase(Find(t.sections, s));
}

}  // namespace

int32_t DebugRef_Create(const char* name, const void* owner, int32_t variable, int32_t index) {
    DebugRef r;
    r.name = name ? name : "";
    r.owner = owner;
    r.variable = variable;
    r.index = index;
    return Add(std::move(r));
}

int32_t DebugRef_CreateIndexed(const char* name, const void* owner, int32_t variable, int32_t indexRef) {
    const int32_t id = DebugRef_Create(name, owner, variable, kDebugNoIndex);
    T().refs[size_t(id)].indexRef = indexRef;
    return id;
}

namespace {
int32_t Refine(DebugRef::Kind kind, int32_t parent, int32_t variable, int32_t index, int32_t indexRef) {
    DebugRef r;
    r.kind = kind;
    r.parent = parent;
    r.variable = variable;
    r.index = index;
    r.indexRef = indexRef;
    return Add(std::move(r));
}
}  // namespace

int32_t DebugRef_CreateElement(int32_t ref, int32_t index) {
    return Refine(DebugRef::Kind::Element, ref, -1, index, -1);
}
int32_t DebugRef_CreateMember(int32_t ref, int32_t variable, int32_t index) {
    return Refine(DebugRef::Kind::Member, ref, variable, index, -1);
}
int32_t DebugRef_CreateFromRef(int32_t ref, int32_t indexRef) {
    return Refine(DebugRef::Kind::FromRef, ref, -1, kDebugNoIndex, indexRef);
}

int32_t DebugRef_Count() { return int32_t(T().refs.size()); }

const DebugRef* DebugRef_Get(int32_t ref) {
    return ref >= 0 && ref < DebugRef_Count() ? &T().refs[size_t(ref)] : nullptr;
}

DBGView* DebugView_CreateView(const char* name, bool visible, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto v = std::make_unique<DBGView>();
    *v = {name ? name : "", visible, x, y, width, height};
    Tables& t = T();
    t.currentView = v.get();
    t.currentSection = nullptr;
    t.views.push_back(std::move(v));
    return t.currentView;
}

DBGSection* DebugView_CreateSection(const char* name, bool open) {
    Tables& t = T();
    auto s = std::make_unique<DBGSection>();
    *s = {name ? name : "", open, t.currentView};
    t.currentSection = s.get();
    t.sections.push_back(std::move(s));
    return t.currentSection;
}

void DebugView_DeleteView(const void* view) {
    Tables& t = T();
    auto it = Find(t.views, view);
    if (it == t.views.end()) return;
    DBGView* v = it->get();
    std::vector<DBGSection*> owned;
    for (const auto& s : t.sections)
        if (s->view == v) owned.push_back(s.get());
    for (DBGSection* s : owned) EraseSection(s);
    std::erase_if(t.controls, [v](const DBGControl& c) { return c.view == v; });
    if (t.currentView == v) t.currentView = nullptr;
    t.views.erase(it);
}

void DebugView_DeleteSection(const void* section) {
    auto it = Find(T().sections, section);
    if (it != T().sections.end()) EraseSection(it->get());
}

bool DebugView_ViewExists(const void* view) { return Find(T().views, view) != T().views.end(); }
bool DebugView_SectionExists(const void* section) { return Find(T().sections, section) != T().sections.end(); }

void DebugView_AddControl(DBGControl control) {
    control.view = T().currentView;
    control.section = T().currentSection;
    T().controls.push_back(std::move(control));
}

namespace {
DBGControl DropDown(DbgControlKind kind, const char* label, int32_t ref) {
    DBGControl c;
    c.kind = kind;
    c.hasLabel = label != nullptr;
    if (label) c.label = label;
    c.ref = ref;
    return c;
}
}  // namespace

void DebugView_AddDropDown(const char* label, int32_t ref, const char* text) {
    if (!DebugRef_Get(ref)) return;
    DBGControl c = DropDown(DbgControlKind::DropDown, label, ref);
    c.text = text ? text : "";
    DebugView_AddControl(std::move(c));
}

void DebugView_AddDropDownValues(const char* label, int32_t ref, int32_t count, const std::string* names,
                                 const std::string* values) {
    if (!DebugRef_Get(ref)) return;
    DBGControl c = DropDown(DbgControlKind::DropDownValues, label, ref);
    c.names.assign(names, names + count);
    c.values.assign(values, values + count);
    DebugView_AddControl(std::move(c));
}

const std::vector<DBGControl>& DebugView_Controls() { return T().controls; }

void DebugView_AddFontGlyphs(const void* data, int32_t length, int32_t size, int32_t range) {
    DebugFontGlyphs f;
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes && length > 0) f.data.assign(bytes, bytes + length);
    f.size = size;
    f.range = range;
    T().glyphFiles.push_back(std::move(f));
}

const std::vector<DebugFontGlyphs>& DebugView_FontGlyphs() { return T().glyphFiles; }
std::vector<DebugFontGlyphs> DebugView_TakeFontGlyphs() { return std::exchange(T().glyphFiles, {}); }
int DebugView_ViewCount() { return int(T().views.size()); }
DBGView* DebugView_ViewAt(int index) {
    return index >= 0 && index < DebugView_ViewCount() ? T().views[size_t(index)].get() : nullptr;
}

void DebugView_Reset() { T() = Tables{}; }
