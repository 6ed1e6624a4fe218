#include "runner/net/websocket/websocket_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include "runner/net/curl_library.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runner/core/base/base64.h"
#include "runner/core/base/console.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/socket_address.h"
#include "runner/net/websocket/websocket_frame.h"
#include "runner/net/websocket/websocket_upgrade.h"

namespace {
// A peer's answer head and the body of a refusal are read this far and no further.
constexpr size_t kMaxAnswerHead = 16384;
constexpr size_t kMaxRefusalBody = 65536;
// One read between two looks at the stop flag, the send queue and the frames that are whole.
constexpr size_t kReadChunk = 65536;

// Keys and masks must be unpredictable to anything between client and server (RFC 6455 10.3).
void RandomBytes(void* out, size_t n) {
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
        const ssize_t got = getrandom(p, n, 0);
        if (got <= 0) continue;
        p += got;
        n -= size_t(got);
    }
}

std::string HeaderValue(const std::string& head, const std::string& name) {
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (head.compare(at, name.size(), name) != 0 || head.compare(at + name.size(), 1, ":") != 0) continue;
        size_t start = at + name.size() + 1;
        while (start < head.size() && head[start] == ' ') ++start;
        return head.substr(start, head.find("\r\n", start) - start);
    }
    return "";
}
}  // namespace

WebSocketClient::WebSocketClient(int32_t socketId, const WebSocketUrl& url, const std::string& protocol, int64_t maxMessage)
    : id_(socketId), url_(url), protocol_(protocol), maxMessage_(maxMessage) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        SetFailed();
        return;
    }
    worker_ = std::thread([this] { Run(); });
}

WebSocketClient::~WebSocketClient() {
    closeBy_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(NetworkSeam_Get().closeWaitMs);
    stop_ = true;
    if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
    if (worker_.joinable()) worker_.join();
    for (const int fd : wake_)
        if (fd >= 0) close(fd);
}

int WebSocketClient::GetState() {
    std::lock_guard hold(stateLock_);
    return connected_ ? kConnected : failed_ ? kFailed : kConnecting;
}

int WebSocketClient::Wait(int ms) {
    std::unique_lock hold(stateLock_);
    const auto done = [this] { return connected_ || failed_; };
    if (ms < 0) {
        stateChanged_.wait(hold, done);
    } else {
        stateChanged_.wait_for(hold, std::chrono::milliseconds(ms), done);
    }
    if (connected_ || failed_) requesting_ = false;
    return connected_ ? kConnected : failed_ ? kFailed : kConnecting;
}

bool WebSocketClient::Send(const uint8_t* bytes, size_t size, bool text) {
    const bool connected = GetState() == kConnected;
    {
        std::lock_guard hold(receiveLock_);
        if (lost_) {
            Console_Printf("Attempted to send packet on closed WebSocket\n");
            return false;
        }
    }
    if (!connected) return false;
    {
        std::lock_guard hold(sendLock_);
        sendQueue_.push_back({std::vector<uint8_t>(bytes, bytes + size), text});
    }
    (void)!write(wake_[1], "s", 1);
    return true;
}

bool WebSocketClient::Receive(const uint8_t** bytes, size_t* size, bool* text) {
    if (GetState() != kConnected) return false;
    // The message handed out last is given back: its storage is freed here, on the game's thread,
    // once the lock is let go (handedOut_ is the game thread's alone).
    const Message givenBack = std::move(handedOut_);
    handedOut_ = {};
    std::lock_guard hold(receiveLock_);
    heldBytes_ -= int64_t(givenBack.bytes.size());
    // What came before a close is still handed out; the close is reported after it.
    if (received_.empty()) {
        ReportLost();
        return false;
    }
    handedOut_ = std::move(received_.front());
    received_.pop_front();
    *bytes = handedOut_.bytes.data();
    *size = handedOut_.bytes.size();
    *text = handedOut_.text;
    return true;
}

bool WebSocketClient::IsLost() {
    std::lock_guard hold(receiveLock_);
    return lost_;
}

size_t WebSocketClient::Waiting() {
    std::lock_guard hold(receiveLock_);
    return received_.size();
}

void WebSocketClient::SetFailed() {
    {
        std::lock_guard hold(stateLock_);
        requesting_ = awaitingResponse_ = false;
        failed_ = true;
    }
    stateChanged_.notify_all();
}

