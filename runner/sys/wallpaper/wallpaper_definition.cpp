/*
 * Turns a configuration definition, an array of item structs, into a plain struct of its values.
 * Wallpaper_ParseDefinition walks the array, ReadItem picks out the four members it needs, and
 * StoreValue writes a plain item into the target, while a section recurses into a new struct. For
 * example, an item "speed" of 2 and a section "audio" holding "volume" of 0.5 give speed = 2 and
 * audio.volume = 0.5. A false result stops every level, and the target may then be partly filled.
 */
#include "runner/sys/wallpaper/wallpaper_definition.h"

#include <cstring>

#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/variable_names.h"

namespace {
// The members of one definition item the configuration reads; the host gets the others unchanged.
struct Item {
    bool section = false;
    const char* name = nullptr;
    // This and the other pointers look into the definition's own cells and strings, so an Item
    // must not outlive it.
    const RValue* value = nullptr;
    const RValue* children = nullptr;
};

Item ReadItem(const QBObjectBase* object) {
    Item item;
    object->ForEachMember([&](int32_t id, RValue* cell) {
        // An unset member counts as absent, so an undefined "name" leaves the item nameless.
        if (RValue_Kind(cell) == KIND_UNSET) return;
        const char* member = Variable_NameOf(id);
        if (!member) return;
        const bool text = RValue_Kind(cell) == KIND_STRING && cell->str;
        if (std::strcmp(member, "type") == 0) {
            item.section = text && std::strcmp(RValueString_Text(cell->str), "section") == 0;
        } else if (std::strcmp(member, "name") == 0) {
            item.name = text ? RValueString_Text(cell->str) : nullptr;
        } else if (std::strcmp(member, "value") == 0) {
            item.value = cell;
        } else if (std::strcmp(member, "children") == 0) {
            item.children = cell;
        }
    });
    return item;
}

bool StoreValue(QBObjectBase* target, const char* name, const RValue* value) {
    switch (RValue_Kind(value)) {
    case KIND_NUMBER: target->SetMemberReal(name, value->real, 0); return true;
    // Booleans are stored as the numbers 1.0 and 0.0.
    case KIND_BOOL: target->SetMemberReal(name, value->real > 0.5 ? 1.0 : 0.0, 0); return true;
    case KIND_STRING: target->SetMemberString(name, value->str ? RValueString_Text(value->str) : "", 0); return true;
    case KIND_INT32:
    case KIND_INT64: target->SetMemberValue(name, value, 0); return true;
    default:
        Error_Raise("Error in DizuRozizodor config definition. Unsupported value of property '%s' of kind '%i'.", name,
                    int(RValue_Kind(value)));
        return false;
    }
}
}  // namespace

QBObjectBase* Wallpaper_NewStruct() { return ObjectPool_NewStruct(); }

bool Wallpaper_ParseDefinition(QBObjectBase* target, const RValue* definition) {
    // Anything but an array counts as empty and succeeds, so both callers here check the kind
    // first.
    const RValueArray* array = RValue_Kind(definition) == KIND_ARRAY ? definition->arr : nullptr;
    const int32_t length = array ? array->length : 0;
    for (int32_t i = 0; i < length; ++i) {
        const RValue* element = &array->elements[i];
        if (RValue_Kind(element) != KIND_OBJECT || !element->obj) {
            Error_RaiseText("Error in DizuRozizodor config definition. Array members should be objects.");
            return false;
        }
        const Item item = ReadItem(element->obj);
        // A section without children falls through to the plain-item branch, which stores its
        // value if it has a name and a value.
        if (item.section && item.children) {
            if (RValue_Kind(item.children) != KIND_ARRAY) {
                Error_RaiseText("Error in DizuRozizodor config definition. Expected array in children property in section.");
                return false;
            }
            QBObjectBase* section = Wallpaper_NewStruct();
            // The children are parsed even for a nameless section, so a bad one still fails the
            // whole definition.
            if (!Wallpaper_ParseDefinition(section, item.children)) return false;
            // A section without a name has no member to live under.
            if (item.name) target->SetMemberObject(item.name, section, 0);
        } else if (item.name && item.value && !StoreValue(target, item.name, item.value)) {
            return false;
        }
    }
    return true;
}
