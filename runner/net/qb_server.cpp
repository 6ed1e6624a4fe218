/*
 * Runs a listening socket and its clients from opening to departure. Network_CreateServer checks
 * the arguments, takes a table slot and opens the listener through Init; Process then polls the
 * set, accepts newcomers and lets readable clients receive. Messages arrive in HandleMessage,
 * where the client's state decides whether they are an upgrade request, a login answer or data. A
 * failed upgrade or login only marks the client closed there, and ProcessStream removes it once
 * the read has returned, so the receiving code does not lose its socket midway.
 */
#include "runner/net/qb_server.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "runner/core/base/console.h"
#include "runner/core/runtime_errors.h"
#include "runner/net/login_handshake.h"
#include "runner/net/network_events.h"
#include "runner/net/network_state.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"
#include "runner/net/receive_pass.h"
#include "runner/net/socket_report.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_upgrade.h"

namespace {
// The size test comes first so that a message too short for both words is not read past its end.
bool IsDebugPacket(const uint8_t* bytes, int size) {
    return size >= 8 && Packet_ReadU32(bytes) == kDebugPacketMagic && Packet_ReadU32(bytes + 4) == kDebugPacketHeaderSize;
}
}  // namespace

// The hooks are looked up again at each event, so a change also applies to servers that are
// already open.
void Network_SetDebuggerHooks(const DebuggerServerHooks& hooks) { Network_State().debuggerHooks = hooks; }

qbServer::qbServer(bool raw) : raw(raw) {
    // Network_CreateServer already holds this mutex when it constructs a server, so it has to be
    // one that the same thread can take again.
    std::lock_guard hold(SocketMutex());
    Winsock_Init();
}

qbServer::~qbServer() {
    // Clients still listed here are the debugger's (the table frees the others first).
    for (qbSocket* client : Clients()) {
        // Clients() returned a copy, so taking entries out of the set does not disturb this loop.
        set.Remove(client);
        if (client->debugger) delete client;
    }
}

std::vector<qbSocket*> qbServer::Clients() const {
    std::vector<qbSocket*> out;
    for (int i = 0; i < set.Count(); ++i) {
        // The listener shares the set with its clients, so it has to be left out here.
        if (set.Get(i) != listener.get()) out.push_back(set.Get(i));
    }
    return out;
}

int qbServer::Init(int32_t kindIn, int32_t portIn, int32_t maxIn, bool debuggerMark) {
    maxClients = maxIn;
    kind = kindIn;
    if (kind == kSocketBluetooth || kind >= 8) return -1;
    // The set holds plain pointers, so the listener of an earlier Init must leave it before the
    // assignment below destroys that socket.
    if (listener) set.Remove(listener.get());
    listener = std::make_unique<qbSocket>(kind);
    listener->debugger = debuggerMark;
    if (listener->Create() != 0 || listener->handle < 0) {
        Console_Printf("Error: Can't open main server socket\n");
        listener.reset();
        return -1;
    }
    // A debugger may read and write the game's memory: only this machine may reach its server.
    const int bound = listener->Bind(uint16_t(portIn), debuggerMark);
    if (bound != 0) {
        Console_Printf("cannot bind port ");
        listener.reset();
        return bound;
    }
    if (SocketKind_IsStream(kind) && listen(listener->handle, 5) != 0) {
        // Saved before printing, which may change errno.
        const int rc = errno;
        Console_Printf("cannot listen on selected port");
        listener.reset();
        return rc;
    }
    // Only the datagram path reads into the server's own buffer; accepted stream clients bring
    // theirs.
    if (kind == kSocketUdp) recvBuffer.assign(size_t(kServerDatagramSize), 0);
    // Port 0 asks the system for one: the listener keeps the one it got.
    sockaddr_in6 local{};
    socklen_t length = sizeof local;
    getsockname(listener->handle, reinterpret_cast<sockaddr*>(&local), &length);
    listener->port = portIn != 0 ? portIn : ntohs(local.sin6_port);
    set.AddReadable(listener.get());
    return 0;
}

void qbServer::SetId(int32_t newId) {
    id = newId;
    // On a UDP server the listener stands in for the client when data is handed on, so it needs
    // the server's id as well.
    if (listener) listener->id = newId;
}

bool qbServer::RemoveClient(qbSocket* client) {
    // The count falls only when the client really was in the set, so removing the same one twice
    // changes nothing the second time.
    if (!set.Remove(client)) return false;
    --clients;
    return true;
}

void qbServer::Process() {
    if (!listener) return;
    std::lock_guard hold(SocketMutex());
    if (SocketKind_IsStream(kind)) {
        ProcessStream();
    } else {
        ProcessDatagrams();
    }
}