void WebSocketClient::SetLost() {
    // A client being deleted ends its connection itself: nothing is lost for the game.
    if (stop_) return;
    std::lock_guard hold(receiveLock_);
    lost_ = true;
    if (received_.empty()) ReportLost();
}

void WebSocketClient::ReportLost() {
    if (!lost_ || lostReported_) return;
    lostReported_ = true;
    Console_Printf("Socket(%d) - Lost connection to %s\n", id_, url_.host.c_str());
}

bool WebSocketClient::Hold(uint64_t n, uint64_t dropped) {
    std::lock_guard hold(receiveLock_);
    heldBytes_ -= int64_t(dropped);
    if (uint64_t(heldBytes_) + n > uint64_t(Network_Settings().maxHeldBytes)) {
        Console_Printf("Socket(%d): WebSocket peer sends more than the game takes (%d messages waiting), closing.\n", id_,
                       int(received_.size()));
        return false;
    }
    heldBytes_ += int64_t(n);
    return true;
}

bool WebSocketClient::Queue(Message message) {
    std::lock_guard hold(receiveLock_);
    if (int64_t(received_.size()) >= Network_Settings().maxQueuedMessages) {
        Console_Printf("Socket(%d): WebSocket peer sends more than the game takes (%d messages waiting), closing.\n", id_,
                       int(received_.size()));
        return false;
    }
    received_.push_back(std::move(message));
    return true;
}

bool WebSocketClient::WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        // Before the connection is made there is nothing to close; after, the close has its bound.
        if (stop_ && !exchanging_) return false;
        if (stop_ && (deadline == Clock::time_point{} || closeBy_ < deadline)) deadline = closeBy_;
        int timeout = -1;
        if (deadline != Clock::time_point{}) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            timeout = int(std::min<int64_t>(left, 60000));
        }
        pollfd p[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
        const int ready = poll(p, 2, timeout);
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        if (p[1].revents & POLLIN) {
            // A message was queued or the client is being deleted: the caller looks at both.
            char drain[64];
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
            return true;
        }
        if (p[0].revents) return true;
    }
}

bool WebSocketClient::WriteAll(int fd, const uint8_t* bytes, size_t n) {
    // Past the close's bound a write still goes out when the connection takes it at once: only the
    // wait for room is bounded (WaitFor).
    while (n > 0) {
        const long sent = SendSome(fd, bytes, n);
        if (sent == 0 || sent == -2) return false;
        if (sent > 0) {
            bytes += sent;
            n -= size_t(sent);
            continue;
        }
        if (!WaitFor(fd, POLLOUT)) return false;
    }
    return true;
}

long WebSocketClient::SendSome(int fd, const uint8_t* bytes, size_t n) {
    if (curl_) {
        size_t sent = 0;
        const CURLcode rc = Curl().easy_send(static_cast<CURL*>(curl_), bytes, n, &sent);
        if (rc == CURLE_AGAIN) return -1;
        return rc == CURLE_OK ? long(sent) : -2;
    }
    const ssize_t sent = send(fd, bytes, n, MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EINTR ? -1 : -2;
    return long(sent);
}

long WebSocketClient::RecvSome(int fd, uint8_t* bytes, size_t n) {
    if (curl_) {
        size_t got = 0;
        const CURLcode rc = Curl().easy_recv(static_cast<CURL*>(curl_), bytes, n, &got);
        if (rc == CURLE_AGAIN) return -1;
        return rc == CURLE_OK ? long(got) : -2;
    }
    const ssize_t got = recv(fd, bytes, n, MSG_DONTWAIT);
    if (got < 0) return errno == EAGAIN || errno == EINTR ? -1 : -2;
    return long(got);
}

int WebSocketClient::ConnectSecure() {
    if (!Curl_Library()) return -1;
    CURL* curl = Curl().easy_init();
    if (!curl) return -1;
    curl_ = curl;
    const std::string url = "https://" + url_.host + ":" + std::to_string(url_.port) + url_.path;
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (const char* ca = NetworkSeam_Get().caFile) Curl().easy_setopt(curl, CURLOPT_CAINFO, ca);
    // The connect and TLS handshake block this thread: a deleted client ends them through the
    // progress callback.
    Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, +[](void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
        return static_cast<WebSocketClient*>(self)->stop_ ? 1 : 0;
    });
    const CURLcode rc = Curl().easy_perform(curl);
    curl_socket_t fd = CURL_SOCKET_BAD;
    if (rc == CURLE_OK) Curl().easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &fd);
    if (rc != CURLE_OK || fd == CURL_SOCKET_BAD) {
        Console_Printf("Socket(%d): WebSocket connection failed (error code %u)\n", id_, unsigned(rc));
        return -1;
    }
    return int(fd);
}

