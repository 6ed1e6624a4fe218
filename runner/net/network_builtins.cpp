/*
 * Gives the game its networking functions as a thin layer over the socket table: a built-in reads
 * its arguments, finds the socket and buffer by id, and passes the work on to the socket, the
 * connect code or reliable UDP. Apart from network_destroy, they write a default result first, so
 * an early return already carries it. Where SocketMutex is held, it covers the lookup and the use
 * of the pointer found. That mutex has to be recursive, because Winsock_Init locks it again inside
 * callers that already hold it. Network_RegisterBuiltins makes the functions callable by name.
 */
#include "runner/net/network_builtins.h"

#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/net/net_settings.h"
#include "runner/net/qb_server.h"
#include "runner/net/network_events.h"
#include "runner/net/qb_socket.h"
#include "runner/net/reliable_udp.h"
#include "runner/net/socket_address.h"
#include "runner/net/socket_connect.h"
#include "runner/net/socket_table.h"

namespace {
// Bits of the options argument of network_send_raw. They exclude each other, so 0, 1 and 2 are the
// values accepted.
constexpr int32_t kSendBinary = 1;
constexpr int32_t kSendText = 2;

// Overwrites the result without releasing what it held, so use it only while the result holds no
// string.
void Number(RValue* result, double value) {
    result->real = value;
    result->kind = KIND_NUMBER;
}

// Every network built-in is refused in a live wallpaper; false (after raising) then.
bool Allowed() {
    if (!Runner_IsLiveWallpaper()) return true;
    Error_Raise("Error :: %s invalid in a Live Wallpaper\n", Builtin_CurrentName());
    return false;
}

// Finds sockets only. Calls that also accept a server's id go through SocketTable_SocketOrListener
// instead. Callers must check for null.
qbSocket* SocketArg(const RValue* args, int argc, int i) { return SocketTable_Get(Arg_GetInt32(args, argc, i)); }

// The buffer argument and the byte count to send: at most the buffer's used size, so a size above
// it never sends bytes past what the game wrote.
IBuffer* BufferArg(const RValue* args, int argc, int i) {
    // The lookup is asked to be quiet about a bad reference, so the caller decides what a null
    // buffer means: the packet, raw and UDP sends just return -1, while the broadcast raises an
    // error.
    return Buffer_Lookup(Arg_GetRefIndex(args, argc, i, kRefTypeBuffer, Buffer_Count(), nullptr,
                                         {.allowInvalid = true, .quiet = true}));
}
// Clamps the asked size to 0 up to the used size. With 10 bytes used, asking for 25 prints the
// warning and gives 10, and asking for -3 gives 0 without a warning.
int SendSize(const IBuffer* buffer, int32_t asked) {
    if (asked < 0) return 0;
    if (asked <= buffer->m_UsedSize) return asked;
    Console_Printf("WARNING: %s size %d is larger than the buffer's used size %d - sending %d bytes\n",
                   Builtin_CurrentName(), asked, buffer->m_UsedSize, buffer->m_UsedSize);
    return buffer->m_UsedSize;
}

// Puts a new socket object with its receive buffer into a free table slot and returns the slot, or
// -1 after raising an error. The Bluetooth check comes before the allocation, so a refused kind
// takes no slot.
int32_t CreateSocket(int32_t kind, bool withOsSocket) {
    if (kind == kSocketBluetooth) {
        Error_RaiseText("Error: Bluetooth not yet implemented");
        return -1;
    }
    const int32_t slot = SocketTable_Alloc();
    if (slot < 0) {
        Error_RaiseText("Cannot allocate any more sockets");
        return -1;
    }
    auto* socket = new qbSocket(kind);
    socket->AllocReceiveBuffer(kSocketReceiveSize);
    SocketTable_Set(slot, socket);
    // The outcome of Create is not reported here: the slot is returned either way, and a caller
    // that depends on the OS socket has to test the handle, as F_NetworkCreateSocketExt does.
    if (withOsSocket) socket->Create();
    return slot;
}

void F_NetworkCreateSocket(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, -1);
    if (!Allowed()) return;
    std::lock_guard hold(SocketMutex());
    Winsock_Init();
    const int32_t kind = Arg_GetInt32(args, argc, 0);
    // Only datagram kinds get their OS socket right away. A stream socket starts as a table entry
    // without one.
    Number(result, CreateSocket(kind, SocketKind_IsDatagram(kind)));
}

