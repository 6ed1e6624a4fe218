#include "runner/net/byte_inbox.h"

#include <algorithm>
#include <cstring>

#include "runner/net/receive_budget.h"

namespace {
size_t Charge(size_t capacity) { return capacity > kInboxAllowance ? capacity - kInboxAllowance : 0; }
}  // namespace

ByteInbox::~ByteInbox() {
    if (Charge(capacity_) > 0) ReceiveBudget_Charge(this, Charge(capacity_), 0);
}

void ByteInbox::Resize(size_t capacity) {
    // A new block with the held bytes alone: the dropped ones are not copied and the old block goes.
    std::unique_ptr<uint8_t[]> bytes(capacity > 0 ? new uint8_t[capacity] : nullptr);
    const size_t held = Size();
    if (held > 0) std::memcpy(bytes.get(), Data(), held);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
    start_ = 0;
    end_ = held;
}

uint8_t* ByteInbox::Room(size_t n, bool force) {
    if (capacity_ - end_ >= n) return bytes_.get() + end_;
    const size_t held = Size();
    // Moving the held bytes to the front when no more are held than were dropped costs at most
    // what was dropped: each byte is moved a bounded number of times.
    if (start_ >= held && capacity_ - held >= n) {
        std::memmove(bytes_.get(), Data(), held);
        start_ = 0;
        end_ = held;
        return bytes_.get() + end_;
    }
    const size_t capacity = std::max({capacity_ * 2, held + n, kInboxAllowance});
    const size_t from = Charge(capacity_), to = Charge(capacity);
    if (!ReceiveBudget_Charge(this, from, to, force)) return nullptr;
    Resize(capacity);
    return bytes_.get() + end_;
}

void ByteInbox::Append(const uint8_t* bytes, size_t n) {
    if (n == 0) return;
    std::memcpy(Room(n, true), bytes, n);
    Added(n);
}

void ByteInbox::Consume(size_t n) {
    start_ += std::min(n, Size());
    if (start_ == end_) start_ = end_ = 0;
    // After a large message: a quarter used or less gives the rest back.
    const size_t held = Size();
    if (capacity_ > kInboxAllowance && held * 4 <= capacity_) {
        const size_t capacity = held == 0 ? 0 : std::max(kInboxAllowance, held * 2);
        ReceiveBudget_Charge(this, Charge(capacity_), Charge(capacity));
        Resize(capacity);
    }
}