int WebSocketClient::Connect() {
    const std::optional<sockaddr_in6> to = [&]() -> std::optional<sockaddr_in6> {
        auto a = Socket_ResolveAddress(url_.host.c_str());
        if (a) a->sin6_port = htons(url_.port);
        return a;
    }();
    if (!to) {
        Console_Printf("Socket(%d): WebSocket connection failed (error code %u)\n", id_, 0u);
        return -1;
    }
    if (const auto connectStream = NetworkSeam_Get().connectStream) {
        const int fd = connectStream(*to);
        if (fd < 0) Console_Printf("Socket(%d): WebSocket connection failed (error code %u)\n", id_, 0u);
        return fd;
    }
    const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1, off = 0;
    setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*to), sizeof *to) != 0 && errno != EINPROGRESS) {
        Console_Printf("Socket(%d): WebSocket connection failed (error code %u)\n", id_, unsigned(errno));
        close(fd);
        return -1;
    }
    while (WaitFor(fd, POLLOUT)) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 0) <= 0) continue;  // woken by a queued message only
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error == 0) return fd;
        Console_Printf("Socket(%d): WebSocket connection failed (error code %u)\n", id_, unsigned(error));
        break;
    }
    close(fd);
    return -1;
}

void WebSocketClient::Run() {
    const int fd = url_.secure ? ConnectSecure() : Connect();
    if (fd >= 0 && Upgrade(fd)) Exchange(fd);
    if (fd < 0) SetFailed();
    // libcurl owns the handle of a TLS connection.
    if (curl_) {
        Curl().easy_cleanup(static_cast<CURL*>(curl_));
    } else if (fd >= 0) {
        close(fd);
    }
}

bool WebSocketClient::Upgrade(int fd) {
    uint8_t nonce[16];
    RandomBytes(nonce, sizeof nonce);
    char key[32];
    base64_encode(nonce, sizeof nonce, key, sizeof key);
    std::string request = "GET " + url_.path + " HTTP/1.1\r\nHost: " + url_.host + ":" + std::to_string(url_.port) +
                          "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                          "\r\nSec-WebSocket-Version: 13\r\nUser-Agent: Varnholt\r\n";
    if (!protocol_.empty()) request += "Sec-WebSocket-Protocol: " + protocol_ + "\r\n";
    request += "\r\n";
    if (!WriteAll(fd, reinterpret_cast<const uint8_t*>(request.data()), request.size())) {
        SetFailed();
        return false;
    }
    {
        std::lock_guard hold(stateLock_);
        requesting_ = false;
        awaitingResponse_ = true;
    }
    // Up to the end of the headers; bytes after it are the body of a refusal or the first frames.
    std::string head;
    size_t headEnd = std::string::npos;
    char b[4096];
    while (headEnd == std::string::npos) {
        if (stop_) return false;
        if (head.size() > kMaxAnswerHead) {
            Console_Printf("Socket(%d): Bad response (the answer's head is longer than %u bytes)\n", id_,
                           unsigned(kMaxAnswerHead));
            SetFailed();
            return false;
        }
        const long got = RecvSome(fd, reinterpret_cast<uint8_t*>(b), sizeof b);
        if (got == 0 || got == -2) {
            Console_Printf("Socket(%d): Bad response (error code %u)\n", id_, got == 0 ? 0u : unsigned(errno));
            SetFailed();
            return false;
        }
        if (got > 0) {
            head.append(b, size_t(got));
        } else if (!WaitFor(fd, POLLIN)) {
            return false;
        }
        headEnd = head.find("\r\n\r\n");
    }
    std::string rest = head.substr(headEnd + 4);
    head.resize(headEnd + 2);
    unsigned status = 0;
    if (std::sscanf(head.c_str(), "HTTP/%*d.%*d %u", &status) != 1) {
        Console_Printf("Socket(%d): Error getting response status code (error code %u)\n", id_, 0u);
        SetFailed();
        return false;
    }
    if (status != 101) {
        Console_Printf("Socket(%d): Bad HTTP response code from server (%u)\n", id_, status);
        // Without a length the body runs to the end of the connection; either way only its start is read.
        const std::string length = HeaderValue(head, "Content-Length");
        const size_t want = std::min(kMaxRefusalBody, length.empty() ? kMaxRefusalBody : size_t(std::strtoull(length.c_str(), nullptr, 10)));
        while (rest.size() < want && !stop_) {
            const long got = RecvSome(fd, reinterpret_cast<uint8_t*>(b), sizeof b);
            if (got == 0 || got == -2) break;
            if (got > 0) {
                rest.append(b, size_t(got));
            } else if (!WaitFor(fd, POLLIN)) {
                break;
            }
        }
        if (rest.size() > want) rest.resize(want);
        size_t at = 0;
        while (at < rest.size()) {
            size_t end = rest.find_first_of("\r\n", at);
            if (end == std::string::npos) end = rest.size();
            if (end > at) Console_Printf("Socket(%d): %s\n", id_, rest.substr(at, end - at).c_str());
            at = end + 1;
        }
        SetFailed();
        return false;
    }
    if (HeaderValue(head, "Sec-WebSocket-Accept") != WebSocket_AcceptKey(key)) {
        Console_Printf("Socket(%d): WebSocket upgrade failed (error code %u)\n", id_, 0u);
        SetFailed();
        return false;
    }
    Console_Printf("Socket(%d): WebSocket connection established\n", id_);
    {
        std::lock_guard hold(stateLock_);
        awaitingResponse_ = false;
        connected_ = true;
    }
    stateChanged_.notify_all();
    pending_.assign(rest.begin(), rest.end());
    return true;
}

