#pragma once
// With-blocks: compiled code runs a block once per instance of a target, with self switched to
// each instance and other to the code's self:
//
//   WithIterator it;
//   if (With_Begin(&it, &self, &other, &target) > 0)
//       do { ...block... } while (With_Next(&it, &self));
//   With_End(&it, &self, &other);
//
// WithScope does the same with the end run on every exit (exit, break, engine exceptions).
#include <cstdint>
#include <type_traits>

class QBObjectBase;
struct RValue;

struct WithIterator {
    QBObjectBase* savedSelf = nullptr;   // self before the block, put back at its end
    QBObjectBase* savedOther = nullptr;  // other before the block, put back at its end
    QBObjectBase** list = nullptr;       // memory-manager block; slot 0 is null and ends the block
    int32_t cursor = 0;                  // one past the next entry to visit

    WithIterator() = default;
    WithIterator(const WithIterator&) = delete;
    WithIterator& operator=(const WithIterator&) = delete;
    ~WithIterator() { FreeList(); }
    // Frees the instance list (also run by unwinding).
    void FreeList() noexcept;
};

// The number of times to run the block (run it only when above 0); self and other are switched to
// the first target. Targets: -1 self, -2 other, -3 all, -4 noone, -5 global, an object index
// (its and its descendants' instances), an instance id, a struct, or undefined (-1). Any other
// kind raises "invalid with reference", as does the target -9 (only an object value names an
// object to run on).
int With_Begin(WithIterator* it, QBObjectBase** self, QBObjectBase** other, const RValue* target);
// Moves self to the next instance; false when the block is done.
bool With_Next(WithIterator* it, QBObjectBase** self);
// Frees the list and gives self and other back their saved values.
void With_End(WithIterator* it, QBObjectBase** self, QBObjectBase** other);

// Runs body(self) once per target instance and restores self and other on every exit. A body that
// returns bool ends the block early by returning false (the script's exit: the caller then returns).
class WithScope {
public:
    WithScope(QBObjectBase*& self, QBObjectBase*& other, const RValue* target)
        : m_self(self), m_other(other), m_count(With_Begin(&m_it, &self, &other, target)) {}
    WithScope(const WithScope&) = delete;
    WithScope& operator=(const WithScope&) = delete;
    ~WithScope() { With_End(&m_it, &m_self, &m_other); }
    template <class Fn>
    void Run(Fn&& body) {
        if (m_count <= 0) return;
        do {
            if constexpr (std::is_same_v<decltype(body(m_self)), bool>) {
                if (!body(m_self)) return;
            } else {
                body(m_self);
            }
        } while (With_Next(&m_it, &m_self));
    }

private:
    WithIterator m_it;       // the block's list and cursor
    QBObjectBase*& m_self;   // the caller's self, moved over the targets
    QBObjectBase*& m_other;  // the caller's other, set to the old self during the block
    int m_count;             // targets found by With_Begin; 0 or less: the body never runs
};
