#include "runner/net/socket_table.h"

#include <array>
#include <memory>

#include "runner/core/base/console.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/reliable_udp.h"

namespace {

// A slot holds a socket or a server; a server's client sits in a slot of its own with owner set.
struct Slot {
    bool inUse = false;                // taken by SocketTable_Alloc, even before a socket or server is put in
    std::unique_ptr<qbSocket> socket;  // owned; null for a server's slot
    std::unique_ptr<qbServer> server;  // owned; null for a socket's slot
    qbServer* owner = nullptr;         // the server whose client the socket is; null for a socket of its own
};

struct SocketTable {
    std::array<Slot, kSocketSlots> slots;
    int32_t inUse = 0;  // slots taken
};

SocketTable& Table() {
    static SocketTable table;
    return table;
}

std::array<Slot, kSocketSlots>& Slots() { return Table().slots; }

}  // namespace

std::recursive_mutex& SocketMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

int32_t SocketTable_Alloc() {
    std::lock_guard hold(SocketMutex());
    for (int32_t i = 0; i < kSocketSlots; ++i) {
        Slot& s = Slots()[size_t(i)];
        if (s.inUse) continue;
        s.inUse = true;
        ++Table().inUse;
        s.socket.reset();
        s.server.reset();
        s.owner = nullptr;
        return i;
    }
    return -1;
}

bool SocketTable_InUse(int32_t index) {
    std::lock_guard hold(SocketMutex());
    return index >= 0 && index < kSocketSlots && Slots()[size_t(index)].inUse;
}

qbSocket* SocketTable_Get(int32_t index) {
    std::lock_guard hold(SocketMutex());
    if (!SocketTable_InUse(index)) return nullptr;
    return Slots()[size_t(index)].socket.get();
}

qbServer* SocketTable_GetServer(int32_t index) {
    std::lock_guard hold(SocketMutex());
    if (!SocketTable_InUse(index)) return nullptr;
    return Slots()[size_t(index)].server.get();
}

qbSocket* SocketTable_SocketOrListener(int32_t index) {
    std::lock_guard hold(SocketMutex());
    if (qbSocket* socket = SocketTable_Get(index)) return socket;
    qbServer* server = SocketTable_GetServer(index);
    return server ? server->listener.get() : nullptr;
}

void SocketTable_Set(int32_t index, qbSocket* socket, qbServer* owner) {
    std::lock_guard hold(SocketMutex());
    Slot& s = Slots()[size_t(index)];
    s.socket.reset(socket);
    s.owner = owner;
    socket->id = index;
    socket->owner = owner;
}

void SocketTable_SetServer(int32_t index, qbServer* server) {
    std::lock_guard hold(SocketMutex());
    Slots()[size_t(index)].server.reset(server);
    server->SetId(index);
}

void FreeSocket(int32_t index) {
    if (index < 0 || index >= kSocketSlots) {
        Console_Printf("FreeSocket: Specified socket %d invalid\n", index);
        return;
    }
    std::lock_guard hold(SocketMutex());
    Slot& s = Slots()[size_t(index)];
    if (!s.inUse) return;
    s.inUse = false;
    --Table().inUse;
    if (s.server) {
        // Only the clients the server still lists: one that has left is already on its way out.
        // (debugger clients have no slot: the server deletes them).
        for (qbSocket* client : s.server->Clients()) {
            if (client->debugger || client->id < 0) continue;
            Slot& c = Slots()[size_t(client->id)];
            if (c.owner != s.server.get()) continue;
            s.server->RemoveClient(client);
            c.inUse = false;
            --Table().inUse;
            c.owner = nullptr;
            c.socket.reset();
        }
        s.server.reset();
    }
    if (s.socket) {
        if (s.owner) s.owner->RemoveClient(s.socket.get());
        s.socket->Close();
        s.socket->state = kSocketClosed;
    }
    s.socket.reset();
    s.owner = nullptr;
}

void Network_Shutdown() {
    std::lock_guard hold(SocketMutex());
    for (int32_t i = 0; i < kSocketSlots; ++i) FreeSocket(i);
    ReliableUdp_Reset();
}

void Network_ProcessServers() {
    std::lock_guard hold(SocketMutex());
    for (Slot& s : Slots()) {
        if (s.inUse && s.server) s.server->Process();
    }
}

void Network_Update() {
    const bool changed = Network_RefreshInterfaces();
    std::lock_guard hold(SocketMutex());
    for (Slot& s : Slots()) {
        if (Table().inUse == 0) break;  // most games open none: no walk of the whole table each frame
        if (!s.inUse) continue;
        if (s.server) {
            qbSocket* listener = s.server->listener.get();
            if (changed && listener && listener->multicast) listener->SyncMulticast(Network_Interfaces());
            s.server->Process();
            continue;
        }
        // A server's client is read by its server's poll.
        if (!s.socket || s.owner) continue;
        qbSocket* socket = s.socket.get();
        if (changed && socket->multicast) socket->SyncMulticast(Network_Interfaces());
        socket->UpdateConnect();
        // A failed connect or handshake closed the handle; such a socket receives nothing.
        if (!s.socket || (socket->handle < 0 && !socket->wsClient) || socket->recvBuffer.empty()) continue;
        if (socket->connecting || socket->wsConnecting || socket->handshaking) continue;
        if (SocketKind_IsStream(socket->kind)) {
            socket->ReceiveStream();
        } else if (SocketKind_IsDatagram(socket->kind)) {
            socket->ReceiveDatagrams();
        }
    }
    ReliableUdp_Update();
}