void WebSocketClient::Exchange(int fd) {
    exchanging_ = true;
    bool ended = false;  // the peer ended the connection, or it failed
    for (;;) {
        if (!CutFrames(fd)) return SetLost();
        if (closeReceived_) {
            // Answered already: messages before the Close are still handed out, then the loss.
            SetLost();
            return AwaitEnd(fd);
        }
        // Frames that came before the end are still handed out.
        if (ended) return SetLost();
        // The game's messages queued before it deleted the client go out before the Close.
        if (!closeSent_ && !SendQueued(fd)) return SetLost();
        if (stop_ && !closeSent_) {
            const uint8_t code[2] = {uint8_t(kWsCloseNormal >> 8), uint8_t(kWsCloseNormal & 0xFF)};
            if (!SendFrame(fd, kWsClose, code, sizeof code)) return;
            closeSent_ = true;
        }
        // The bound is checked only once our Close is out: a worker that gets the processor after the
        // bound has run out (a loaded machine) still ends with the handshake's first half, not a bare
        // end of the connection.
        if (CloseOverdue()) return;
        const long got = ReadMore(fd);
        ended = got == 0 || got == -2;
        if (got > 0 || ended) continue;
        if (!WaitFor(fd, POLLIN)) return;
    }
}

bool WebSocketClient::CloseOverdue() const {
    return stop_ && exchanging_ && std::chrono::steady_clock::now() >= closeBy_;
}

bool WebSocketClient::CutFrames(int fd) {
    size_t at = 0;
    bool fine = true;
    while (fine && !closeReceived_) {
        if (inFrame_) {
            // Also ends a frame whose payload was read straight into its message (n is 0 then).
            const size_t n = size_t(std::min<uint64_t>(frame_.length - frameRead_, pending_.size() - at));
            fine = TakePayload(pending_.data() + at, n);
            at += n;
            if (inFrame_) break;  // the rest is read straight into the message
            continue;
        }
        WsFrameHeader h;
        const uint64_t assembled = assembling_.bytes.size();
        const WsFrame frame = WebSocket_ReadFrame(id_, pending_.data() + at, pending_.size() - at, assembled, maxMessage_, &h);
        if (frame == WsFrame::Incomplete) break;
        if (frame == WsFrame::Overflow || frame == WsFrame::Unknown) {
            fine = false;
            break;
        }
        at += h.size;
        if (frame == WsFrame::Data) {
            fine = BeginDataFrame(h);
            continue;
        }
        uint8_t* body = pending_.data() + at;
        WebSocket_Unmask(h, body, size_t(h.length));
        at += size_t(h.length);
        if (frame == WsFrame::Pong || (frame == WsFrame::Ping && closeSent_)) continue;
        if (frame == WsFrame::Close) closeReceived_ = true;
        // A Close we did not start is echoed with its code (RFC 6455 5.5.1); ours is not answered.
        if (closeSent_) continue;
        uint32_t mask;
        RandomBytes(&mask, sizeof mask);
        std::vector<uint8_t> answer;
        WebSocket_Answer(h, body, &mask, &answer);
        fine = WriteAll(fd, answer.data(), answer.size());
        if (frame == WsFrame::Close) closeSent_ = true;
    }
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(at));
    return fine;
}

