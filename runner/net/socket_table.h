#pragma once
// The 1,024 socket slots game code addresses by index, guarded by "SocketMutex" (recursive), and
// the per-frame pass that finishes connects and turns received bytes into networking events.
#include <cstdint>
#include <mutex>
#include <set>

class qbServer;
class qbSocket;

inline constexpr int32_t kSocketSlots = 1024;

std::recursive_mutex& SocketMutex();

// The first free slot, marked in use with no socket yet; -1 when all are taken.
int32_t SocketTable_Alloc();
// The socket of an in-use slot, or null (out of range, free, no socket).
qbSocket* SocketTable_Get(int32_t index);
bool SocketTable_InUse(int32_t index);
// The server of an in-use slot, or null.
qbServer* SocketTable_GetServer(int32_t index);
// The slot's socket, or the listening socket of the slot's server; null otherwise.
qbSocket* SocketTable_SocketOrListener(int32_t index);
// Puts the socket in its slot (which takes ownership) and sets its id; a server's client names the
// server as its owner.
void SocketTable_Set(int32_t index, qbSocket* socket, qbServer* owner = nullptr);
// Puts the server in its slot (which takes ownership) and gives it the slot's id.
void SocketTable_SetServer(int32_t index, qbServer* server);
// Closes and deletes the slot's socket (taking a server's client out of its server first), or the
// slot's server with every client it still lists, and frees the slot; an index outside 0..1023
// prints "FreeSocket: Specified socket %d invalid\n" and frees nothing.
void FreeSocket(int32_t index);
// Frees every slot (game end, and the built-ins' registration).
void Network_Shutdown();

// Once per frame right after the Begin Step event: refreshes the interfaces (rejoining multicast
// groups when they changed), steps connects and handshakes, polls the servers, receives on every
// connected socket and runs the reliable-datagram timers.
void Network_Update();
// Polls every server in slot order; a connect that waits calls it between its waits, so a server of
// this process can answer it.
void Network_ProcessServers();

// Starts the layer's view of the machine once: the interface-change notice. Under "SocketMutex".
void Winsock_Init();
// Reads the interface-change notices without waiting; when they (or the start) raised the flag,
// rebuilds the link-local interface set and returns true.
bool Network_RefreshInterfaces();
const std::set<uint32_t>& Network_Interfaces();
// Raises the flag, as a notice does.
void Network_MarkInterfacesChanged();
