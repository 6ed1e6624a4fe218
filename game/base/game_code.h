#pragma once
// What every file of game code includes: the compiled-code base, the registry, values and variable
// access, built-in calls, with-blocks, struct literals and the asset indices.
#include <iterator>
#include <type_traits>

#include "content/asset_indices.h"
#include "game/base/builtin_link.h"
#include "game/base/code_registry.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "runner/core/code.h"
#include "runner/core/vhl.h"
#include "runner/core/with_block.h"

// An array and its length, for GameCodeRows.
#define GAME_ROWS(a) a, int(std::size(a))

// The signatures of compiled events and scripts.
#define GAME_EVENT(name) void name(QBObjectBase* self, QBObjectBase* other, CCode*, RValue*)
#define GAME_SCRIPT(name) RValue* name(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args)

namespace game {
// with (target) { body(self) }, self and other switched for the block. A body returning bool ends
// the block with false for `exit`: With then returns false and the event must return at once.
template <class Fn>
bool With(QBObjectBase*& self, QBObjectBase*& other, double target, Fn&& body) {
    LocalValue t = Num(target);
    bool exited = false;
    WithScope scope(self, other, t.get());
    scope.Run([&](QBObjectBase* s) {
        if constexpr (std::is_same_v<decltype(body(s)), bool>) {
            exited = !body(s);
            return !exited;
        } else {
            body(s);
        }
    });
    return !exited;
}
}  // namespace game
