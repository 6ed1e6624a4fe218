#include "runner/net/socket_table.h"

#include <array>
#include <memory>

#include "runner/core/base/console.h"
#include "runner/net/qb_socket.h"

namespace {

struct Slot {
    bool inUse = false;
    std::unique_ptr<qbSocket> socket;
};

std::array<Slot, kSocketSlots>& Slots() {
    static std::array<Slot, kSocketSlots> slots;
    return slots;
}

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
        s.socket.reset();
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

void SocketTable_Set(int32_t index, qbSocket* socket) {
    std::lock_guard hold(SocketMutex());
    Slots()[size_t(index)].socket.reset(socket);
    socket->id = index;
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
    if (s.socket) {
        s.socket->Close();
        s.socket->state = kSocketClosed;
    }
    s.socket.reset();
}

void Network_Shutdown() {
    std::lock_guard hold(SocketMutex());
    for (int32_t i = 0; i < kSocketSlots; ++i) FreeSocket(i);
}

void Network_Update() {
    const bool changed = Network_RefreshInterfaces();
    std::lock_guard hold(SocketMutex());
    for (Slot& s : Slots()) {
        if (!s.inUse || !s.socket) continue;
        qbSocket* socket = s.socket.get();
        if (changed && socket->multicast) socket->SyncMulticast(Network_Interfaces());
        socket->UpdateConnect();
        // A failed connect or handshake closed the handle; such a socket receives nothing.
        if (!s.socket || socket->handle < 0 || socket->recvBuffer.empty()) continue;
        if (socket->connecting || socket->handshaking) continue;
        if (SocketKind_IsStream(socket->kind)) {
            socket->ReceiveStream();
        } else if (SocketKind_IsDatagram(socket->kind)) {
            socket->ReceiveDatagrams();
        }
    }
}