void F_NetworkCreateSocketExt(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, -1);
    if (!Allowed()) return;
    Winsock_Init();
    const int32_t kind = Arg_GetInt32(args, argc, 0);
    const int32_t port = Arg_GetInt32(args, argc, 1);
    const int32_t slot = CreateSocket(kind, true);
    if (slot < 0) return;
    // A kSocketStreamOther socket is handed out unbound and its port argument has no effect. Other
    // kinds must have an OS socket and bind to the port, or the slot is freed again and the result
    // stays -1.
    if (kind != kSocketStreamOther) {
        qbSocket* socket = SocketTable_Get(slot);
        if (socket->handle < 0 || socket->Bind(uint16_t(port)) != 0) {
            FreeSocket(slot);
            return;
        }
    }
    Number(result, slot);
}

void F_NetworkCreateServer(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, -1);
    if (!Allowed()) return;
    // The last argument is the raw flag, the one difference from network_create_server_raw.
    Number(result, Network_CreateServer(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1), Arg_GetInt32(args, argc, 2), false));
}
void F_NetworkCreateServerRaw(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, -1);
    if (!Allowed()) return;
    Number(result, Network_CreateServer(Arg_GetInt32(args, argc, 0), Arg_GetInt32(args, argc, 1), Arg_GetInt32(args, argc, 2), true));
}

// The connects: ConnectWrap under the lock, with the async setting on for the call when asked.
int Connect(qbSocket* socket, const char* host, int32_t port, bool raw, bool handshake, bool async) {
    socket->raw = raw;
    // A reference to the shared record, so the change below is seen by the code that ConnectWrap
    // runs. The caller must hold SocketMutex until the old value is back.
    bool& setting = Network_Settings().asyncConnect;
    const bool before = setting;
    // Only ever switches waiting off. When the game has already set asyncConnect through
    // network_set_config, a plain network_connect does not wait either, although its mode says
    // async is false.
    if (async) setting = true;
    const int rc = ConnectWrap(socket, host, port, handshake);
    setting = before;
    return rc;
}

// The four connects: framed ones check the argument count and run the handshake; those that do not
// wait give the socket id once the connect has started.
struct ConnectMode {
    bool raw = false;    // no packet framing and no handshake
    bool async = false;  // returns once the connect has started
};
void ConnectCall(RValue* result, int argc, RValue* args, ConnectMode mode) {
    Number(result, -1);
    if (!Allowed()) return;
    // Raw connects skip this check and go straight on to reading their arguments.
    if (!mode.raw && argc != 3) {
        Error_RaiseText("Illegal argument count");
        return;
    }
    // Held until the connect returns, which also covers the time during which asyncConnect is
    // temporarily changed.
    std::lock_guard hold(SocketMutex());
    Winsock_Init();
    qbSocket* socket = SocketArg(args, argc, 0);
    if (!socket) {
        Error_RaiseText("Illegal socket index");
        return;
    }
    const int rc =
        Connect(socket, Arg_GetString(args, argc, 1), Arg_GetInt32(args, argc, 2), mode.raw, !mode.raw, mode.async);
    // The async forms turn success into the socket's id: for socket 5, an rc of 0 gives 5 and any
    // other rc gives -1. The other forms return rc itself, so their success value is not an id.
    Number(result, mode.async ? (rc == 0 ? socket->id : -1) : rc);
}
void F_NetworkConnect(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ConnectCall(result, argc, args, {});
}
void F_NetworkConnectAsync(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ConnectCall(result, argc, args, {.async = true});
}
void F_NetworkConnectRaw(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ConnectCall(result, argc, args, {.raw = true});
}
void F_NetworkConnectRawAsync(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    ConnectCall(result, argc, args, {.raw = true, .async = true});
}

void F_NetworkSendPacket(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, -1);
    if (!Allowed()) return;
    std::lock_guard hold(SocketMutex());
    qbSocket* socket = SocketArg(args, argc, 0);
    if (!socket) return;
    // Mixing the two styles on a stream socket only prints a warning; the packet is still sent
    // with its header.
    if (socket->raw && SocketKind_IsStream(socket->kind))
        Console_Printf("WARNING: network_send_packet() called on RAW socket - you appear to be mixing raw/non-raw APIs.\n");
    IBuffer* buffer = BufferArg(args, argc, 1);
    if (!buffer) return;
    const int n = SendSize(buffer, Arg_GetInt32(args, argc, 2));
    // WebSocket kinds need their own send path, so the packet header is asked for through
    // addHeader there, while SendPacket serves the other kinds.
    if (socket->kind == kSocketWs || socket->kind == kSocketWss) {
        Number(result, socket->SendWebSocket(buffer->m_pData, n, {.addHeader = true}));
    } else {
        Number(result, socket->SendPacket(buffer->m_pData, n));
    }
}