void qbServer::ProcessDatagrams() {
    if (set.Select(0) <= 0) return;
    // A UDP server accepts nobody, so its set holds the listener alone, at index 0.
    if (!set.IsSet(0, kSocketRead)) return;
    qbSocket* s = listener.get();
    for (ReceivePass pass; pass.Open();) {
        std::string from;
        int32_t fromPort = 0;
        const int got = s->ReadDatagram(recvBuffer, &from, &fromPort);
        // An empty queue also comes back as -1, so this is the ordinary way out and not only the
        // one for errors.
        if (got < 0) break;
        pass.Take(size_t(got));
        if (got == 0) continue;  // an empty datagram carries nothing to hand on
        // The one socket takes on the address and port of each sender in turn, so these fields
        // describe only the datagram being handled.
        s->address = from;
        s->port = s->otherPort = fromPort;
        HandleMessage(s, recvBuffer.data(), got, 0);
    }
}

void qbServer::ProcessStream() {
    const int ready = set.Select(0);
    if (ready < 0) Socket_ReportError(errno);
    if (ready <= 0) return;
    for (int i = 0; i < set.Count(); ++i) {
        if (!set.IsSet(i, kSocketRead)) continue;
        qbSocket* s = set.Get(i);
        if (s == listener.get()) {
            Accept();
            continue;
        }
        const bool open = s->ReceiveStream(this);
        // The closed state is tested before the result of the read: HandleMessage sets it for a
        // failed upgrade or login, and such a client must go through Drop, without the message and
        // event of Leave.
        if (s->state == kSocketClosed) {
            Drop(s);
        } else if (!open) {
            Leave(s);
        }
    }
}

