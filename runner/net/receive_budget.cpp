#include "runner/net/receive_budget.h"

#include <map>

#include "runner/net/net_settings.h"

namespace {
struct Budget {
    std::map<const void*, size_t> holders;  // inbox -> bytes charged to it above its allowance
    size_t total = 0;  // the sum over holders; only the largest holder may take it past maxHeldBytes
};
// Never destroyed: sockets still in the table at exit let go of their storage after static objects end.
Budget& TheBudget() {
    static Budget* budget = new Budget;
    return *budget;
}

// The holder that holds most (the lowest address among equals) always gets its storage.
bool Leads(const Budget& b, const void* holder, size_t held) {
    for (const auto& [other, charge] : b.holders) {
        if (other == holder) continue;
        if (charge > held || (charge == held && other < holder)) return false;
    }
    return true;
}
}  // namespace

bool ReceiveBudget_Charge(const void* holder, size_t from, size_t to, bool force) {
    Budget& b = TheBudget();
    if (to > from && !force) {
        const size_t limit = size_t(Network_Settings().maxHeldBytes);
        if (b.total + (to - from) > limit && !Leads(b, holder, from)) return false;
    }
    b.total = b.total - from + to;
    if (to == 0) {
        b.holders.erase(holder);
    } else {
        b.holders[holder] = to;
    }
    return true;
}

size_t ReceiveBudget_Held() { return TheBudget().total; }
