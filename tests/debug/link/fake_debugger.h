#pragma once
// A debugger of the tests: logs in to the link's server on loopback with the login words, sends
// requests {magic, 44, total length, command, payload} and reads whole framed replies. Every wait
// calls the pump between polls (the main thread's service when the link runs on the same thread;
// none when another thread serves it) and gives up after a few seconds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace linktest {

struct Reply {
    uint32_t command = 0;
    std::vector<uint8_t> bytes;  // the whole packet, header included
};

// Reads a reply's items in order, as the link writes them.
class ReplyReader {
public:
    explicit ReplyReader(const Reply& reply, size_t at = 12) : bytes_(reply.bytes), at_(at) {}
    uint32_t U32();
    int32_t S32() { return int32_t(U32()); }
    uint64_t U64();
    std::string String();
    bool AtEnd() const { return at_ == bytes_.size(); }
    bool Failed() const { return failed_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_;
    bool failed_ = false;
};

class FakeDebugger {
public:
    using Pump = std::function<void()>;
    explicit FakeDebugger(Pump pump = nullptr) : pump_(std::move(pump)) {}
    ~FakeDebugger();
    FakeDebugger(const FakeDebugger&) = delete;
    FakeDebugger& operator=(const FakeDebugger&) = delete;

    void SetPump(Pump pump) { pump_ = std::move(pump); }
    // Connects and runs the login; false when any step fails or times out.
    bool Connect(int port);
    void Send(uint32_t command, const std::vector<uint8_t>& payload = {});
    // A request whose third word (not read by the link) is the given one; false when the
    // connection refused the bytes. Blocks while the link does not read (call it from a thread).
    bool SendWithThirdWord(uint32_t command, const std::vector<uint8_t>& payload, uint32_t third);
    // Bytes as they are (a chunk that is not a request, say); false when the connection refused them.
    bool SendRaw(const std::vector<uint8_t>& bytes);
    // The next whole reply, or none within the time limit.
    std::optional<Reply> Receive(int timeoutMs = 5000);
    std::optional<Reply> Request(uint32_t command, const std::vector<uint8_t>& payload = {});
    // True when nothing arrives while the pump runs for that long.
    bool Silent(int ms);
    void Close();

private:
    bool ReadExact(uint8_t* out, size_t n, int timeoutMs);
    Pump pump_;
    int fd_ = -1;
};

// Payload builders.
void PutU32(std::vector<uint8_t>& out, uint32_t v);
void PutU64(std::vector<uint8_t>& out, uint64_t v);

}  // namespace linktest
