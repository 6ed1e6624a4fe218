#pragma once
// A listening socket and the clients it accepted. Stream servers (TCP, WebSocket) run the server
// side of the login handshake (or not, when raw) and of the WebSocket upgrade; a UDP server takes
// datagrams from anyone on its one socket. Arrivals, data and departures become networking events.
// Polled on the main thread in the socket pass, under "SocketMutex".
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/net/socket_set.h"

class qbSocket;

inline constexpr int32_t kServerMaxClients = 1014;
inline constexpr int32_t kServerDatagramSize = 131072;

// What the debugger link registers for servers opened with its mark: its clients take no table
// slot, and their login, packets and departure go to these instead of networking events.
struct DebuggerServerHooks {
    void (*connected)(qbSocket* client) = nullptr;
    void (*packet)(qbSocket* client, const uint8_t* bytes, int size) = nullptr;
    void (*disconnected)(qbSocket* client) = nullptr;
};
void Network_SetDebuggerHooks(const DebuggerServerHooks& hooks);

class qbServer {
public:
    explicit qbServer(bool raw);
    ~qbServer();
    qbServer(const qbServer&) = delete;
    qbServer& operator=(const qbServer&) = delete;

    // Opens the listener of the kind on the port (0: one the system picks); 0 on success, -1 or the
    // failing call's result otherwise (printed). A debugger-marked listener binds 127.0.0.1 only.
    int Init(int32_t kind, int32_t port, int32_t maxClients, bool debugger);
    void SetId(int32_t id);
    // Takes the client out of the set; one client fewer when it was there.
    bool RemoveClient(qbSocket* client);
    void Process();
    // One whole message of a client (or, on a UDP server, one datagram of the listener).
    void HandleMessage(qbSocket* client, const uint8_t* bytes, int size, int32_t messageType);
    // The clients in the set (a freed server's slots go with it).
    std::vector<qbSocket*> Clients() const;

    std::unique_ptr<qbSocket> listener;
    SocketSet set;
    std::vector<uint8_t> recvBuffer;
    int32_t id = -1;
    bool raw = false;
    int32_t kind = 0;
    int32_t maxClients = kServerMaxClients;
    int32_t clients = 0;

private:
    void ProcessDatagrams();
    void ProcessStream();
    void Accept();
    void Refuse(qbSocket* client);
    // The end of a client whose connection closed: printed, and reported when it had connected.
    void Leave(qbSocket* client);
    // The end of a client whose login or upgrade failed: no event.
    void Drop(qbSocket* client);
    void Connected(qbSocket* client);
    bool SendLoginMessage(qbSocket* client, const uint8_t* bytes, int size);
};

// The body of network_create_server (raw false) and network_create_server_raw: raises the argument
// errors; the slot, or -1 when the listener could not be opened.
int32_t Network_CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw);
