#pragma once
// Bytes a stream socket has received and not yet cut into messages. Reads go straight behind the
// bytes already held, so a message that takes many reads is copied a bounded number of times in all
// (never once per read). Storage above a small allowance is charged to the process-wide receive
// budget (receive_budget.h) and given back once the large message has gone. Main thread, under
// "SocketMutex".
#include <cstddef>
#include <cstdint>
#include <memory>

// What an inbox keeps between messages without asking the budget.
inline constexpr size_t kInboxAllowance = 65536;

class ByteInbox {
public:
    ByteInbox() = default;
    ~ByteInbox();
    ByteInbox(const ByteInbox&) = delete;
    ByteInbox& operator=(const ByteInbox&) = delete;

    uint8_t* Data() { return bytes_.get() + start_; }
    size_t Size() const { return end_ - start_; }
    size_t Capacity() const { return capacity_; }
    // Room for at least n more bytes behind the held ones, to be followed by Added; null when the
    // receive budget refuses the storage (unless forced): the caller reads nothing now.
    uint8_t* Room(size_t n, bool force = false);
    void Added(size_t n) { end_ += n; }
    // Copies the bytes in behind the held ones (forced past the budget).
    void Append(const uint8_t* bytes, size_t n);
    // Drops the first n held bytes; once the held bytes are few, storage above the allowance goes back.
    void Consume(size_t n);
    void Clear() { Consume(Size()); }

private:
    void Resize(size_t capacity);

    std::unique_ptr<uint8_t[]> bytes_;  // not cleared: only bytes read into it are looked at
    size_t capacity_ = 0;               // bytes the storage holds
    size_t start_ = 0, end_ = 0;        // the held bytes are [start_, end_)
};
