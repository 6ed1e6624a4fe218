/*
 * A blocking TCP client for the link's tests. Connect has to succeed first, as it opens the socket
 * the other calls use and completes the login. Requests are then built with a 16-byte header and
 * written by SendRaw, while everything received, login included, comes through ReadExact, which
 * runs the pump so that a link on the same thread can answer. Replies carry no request number, so
 * they pair with requests by order alone.
 */
#include "tests/debug/link/fake_debugger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "runner/net/login_handshake.h"

namespace linktest {

namespace {

constexpr uint32_t kMagic = 0xBE11C0DEu;
constexpr uint32_t kHeaderWord = 44;

uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + 4);
}

void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + 8);
}

// A read past the end returns 0, leaves the position alone and sets a flag that stays set, so a
// caller can read several items and check Failed() once.
uint32_t ReplyReader::U32() {
    if (at_ + 4 > bytes_.size()) {
        failed_ = true;
        return 0;
    }
    const uint32_t v = ReadU32(bytes_.data() + at_);
    at_ += 4;
    return v;
}

uint64_t ReplyReader::U64() {
    // Read in its own statement because the order of two U32() calls inside one expression is
    // unspecified, and the low word comes first.
    const uint64_t low = U32();
    return low | (uint64_t(U32()) << 32);
}

// The length counts the closing zero byte: "abc" arrives as 4 and four bytes, and three characters
// are returned. A length of 0 therefore fails.
std::string ReplyReader::String() {
    const uint32_t n = U32();
    if (failed_ || n == 0 || at_ + n > bytes_.size() || bytes_[at_ + n - 1] != 0) {
        failed_ = true;
        return "";
    }
    std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n - 1);
    at_ += n;
    return s;
}

FakeDebugger::~FakeDebugger() { Close(); }

void FakeDebugger::Close() {
    if (fd_ >= 0) close(fd_);
    // Makes a second Close harmless, such as the destructor's after an explicit one.
    fd_ = -1;
}

bool FakeDebugger::ReadExact(uint8_t* out, size_t n, int timeoutMs) {
    size_t got = 0;
    const int64_t end = NowMs() + timeoutMs;
    while (got < n) {
        if (NowMs() > end) return false;
        if (pump_) pump_();
        pollfd p{fd_, POLLIN, 0};
        // With a pump the wait is only 1 ms, since the awaited bytes may depend on the next pump
        // call.
        if (poll(&p, 1, pump_ ? 1 : 10) <= 0) continue;
        const ssize_t r = recv(fd_, out + got, n - got, 0);
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

bool FakeDebugger::Connect(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(uint16_t(port));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return false;
    uint8_t greeting[kLoginGreetingSize];
    if (!ReadExact(greeting, sizeof greeting, 5000) || std::memcmp(greeting, kLoginGreeting, sizeof greeting) != 0) return false;
    std::vector<uint8_t> answer;
    PutU32(answer, kLoginAnswerWord1);
    PutU32(answer, kLoginAnswerWord2);
    PutU32(answer, uint32_t(kLoginAnswerSize));
    PutU32(answer, 0);
    // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that would
    // end the test process.
    if (send(fd_, answer.data(), answer.size(), MSG_NOSIGNAL) != ssize_t(answer.size())) return false;
    uint8_t ack[kLoginAckSize];
    return ReadExact(ack, sizeof ack, 5000) && ReadU32(ack) == kLoginAckWord1 && ReadU32(ack + 4) == kLoginAckWord2 &&
           ReadU32(ack + 8) == uint32_t(kLoginAckSize);
}

void FakeDebugger::Send(uint32_t command, const std::vector<uint8_t>& payload) {
    SendWithThirdWord(command, payload, uint32_t(16 + payload.size()));
}

bool FakeDebugger::SendWithThirdWord(uint32_t command, const std::vector<uint8_t>& payload, uint32_t third) {
    std::vector<uint8_t> packet;
    PutU32(packet, kMagic);
    PutU32(packet, kHeaderWord);
    PutU32(packet, third);
    PutU32(packet, command);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return SendRaw(packet);
}

bool FakeDebugger::SendRaw(const std::vector<uint8_t>& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

std::optional<Reply> FakeDebugger::Receive(int timeoutMs) {
    uint8_t header[12];
    // A total below 12 is refused because the subtraction for the body's size would wrap. Header
    // and body each get the full time limit.
    if (!ReadExact(header, sizeof header, timeoutMs) || ReadU32(header) != kMagic || ReadU32(header + 4) < 12) return std::nullopt;
    Reply reply;
    reply.command = ReadU32(header + 8);
    reply.bytes.assign(header, header + 12);
    reply.bytes.resize(ReadU32(header + 4));
    if (!ReadExact(reply.bytes.data() + 12, reply.bytes.size() - 12, timeoutMs)) return std::nullopt;
    return reply;
}

std::optional<Reply> FakeDebugger::Request(uint32_t command, const std::vector<uint8_t>& payload) {
    Send(command, payload);
    return Receive();
}

bool FakeDebugger::Silent(int ms) {
    const int64_t end = NowMs() + ms;
    while (NowMs() < end) {
        if (pump_) pump_();
        pollfd p{fd_, POLLIN, 0};
        // A closed connection also wakes poll, so it counts as not silent. Arrived bytes stay
        // unread for Receive.
        if (poll(&p, 1, 1) > 0) return false;
    }
    return true;
}

}  // namespace linktest
