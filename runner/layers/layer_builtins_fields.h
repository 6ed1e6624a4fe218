#pragma once
// Setters and getters of one field of an element record, made from the field: the value is read
// and returned by the field's type. Find maps an element id of the target room to the record (null
// when it is missing or of another kind).
#include <cstdint>
#include <type_traits>

#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/layers/layer_builtins_args.h"

template <class H>
using LayerFieldFind = H* (*)(int32_t id);

// How a count error is worded: the built-in's name plain or in double quotes.
enum class LayerCountText { Plain, Quoted };

inline bool LayerField_Count(int argc, int expected, LayerCountText text) {
    if (text == LayerCountText::Plain || argc == expected) return LayerArgs_Count(argc, expected);
    Error_Raise("\"%s\"() - wrong number of arguments", Builtin_CurrentName());
    return false;
}

inline void LayerField_Read(const RValue* args, int argc, bool& out) { out = Arg_GetBool(args, argc, 1); }
inline void LayerField_Read(const RValue* args, int argc, float& out) { out = Arg_GetFloat(args, argc, 1); }
inline void LayerField_Read(const RValue* args, int argc, int32_t& out) { out = Arg_GetInt32(args, argc, 1); }
inline void LayerField_Read(const RValue* args, int argc, uint32_t& out) { out = uint32_t(Arg_GetInt32(args, argc, 1)); }

// Colours and other words read back unsigned.
inline double LayerField_Number(bool v) { return v ? 1.0 : 0.0; }
inline double LayerField_Number(float v) { return double(v); }
inline double LayerField_Number(int32_t v) { return double(v); }
inline double LayerField_Number(uint32_t v) { return double(v); }

template <class H, LayerFieldFind<H> Find, auto Field, int Result = -1, LayerCountText Text = LayerCountText::Plain>
BUILTIN_HANDLER(LayerField_Set) {
    LayerResult_Real(result, Result);
    if (!LayerField_Count(argc, 2, Text)) return;
    if (H* h = Find(Arg_GetInt32(args, argc, 0))) LayerField_Read(args, argc, h->*Field);
}

// Missing: the answer for an id that finds no record; WrongCount: after a count error.
template <class H, LayerFieldFind<H> Find, auto Field, int Missing, int WrongCount = -1,
          LayerCountText Text = LayerCountText::Plain>
BUILTIN_HANDLER(LayerField_Get) {
    LayerResult_Real(result, WrongCount);
    if (!LayerField_Count(argc, 1, Text)) return;
    LayerResult_Real(result, Missing);
    if (H* h = Find(Arg_GetInt32(args, argc, 0))) LayerResult_Real(result, LayerField_Number(h->*Field));
}

// A colour stored as an int32 read back as its unsigned word.
template <class H, LayerFieldFind<H> Find, auto Field, int Missing, int WrongCount = -1,
          LayerCountText Text = LayerCountText::Plain>
BUILTIN_HANDLER(LayerField_GetUnsigned) {
    LayerResult_Real(result, WrongCount);
    if (!LayerField_Count(argc, 1, Text)) return;
    LayerResult_Real(result, Missing);
    if (H* h = Find(Arg_GetInt32(args, argc, 0))) LayerResult_Real(result, double(uint32_t(h->*Field)));
}

// The element of that kind in the target room.
template <class E, int32_t Kind>
E* LayerField_Element(int32_t id) {
    return LayerArgs_ElementAs<E>(RoomLayerManager::GetTargetRoom(), id, Kind);
}

// Removes any element with that id (the kind is not checked), with a dynamic layer it empties.
BUILTIN_HANDLER(LayerBuiltin_DestroyElement);
