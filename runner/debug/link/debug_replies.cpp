// Replies to the debugger without waiting for it: what the socket does not take at once waits here
// and goes out on later ticks, in order. A debugger that stops reading cannot hold the game: past its
// bound of waiting replies its connection is shut, and the server's poll then sees it leave.
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "runner/core/base/console.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"

namespace {
// Bytes written now (non-blocking); -1 when the connection failed.
long WriteSome(qbSocket* client, const uint8_t* bytes, size_t n) {
    size_t sent = 0;
    while (sent < n) {
        const int got = client->Write(bytes + sent, int(std::min(n - sent, size_t(1) << 30)));
        if (got > 0) {
            sent += size_t(got);
            continue;
        }
        if (got == -EAGAIN || got == -EWOULDBLOCK || got == -EINTR) break;
        return -1;
    }
    return long(sent);
}

void Drop(DebugLinkState& link, const char* why) {
    Console_Printf("Debugger link dropped: %s\n", why);
    if (link.replyClient && link.replyClient->handle >= 0) shutdown(link.replyClient->handle, SHUT_RDWR);
    link.replies.clear();
    link.replies.shrink_to_fit();
    link.replySent = 0;
    link.replyDropped = true;
}
}  // namespace

void DebugLink_Send(qbSocket* client, const std::vector<uint8_t>& bytes) {
    std::lock_guard hold(SocketMutex());
    DebugLinkState& link = DebugLink();
    if (link.replyClient != client) {
        DebugLink_ForgetReplies();
        link.replyClient = client;
    }
    if (link.replyDropped) return;
    size_t sent = 0;
    if (link.replySent == link.replies.size()) {
        const long n = WriteSome(client, bytes.data(), bytes.size());
        if (n < 0) return;  // the server's poll sees the connection end
        sent = size_t(n);
        link.replies.clear();
        link.replySent = 0;
    }
    if (sent == bytes.size()) return;
    const size_t waiting = link.replies.size() - link.replySent;
    // One reply of any size may wait; more than the bound behind it means the debugger is not reading.
    if (waiting > 0 && waiting + bytes.size() - sent > link.replyBound) {
        Drop(link, "it does not read its replies");
        return;
    }
    link.replies.insert(link.replies.end(), bytes.begin() + std::ptrdiff_t(sent), bytes.end());
}

void DebugLink_FlushReplies() {
    std::lock_guard hold(SocketMutex());
    DebugLinkState& link = DebugLink();
    if (!link.replyClient || link.replyDropped || link.replySent == link.replies.size()) return;
    const long n = WriteSome(link.replyClient, link.replies.data() + link.replySent, link.replies.size() - link.replySent);
    if (n < 0) return;
    link.replySent += size_t(n);
    if (link.replySent == link.replies.size()) {
        link.replies.clear();
        link.replySent = 0;
        if (link.replies.capacity() > (size_t(1) << 20)) link.replies.shrink_to_fit();
    } else if (link.replySent >= link.replies.size() / 2) {
        // What went is let go once it is the larger part: each byte is moved a bounded number of times.
        link.replies.erase(link.replies.begin(), link.replies.begin() + std::ptrdiff_t(link.replySent));
        link.replySent = 0;
    }
}

void DebugLink_ForgetReplies() {
    std::lock_guard hold(SocketMutex());
    DebugLinkState& link = DebugLink();
    link.replyClient = nullptr;
    link.replies.clear();
    link.replies.shrink_to_fit();
    link.replySent = 0;
    link.replyDropped = false;
}
