// A hostile peer on a framed TCP connection, through the socket layer's own receive: a server's
// client that owes its login answer, one already logged in, a raw one, and a client running its
// side of the login (the server's greeting and acknowledgement) before framed packets. Input: one
// byte for the case, one for the size of the reads, then the peer's bytes. Bad bytes are a warning
// or a failed login, never a read outside a buffer or memory held without end.
#include <cstddef>
#include <cstdint>

#include "runner/core/base/console.h"
#include "runner/net/login_handshake.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/receive_budget.h"
#include "tests/net/fuzz_stream_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    if (size < 2) return 0;
    const uint8_t mode = data[0] % 4;
    const size_t piece = fuzznet::PieceSize(data[1]);
    data += 2;
    size -= 2;
    qbServer server(mode == 2);
    server.kind = kSocketTcp;
    {
        fuzznet::StreamPair pair(kSocketTcp, mode == 3 ? nullptr : &server);
        qbSocket* s = pair.socket.get();
        s->raw = mode == 2;
        if (mode == 0) s->state = kSocketLoginPending;
        bool loggedIn = mode != 3;
        if (mode == 3) {
            s->wantHandshake = true;
            ProcessVHRHandshake(s);  // step 0: the greeting is awaited
        }
        pair.Feed(data, size, piece, [&] {
            if (!loggedIn) {
                const HandshakeResult r = ProcessVHRHandshake(s);
                if (r == HandshakeResult::Failed) return false;
                loggedIn = r == HandshakeResult::Complete;
                if (!loggedIn) return true;
            }
            return pair.Receive(mode == 3 ? nullptr : &server);
        });
    }
    // Every byte the socket held is given back once it has gone.
    if (ReceiveBudget_Held() != 0) std::abort();
    return 0;
}