void F_NetworkSendRaw(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, -1);
    if (!Allowed()) return;
    // The fourth argument is optional; without it, options is 0 and neither bit is set.
    const int32_t options = argc > 3 ? Arg_GetInt32(args, argc, 3) : 0;
    // This test runs before the range test, so values with both low bits set, such as 3, 7 or -1,
    // get the message about combined use. A value like 4 has neither bit and falls to the range
    // test below.
    if ((options & kSendBinary) && (options & kSendText)) {
        Error_RaiseText("network_send_raw() - Invalid combined use of network_send_binary and network_send_text");
        return;
    }
    if (options > 3 || options < 0) {
        Error_RaiseText("network_send_raw() - Invalid 'options' parameter");
        return;
    }
    std::lock_guard hold(SocketMutex());
    qbSocket* socket = SocketArg(args, argc, 0);
    if (!socket) return;
    if (!socket->raw && SocketKind_IsStream(socket->kind))
        Console_Printf("WARNING: network_send_raw() called on NON-RAW socket - you appear to be mixing raw/non-raw APIs.\n");
    IBuffer* buffer = BufferArg(args, argc, 1);
    if (!buffer) return;
    const int n = SendSize(buffer, Arg_GetInt32(args, argc, 2));
    // Only kSendText changes what is sent here: options 0 and 1 both go out with text false.
    if (socket->kind == kSocketWs || socket->kind == kSocketWss) {
        Number(result, socket->SendWebSocket(buffer->m_pData, n, {.text = (options & kSendText) != 0}));
        return;
    }
    // For kinds other than WebSocket, either bit is an error, so only options 0 reaches the Write
    // below.
    if (options & kSendBinary) {
        Error_RaiseText("network_send_raw() - Invalid use of network_send_binary option with non-WebSocket socket");
        return;
    }
    if (options & kSendText) {
        Error_RaiseText("network_send_raw() - Invalid use of network_send_text option with non-WebSocket socket");
        return;
    }
    Number(result, socket->Write(buffer->m_pData, n));
}

void F_NetworkSendBroadcast(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, -1);
    if (!Allowed()) return;
    std::lock_guard hold(SocketMutex());
    IBuffer* buffer = BufferArg(args, argc, 2);
    // Checked before the socket, so a bad buffer raises an error even when the id is bad too. A
    // bad id only prints a message and returns -1.
    if (!buffer) {
        Error_RaiseText("Illegal Buffer ID");
        return;
    }
    const int32_t id = Arg_GetInt32(args, argc, 0);
    if (!SocketTable_InUse(id)) {
        Console_Printf("network_send_broadcast - invalid socket ID specified (%d)\n", id);
        return;
    }
    // Accepts a server's id as well, in which case the broadcast leaves through its listener.
    qbSocket* socket = SocketTable_SocketOrListener(id);
    if (!socket) return;
    if (SocketKind_IsStream(socket->kind)) {
        Console_Printf("network_send_broadcast - can only send broadcast on UDP sockets\n");
        return;
    }
    const int n = SendSize(buffer, Arg_GetInt32(args, argc, 3));
    const int rc = socket->SendBroadcast(Arg_GetInt32(args, argc, 1), buffer->m_pData, n);
    // Success reports the number of bytes asked for after clamping, not rc: with n at 12, any rc
    // of 0 or more gives 12. A negative rc is passed on unchanged.
    Number(result, rc >= 0 ? n : rc);
}