bool WebSocketClient::BeginDataFrame(const WsFrameHeader& h) {
    frame_ = h;
    frameRead_ = 0;
    inFrame_ = true;
    // Once closing, the game takes nothing more: the payload is read past.
    if (!closeSent_) {
        // The frame is charged before its payload is read, so what the bound allows is all there is;
        // an unfinished message that a new one replaces is given back.
        if (!Hold(h.length, h.opcode == kWsContinuation ? 0 : assembling_.bytes.size())) return false;
        if (h.opcode != kWsContinuation) {
            assembling_.bytes.clear();
            assembling_.text = h.opcode == kWsText;
        }
        const size_t need = assembling_.bytes.size() + size_t(h.length);
        // A message of one frame gets exactly its size; pieces grow it by doubling.
        if (need > assembling_.bytes.capacity())
            assembling_.bytes.reserve(h.opcode == kWsContinuation ? std::max(need, 2 * assembling_.bytes.capacity()) : need);
    }
    return h.length > 0 || EndDataFrame();
}

bool WebSocketClient::TakePayload(const uint8_t* bytes, size_t n) {
    if (!closeSent_) {
        const size_t at = assembling_.bytes.size();
        assembling_.bytes.insert(assembling_.bytes.end(), bytes, bytes + n);
        WebSocket_Unmask(frame_, assembling_.bytes.data() + at, n, frameRead_);
    }
    frameRead_ += n;
    return frameRead_ < frame_.length || EndDataFrame();
}

bool WebSocketClient::EndDataFrame() {
    inFrame_ = false;
    if (closeSent_ || !frame_.fin) return true;
    Message whole = std::move(assembling_);
    assembling_ = {};
    return Queue(std::move(whole));
}

long WebSocketClient::ReadMore(int fd) {
    if (inFrame_ && !closeSent_ && pending_.empty()) {
        // A large payload is read into its message's storage (reserved for the whole frame), not
        // copied there from a read buffer; the frame's end is taken by the next cut.
        std::vector<uint8_t>& into = assembling_.bytes;
        const size_t at = into.size();
        into.resize(at + size_t(std::min<uint64_t>(frame_.length - frameRead_, kReadChunk)));
        const long got = RecvSome(fd, into.data() + at, into.size() - at);
        into.resize(at + size_t(got > 0 ? got : 0));
        if (got > 0) {
            WebSocket_Unmask(frame_, into.data() + at, size_t(got), frameRead_);
            frameRead_ += uint64_t(got);
        }
        return got;
    }
    // TLS-buffered bytes count as waiting: the next read takes them before any wait.
    const size_t held = pending_.size();
    pending_.resize(held + kReadChunk);
    const long got = RecvSome(fd, pending_.data() + held, kReadChunk);
    pending_.resize(held + size_t(got > 0 ? got : 0));
    return got;
}

bool WebSocketClient::SendQueued(int fd) {
    // One queued message at a time, in order.
    for (;;) {
        Message next;
        {
            std::lock_guard hold(sendLock_);
            if (sendQueue_.empty()) return true;
            next = std::move(sendQueue_.front());
            sendQueue_.pop_front();
        }
        if (!SendFrame(fd, next.text ? kWsText : kWsBinary, next.bytes.data(), next.bytes.size())) return false;
    }
}

bool WebSocketClient::SendFrame(int fd, uint8_t opcode, const uint8_t* bytes, size_t n) {
    uint32_t mask;
    RandomBytes(&mask, sizeof mask);
    std::vector<uint8_t> frame;
    WebSocket_EncodeFrame(&frame, opcode, bytes, n, &mask);
    return WriteAll(fd, frame.data(), frame.size());
}

void WebSocketClient::AwaitEnd(int fd) {
    // The server ends the TCP connection first (RFC 6455 7.1.1), so the wait for its end belongs
    // to the server's side and no reset throws away what it has not read yet.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(NetworkSeam_Get().closeWaitMs);
    uint8_t sink[4096];
    // The bound holds on every pass: a server that keeps writing after its Close would otherwise
    // keep the destroying game waiting for as long as it writes.
    while (std::chrono::steady_clock::now() < deadline) {
        const long got = RecvSome(fd, sink, sizeof sink);
        if (got == 0 || got == -2) return;
        if (got < 0 && !WaitFor(fd, POLLIN, deadline)) return;
    }
}
