// Values to json-c objects.
#include <string>

#include "runner/core/number_text.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/variable_names.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/json/json_markers.h"

namespace {
// Keeps a container in the visited set while its contents convert, on every exit.
class VisitScope {
public:
    // A copy would remove the address in its own destructor while the first scope is still
    // converting the container.
    VisitScope(const VisitScope&) = delete;
    VisitScope& operator=(const VisitScope&) = delete;
    explicit VisitScope(const void* address) {
        // An address already in the set is not recorded, so this scope's destructor leaves the
        // outer scope's entry in place, and Entered() tells the caller to give up.
        if (address && !VisitedSet_Contains(address)) {
            VisitedSet_Insert(address);
            m_address = address;
        }
    }
    ~VisitScope() {
        if (m_address) VisitedSet_Remove(m_address);
    }
    bool Entered() const { return m_address != nullptr; }

private:
    const void* m_address = nullptr;
};

// Numbers without a JSON form become markers. Others carry the runtime's own text, which json-c
// then prints as given, so 0.1 does not come out with 17 digits.
json_object* Number(double d) {
    std::string marker;
    if (JsonMarker_ForNumber(d, &marker)) return json_object_new_string(marker.c_str());
    char text[64];
    if (!Number_ToText(text, d, 0, sizeof text)) return json_object_new_double(d);
    return json_object_new_double_s(d, text);
}

json_object* Int64(int64_t i) {
    std::string marker;
    // The reader turns JSON numbers into reals, which are exact only up to 2^53, so 2^53 + 1
    // travels as a marker and 5 as a plain number.
    if (JsonMarker_ForInt64(i, &marker)) return json_object_new_string(marker.c_str());
    return json_object_new_int64(i);
}

json_object* Array(const RValueArray* a) {
    VisitScope scope(a);
    if (!scope.Entered()) return nullptr;
    json_object* array = json_object_new_array();
    // The array takes ownership of each new element. A null one is written as JSON null, so later
    // elements keep their positions.
    for (int32_t i = 0; i < a->length; ++i) json_object_array_add(array, Json_FromRValue(nullptr, &a->elements[i]));
    return array;
}

bool IsMethodValue(const RValue* v) {
    return RValue_Kind(v) == KIND_OBJECT && v->obj && v->obj->kind == OBJECT_KIND_METHOD;
}
}  // namespace

json_object* Json_ObjectFromStruct(QBObjectBase* object) {
    VisitScope scope(object);
    if (!scope.Entered()) return nullptr;
    json_object* result = json_object_new_object();
    object->ForEachMember([&](int32_t id, RValue* cell) {
        // Methods and unset cells leave no key at all, while an undefined member is written as
        // null.
        if (IsMethodValue(cell) || RValue_Kind(cell) == KIND_UNSET) return;
        const char* name = Variable_NameOf(id);
        json_object_object_add(result, name, Json_FromRValue(name, cell));
    });
    return result;
}

json_object* Json_FromRValue(const char*, const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER: return Number(v->real);
    case KIND_INT32: return json_object_new_int(v->i32);
    case KIND_INT64: return Int64(v->i64);
    case KIND_BOOL: return json_object_new_boolean(v->real > 0.5);
    case KIND_STRING:
        return json_object_new_string(JsonMarker_EscapeString(v->str ? RValueString_Text(v->str) : "").c_str());
    case KIND_ARRAY: return v->arr ? Array(v->arr) : nullptr;
    case KIND_REF: return json_object_new_string(JsonMarker_ForRef(v->i64).c_str());
    case KIND_OBJECT:
        // Methods are objects too; without this test the members of the function object would be
        // written as a struct.
        if (!v->obj || IsMethodValue(v)) return nullptr;
        return Json_ObjectFromStruct(v->obj);
    default: return nullptr;
    }
}