void qbServer::Accept() {
    sockaddr_in6 peer{};
    socklen_t length = sizeof peer;
    // Setting the flags within the accept leaves no moment in which a child process could inherit
    // the handle.
    const int handle = accept4(listener->handle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (handle < 0) {
        Socket_ReportError(errno);
        return;
    }
    auto* client = new qbSocket(handle, kind, true);
    client->peer = peer;
    client->raw = raw;
    client->owner = this;
    int32_t slot = -1;
    // The order of the tests matters. A full server takes no table slot: with maxClients 4 and
    // clients 4, the fifth is refused before SocketTable_Alloc runs. A debugger's client never
    // asks for one, so its slot stays -1.
    if (clients >= maxClients || (!listener->debugger && (slot = SocketTable_Alloc()) < 0)) {
        Refuse(client);
        return;
    }
    if (listener->debugger) {
        client->debugger = true;
        client->replyBuffer.reserve(size_t(kServerDatagramSize));
    } else {
        SocketTable_Set(slot, client, this);
    }
    ++clients;
    set.AddReadable(client);
    client->ReadPeerName();
    Console_Printf("Client(%d) Connected: %s\n", slot, client->address.c_str());
    // This is the server's port; the peer's own went into otherPort in ReadPeerName.
    client->port = listener->port;
    // WebSocket clients must finish the upgrade before anything is sent to them, raw TCP clients
    // count as connected at once, and the others are greeted and then owe a login answer.
    if (kind == kSocketWs) {
        client->state = kSocketUpgradePending;
    } else if (raw) {
        client->state = kSocketConnected;
        Connected(client);
    } else {
        client->state = kSocketLoginPending;
        // A partial send counts as a failure too, since nothing here would send the rest of the
        // greeting.
        if (client->Write(reinterpret_cast<const uint8_t*>(kLoginGreeting), kLoginGreetingSize) < kLoginGreetingSize) {
            Console_Printf("send error");
            Drop(client);
        }
    }
}

// The client is not yet in the set, the table or the count, so deleting it is all the cleaning up
// there is.
void qbServer::Refuse(qbSocket* client) {
    client->ReadPeerName();
    Console_Printf("Client Refused: %s\n", client->address.c_str());
    // Leaves out the terminating zero that sizeof counts.
    const int n = int(sizeof kServerFull) - 1;
    if (client->Write(reinterpret_cast<const uint8_t*>(kServerFull), n) < n) Console_Printf("send error");
    client->Close();
    delete client;
}

void qbServer::Leave(qbSocket* client) {
    Console_Printf("Client(%d) Disconnected: %s\n", client->id, client->address.c_str());
    // Copied now because the event is posted only after the client is closed and its slot given
    // back.
    const int32_t wasState = client->state;
    const int32_t slot = client->id, port = client->port, otherPort = client->otherPort;
    const std::string address = client->address;
    const DebuggerServerHooks& hooks = Network_State().debuggerHooks;
    // Runs while the client is still open and in the set, so the hook can still look at it.
    if (client->debugger && hooks.disconnected) hooks.disconnected(client);
    RemoveClient(client);
    client->Close();
    client->state = kSocketClosed;
    if (client->debugger) {
        delete client;
        return;
    }
    FreeSocket(slot);
    // A client that leaves while its login answer is still awaited causes no event.
    if (wasState == kSocketConnected || wasState == kSocketUpgradePending)
        Network_PostConnectEvent(id, slot, port, otherPort, address.c_str(), false);
}

void qbServer::Drop(qbSocket* client) {
    RemoveClient(client);
    // A debugger's client has no table slot to free, so it is deleted directly.
    if (client->debugger) {
        delete client;
    } else {
        FreeSocket(client->id);
    }
}

void qbServer::Connected(qbSocket* client) {
    Network_PostConnectEvent(id, client->id, client->port, client->otherPort, client->address.c_str(), true);
}

bool qbServer::SendLoginMessage(qbSocket* client, const uint8_t* bytes, int size) {
    // Once upgraded, a WebSocket client expects frames, so even the login bytes have to be
    // wrapped; TCP gets them bare.
    if (kind == kSocketWs) return client->SendWebSocket(bytes, size) == size;
    return client->Write(bytes, size) == size;
}

void qbServer::HandleMessage(qbSocket* client, const uint8_t* bytes, int size, int32_t messageType) {
    const bool datagram = !SocketKind_IsStream(kind);
    // Datagrams pass whatever the state is, because a UDP listener has no login to go through.
    if (datagram || client->state == kSocketConnected) {
        if (client->debugger && IsDebugPacket(bytes, size)) {
            // Each request starts with an empty reply, so nothing of the previous one is left in
            // it.
            client->replyBuffer.clear();
            if (auto packet = Network_State().debuggerHooks.packet) packet(client, bytes, size);
            return;
        }
        // Datagrams get here uncut, so a framed one loses its header now. With 20 bytes and a
        // third word of 8, 8 <= 20 - 12 holds and the 8 bytes after the header are delivered; with
        // a third word of 9 the datagram goes on whole, header included. The 64-bit comparison
        // keeps a huge length from turning negative.
        if (datagram && size > 11 && Packet_ReadU32(bytes) == kPacketMagic && Packet_ReadU32(bytes + 4) == kPacketHeaderSize &&
            int64_t(Packet_ReadU32(bytes + 8)) <= int64_t(size) - 12) {
            size = int(Packet_ReadU32(bytes + 8));
            bytes += 12;
        }
        client->DeliverData(size, bytes, messageType);
        return;
    }
    if (client->state == kSocketUpgradePending) {
        if (!WebSocket_ServerUpgrade(client, bytes, size)) {
            client->state = kSocketClosed;
            return;
        }
        if (raw) {
            client->state = kSocketConnected;
            Connected(client);
            return;
        }
        client->state = kSocketLoginPending;
        if (!SendLoginMessage(client, reinterpret_cast<const uint8_t*>(kLoginGreeting), kLoginGreetingSize)) {
            Console_Printf("send error");
            client->state = kSocketClosed;
        }
        return;
    }
    // Messages for a client already marked closed are ignored.
    if (client->state != kSocketLoginPending) return;
    // The size is checked before the words are read, and the third word must state the answer's
    // own length.
    if (size < kLoginAnswerSize || Packet_ReadU32(bytes) != kLoginAnswerWord1 || Packet_ReadU32(bytes + 4) != kLoginAnswerWord2 ||
        Packet_ReadU32(bytes + 8) != uint32_t(kLoginAnswerSize)) {
        Console_Printf("ERROR: login failed\n");
        client->state = kSocketClosed;
        return;
    }
    uint8_t ack[kLoginAckSize];
    Packet_WriteU32(ack, kLoginAckWord1);
    Packet_WriteU32(ack + 4, kLoginAckWord2);
    Packet_WriteU32(ack + 8, kLoginAckSize);
    // Sent before the connect is announced, so that it precedes anything a hook or event handler
    // writes to this client.
    SendLoginMessage(client, ack, kLoginAckSize);
    client->state = kSocketConnected;
    if (client->debugger) {
        if (auto connected = Network_State().debuggerHooks.connected) connected(client);
    } else {
        Connected(client);
    }
}

int32_t Network_CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw) {
    std::lock_guard hold(SocketMutex());
    Winsock_Init();
    if (maxClients > kServerMaxClients) {
        Error_Raise("Maximum number of clients for server must be less than %d on this platform", kServerMaxClients);
        return -1;
    }
    if (maxClients <= 0) {
        Error_RaiseText("Maximum number of clients for server cannot be less than 1");
        return -1;
    }
    if (kind == kSocketBluetooth) {
        Error_RaiseText("Error: Bluetooth not yet implemented");
        return -1;
    }
    if (kind == kSocketWss) {
        Error_RaiseText("Error: WSS not yet implemented");
        return -1;
    }
    // Taken before the listener opens, so a full table fails without touching the port.
    const int32_t slot = SocketTable_Alloc();
    if (slot < 0) {
        Error_RaiseText("Cannot allocate anymore sockets");
        return -1;
    }
    auto* server = new qbServer(raw);
    if (server->Init(kind, port, maxClients, false) != 0) {
        delete server;
        // The slot was only reserved so far and has to be given back, or each failed attempt would
        // use one up.
        FreeSocket(slot);
        return -1;
    }
    SocketTable_SetServer(slot, server);
    return slot;
}
