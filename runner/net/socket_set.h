#pragma once
// A server's listener and clients, waited on together with poll. Items keep the order they were
// added in until one is removed: the last item then takes its place, so a walk that removes item i
// looks at the moved one only in its next walk.
#include <poll.h>

#include <cstdint>
#include <vector>

class qbSocket;

inline constexpr int32_t kSocketSetItems = 1024;

enum SocketCondition { kSocketRead = 0, kSocketWrite = 1, kSocketError = 2 };

// The conditions a registered socket is waited on for.
struct SocketWatch {
    bool read = false;   // bytes to read, an accept, or the peer's close
    bool write = false;  // room in the send buffer
    bool error = false;  // urgent data
};

class SocketSet {
public:
    // False when kSocketSetItems are registered.
    bool Add(qbSocket* socket, SocketWatch watch);
    // Add for reading only: a listener's accepts, a client's bytes.
    bool AddReadable(qbSocket* socket) { return Add(socket, {.read = true}); }
    // Waits at most ms milliseconds (negative: without limit) for any registered condition; poll's
    // result, so negative on an error.
    int Select(int ms);
    int Count() const { return int(items_.size()); }
    qbSocket* Get(int i) const;
    // Whether item i was ready for the condition in the last Select; a closed or failed connection
    // counts as readable, as its read then reports the end.
    bool IsSet(int i, SocketCondition condition) const;
    // False when the socket is not an item.
    bool Remove(const qbSocket* socket);
    // Members registered per condition.
    int Members(SocketCondition condition) const { return members_[condition]; }

private:
    struct Item {
        qbSocket* socket;  // not owned
        short events;      // what poll waits for (POLLIN, POLLOUT)
        short ready;       // what the last Select found
    };
    std::vector<Item> items_;
    int members_[3] = {0, 0, 0};  // items registered per SocketCondition
};