// Serves both UDP sends; framed is true for network_send_udp and false for network_send_udp_raw.
void SendUdp(RValue* result, int argc, RValue* args, bool framed) {
    Number(result, -1);
    if (!Allowed()) return;
    std::lock_guard hold(SocketMutex());
    const int32_t id = Arg_GetInt32(args, argc, 0);
    qbSocket* socket = SocketTable_SocketOrListener(id);
    IBuffer* buffer = BufferArg(args, argc, 3);
    if (!socket || !buffer) return;
    const int n = SendSize(buffer, Arg_GetInt32(args, argc, 4));
    const char* host = Arg_GetString(args, argc, 1);
    const int32_t port = Arg_GetInt32(args, argc, 2);
    // Reliable delivery applies only to framed sends from a socket that sits in the slot itself.
    // The comparison keeps out a server's listener, which SocketTable_SocketOrListener can also
    // return.
    if (framed && socket->reliable && SocketTable_Get(id) == socket) {
        Number(result, ReliableUdp_Send(id, host, port, buffer->m_pData, n));
        return;
    }
    // The OS socket is made on the first send if there is none yet. If that fails, the result
    // stays -1.
    if (socket->handle < 0 && socket->Create() != 0) return;
    Number(result, socket->SendUdp(host, port, buffer->m_pData, n, framed));
}
void F_NetworkSendUdp(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { SendUdp(result, argc, args, true); }
void F_NetworkSendUdpRaw(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { SendUdp(result, argc, args, false); }

void F_NetworkResolve(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Set to a string at once, so a refused call or a failed lookup still gives a string and not a
    // number.
    RValue_InitString(result, "");
    if (!Allowed()) return;
    {
        // The lock covers the start-up only. It is let go before the name is resolved, so a slow
        // lookup does not hold up other users of the sockets.
        std::lock_guard hold(SocketMutex());
        Winsock_Init();
    }
    if (const std::optional<std::string> text = Socket_ResolveToText(Arg_GetString(args, argc, 0))) {
        // The string stored at the top must be released before it is overwritten, or it would
        // leak.
        RValue_Release(result);
        RValue_InitString(result, text->c_str());
    }
}

// Leaves the result as it was passed in.
void F_NetworkDestroy(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    if (!Allowed()) return;
    FreeSocket(Arg_GetInt32(args, argc, 0));
    (void)result;
}

void F_NetworkSetTimeout(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, 0);
    if (!Allowed()) return;
    std::lock_guard hold(SocketMutex());
    // A server's id reaches its listener here. When the id finds nothing, the result stays 0.
    if (qbSocket* socket = SocketTable_SocketOrListener(Arg_GetInt32(args, argc, 0)))
        Number(result, socket->SetTimeouts(Arg_GetInt32(args, argc, 1), Arg_GetInt32(args, argc, 2)));
}

void F_NetworkSetConfig(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Number(result, 0);
    if (!Allowed()) return;
    std::lock_guard hold(SocketMutex());
    const int32_t option = Arg_GetInt32(args, argc, 0);
    // Options 0 and 1 change the shared settings and take a value as their second argument.
    // Options 2 to 7 act on one socket and take its id there.
    if (option < 0 || option > 7) {
        Error_RaiseText("network_set_config : unknown parameter");
        return;
    }
    if (option == 0) {
        Network_Settings().connectTimeoutMs = Arg_GetInt32(args, argc, 1);
        return;
    }
    if (option == 1) {
        Network_Settings().asyncConnect = Arg_GetBool(args, argc, 1);
        return;
    }
    const int32_t id = Arg_GetInt32(args, argc, 1);
    if (SocketTable_GetServer(id)) {
        // Indexed by option - 2, so option 5 reads entry 3. The null entry belongs to option 4,
        // which is allowed on a server and never gets to this lookup.
        static const char* const kNotOnServer[] = {"unable to enable reliable UDP on a server it must be a socket",
                                                   "unable to disable reliable UDP on a server it must be a socket",
                                                   nullptr, "unable to set WS Protocol on a server it must be a socket"};
        if (option == 2 || option == 3 || option == 5) {
            Error_RaiseText(kNotOnServer[option - 2]);
            return;
        }
    }
    qbSocket* socket = SocketTable_SocketOrListener(id);
    if (!socket) return;
    // Only option 4 reports an outcome; the others leave the result at 0.
    switch (option) {
        case 2: socket->reliable = true; break;
        case 3: socket->reliable = false; break;
        case 4: Number(result, socket->SetHardClose()); break;
        case 5: socket->wsProtocol = Arg_GetString(args, argc, 2); break;
        case 6: socket->SetMulticast(true); break;
        case 7: socket->SetMulticast(false); break;
        default: break;
    }
}
}  // namespace

void Network_RegisterBuiltins() {
    // Runs first, so registering again in the same process starts without sockets from before.
    Network_Shutdown();
    Builtin_Register("network_create_socket", F_NetworkCreateSocket, 1);
    Builtin_Register("network_create_socket_ext", F_NetworkCreateSocketExt, 2);
    Builtin_Register("network_create_server", F_NetworkCreateServer, 3);
    Builtin_Register("network_create_server_raw", F_NetworkCreateServerRaw, 3);
    Builtin_Register("network_connect", F_NetworkConnect, 3);
    Builtin_Register("network_connect_raw", F_NetworkConnectRaw, 3);
    Builtin_Register("network_connect_async", F_NetworkConnectAsync, 3);
    Builtin_Register("network_connect_raw_async", F_NetworkConnectRawAsync, 3);
    Builtin_Register("network_send_packet", F_NetworkSendPacket, 3);
    Builtin_Register("network_send_raw", F_NetworkSendRaw, 3);
    Builtin_Register("network_send_broadcast", F_NetworkSendBroadcast, 3);
    Builtin_Register("network_send_udp", F_NetworkSendUdp, 5);
    Builtin_Register("network_send_udp_raw", F_NetworkSendUdpRaw, 5);
    Builtin_Register("network_resolve", F_NetworkResolve, 1);
    Builtin_Register("network_destroy", F_NetworkDestroy, 1);
    Builtin_Register("network_set_timeout", F_NetworkSetTimeout, 3);
    // The argument count depends on the option: option 5 reads a third argument, the others stop
    // at two. That is why no fixed count is given.
    Builtin_Register("network_set_config", F_NetworkSetConfig, -1);
}
