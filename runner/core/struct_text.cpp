// The default text of a struct: "{ name : value, ... }".
#include <cstring>

#include "runner/core/js_property.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/variable_names.h"
#include "runner/core/core_state.h"

namespace {
constexpr int32_t kStaticsMarkId = 99999;

// Keeps object in the set of containers being printed while its members print.
class PrintingScope {
public:
    // When o is already in the set, m_object stays null and this scope does nothing. The entry
    // then belongs to the outer scope, and a nested scope ending first must not remove it.
    explicit PrintingScope(const void* o) : m_object(VisitedSet_Contains(o) ? nullptr : o) {
        if (m_object) VisitedSet_Insert(m_object);
    }
    PrintingScope(const PrintingScope&) = delete;
    PrintingScope& operator=(const PrintingScope&) = delete;
    ~PrintingScope() {
        if (m_object) VisitedSet_Remove(m_object);
    }

private:
    const void* m_object;
};

// Raises the shared quote depth for its lifetime. Nested structs stack their increments, and the
// destructor restores the depth on every exit, exceptions included.
class QuoteDeeper {
public:
    QuoteDeeper() { ++Core_State().exec.textQuoteDepth; }
    QuoteDeeper(const QuoteDeeper&) = delete;
    QuoteDeeper& operator=(const QuoteDeeper&) = delete;
    ~QuoteDeeper() { --Core_State().exec.textQuoteDepth; }
};

// The caller passes the same first to each call, so the comma separation carries on from the
// struct's own members to those of its prototypes.
void AppendMembers(ValueText& text, const QBObjectBase* object, bool nativeOnly, bool& first) {
    object->ForEachMember([&](int32_t id, const RValue* cell) {
        if (RValue_Kind(cell) == KIND_UNSET || id == kStaticsMarkId) return;
        const char* name = Variable_NameOf(id);
        if (std::strncmp(name, "@@", 2) == 0) return;
        // On prototypes only property objects print; plain values and methods found there are left
        // out.
        if (nativeOnly && !(RValue_Kind(cell) == KIND_OBJECT && cell->obj && cell->obj->kind == OBJECT_KIND_PROPERTY)) return;
        if (!first) text.AppendRaw(", ");
        first = false;
        text.AppendRaw(name).AppendRaw(" : ");
        if (RValue_Kind(cell) == KIND_UNDEFINED) text.AppendRaw("undefined");
        else text.Append(cell);
    });
}
}  // namespace

void Struct_DefaultToString(RValue* result, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (!result) return;
    ValueText text;
    text.AppendRaw("{ ");
    if (self) {
        PrintingScope printing(self);
        QuoteDeeper deeper;
        bool first = true;
        AppendMembers(text, self, false, first);
        for (const QBObjectBase* p = self->prototype; p; p = p->prototype) AppendMembers(text, p, true, first);
    }
    // A null self, or one with no printable member, gives "{  }" with two spaces, one from each
    // brace text.
    text.AppendRaw(" }");
    RValue_AssignString(result, text.Text());
}
