// A hostile WebSocket client of a WebSocket server, through the socket layer's own receive: its
// upgrade request, then frames (masked or not, in pieces, pings, closes, unknown opcodes) carrying
// whole messages to a raw server or framed packets and the login answer to a framed one. Input: one
// byte for the case, one for the size of the reads, then the client's bytes. Bad bytes end the
// connection with a message, never a read or write outside a buffer or memory held without end.
#include <cstddef>
#include <cstdint>

#include "runner/core/base/console.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/receive_budget.h"
#include "tests/net/fuzz_stream_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    if (size < 2) return 0;
    // Bit 0: a raw server (else framed, with the login); bit 1: the upgrade is already done.
    const bool raw = (data[0] & 1) != 0, upgraded = (data[0] & 2) != 0;
    const size_t piece = fuzznet::PieceSize(data[1]);
    data += 2;
    size -= 2;
    qbServer server(raw);
    server.kind = kSocketWs;
    {
        fuzznet::StreamPair pair(kSocketWs, &server);
        qbSocket* s = pair.socket.get();
        s->raw = raw;
        s->state = upgraded ? (raw ? kSocketConnected : kSocketLoginPending) : kSocketUpgradePending;
        // A client sends its upgrade request and waits for the answer before its first frame.
        pair.Feed(data, size, piece, [&] { return pair.Receive(&server); }, upgraded ? 0 : fuzznet::HeadLength(data, size));
    }
    if (ReceiveBudget_Held() != 0) std::abort();
    return 0;
}
