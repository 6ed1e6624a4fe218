// A hostile debugger on the link's server, through the socket layer's own receive: its login answer
// (or none), then request chunks of any command with any payload (queries, batches, watches with
// expression packages, breakpoints at any address, data-structure edits). Input: one byte (odd: the
// login answer is owed), one for the size of the reads, then the debugger's bytes. A bad request is
// answered, logged or ignored, never a read or write outside a buffer or memory held without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/receive_budget.h"
#include "runner/shell/main_loop.h"
#include "tests/net/fuzz_stream_pair.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Console_SetStdoutOutput(false);
    // Something for the queries to find: a buffer and a map.
    static const bool ready = [] {
        GC_InitGlobals();
        GC_SetThreadedFreeing(false);
        DebugLink_Install();
        const int32_t buffer = Buffer_Create(3000, eBuffer_Grow, 1);
        for (int i = 0; i < 3000; ++i) Buffer_Lookup(buffer)->m_pData[i] = uint8_t(i);
        DsMutexHold hold;
        DsMap_CreateFromList({{"name", 0, "fuzz"}, {"n", 3, nullptr}});
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const bool owesLogin = (data[0] & 1) != 0;
    const size_t piece = fuzznet::PieceSize(data[1]);
    data += 2;
    size -= 2;
    qbServer server(false);
    server.kind = kSocketTcp;
    {
        fuzznet::StreamPair pair(kSocketTcp, &server);
        qbSocket* s = pair.socket.get();
        s->debugger = true;
        if (owesLogin) s->state = kSocketLoginPending;
        pair.Feed(data, size, piece, [&] {
            DebugLink_FlushReplies();
            return pair.Receive(&server);
        });
        // The debugger leaves, as the server's poll would see it.
        DebugLink_ForgetReplies();
        DebugLink_ClearAllBreakpoints();
        Debug_SetPaused(false);
        Debug_SetConnected(false);
    }
    DebugLink().quitRequested = false;
    Run_SetWaitingForDebugger(false);
    Debug_FreeEventMessages();
    GC_CollectAll();
    if (ReceiveBudget_Held() != 0) std::abort();
    return 0;
}
