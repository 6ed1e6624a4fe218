/*
 * Runs the login exchange on a socket as a state machine that is called repeatedly until it
 * returns something other than InProgress. Step 0 starts the clock, step 1 waits for the greeting
 * and sends the answer, and step 3 waits for the acknowledgement. Progress lives in the socket's
 * handshakeStep and handshakeStart, so a call that finds too little data returns at once and the
 * next resumes there.
 */
#include "runner/net/login_handshake.h"

#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/base/timing.h"
#include "runner/net/net_settings.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"

namespace {
bool StepTimedOut(const qbSocket* s, int64_t now) {
    // The setting is in milliseconds and is scaled by 1000 to the clock's unit: 4000 allows a
    // difference of 4,000,000, and only more than that is a time-out. The cast widens before
    // multiplying, so large settings do not overflow 32 bits.
    return now - s->handshakeStart > int64_t(Network_Settings().connectTimeoutMs) * 1000;
}
}  // namespace

HandshakeResult ProcessVHRHandshake(qbSocket* s) {
    const int64_t now = Timing_GetTime();
    if (s->handshakeStep == 0) {
        s->handshakeStart = now;
        if (!s->wantHandshake) {
            Console_Printf("ProcessVHRHandshake shouldn't happen %d\n", s->id);
            return HandshakeResult::Complete;
        }
        Console_Printf("Starting VHR handshake for socket(%d) at t=%lld\n", s->id, static_cast<long long>(now));
        s->handshakeStep = 1;
        return HandshakeResult::InProgress;
    }
    if (s->handshakeStep == 1) {
        uint8_t greeting[kLoginGreetingSize];
        const int rc = s->ReadExact(greeting, kLoginGreetingSize);
        if (rc == 1) {
            // The time-out is tested only when the read has to wait, so a greeting that is ready
            // is accepted even if the limit has passed.
            if (!StepTimedOut(s, now)) return HandshakeResult::InProgress;
            Console_Printf("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", s->id,
                           static_cast<long long>(s->handshakeStart), static_cast<long long>(now));
            return HandshakeResult::Failed;
        }
        // The result is tested first, so the buffer is compared only after a full read.
        if (rc != 2 || std::memcmp(greeting, kLoginGreeting, kLoginGreetingSize) != 0) {
            Console_Printf("Socket(%d): Handshake step 1 failed (format mismatch).\n", s->id);
            return HandshakeResult::Failed;
        }
        uint8_t answer[kLoginAnswerSize] = {};
        Packet_WriteU32(answer, kLoginAnswerWord1);
        Packet_WriteU32(answer + 4, kLoginAnswerWord2);
        Packet_WriteU32(answer + 8, kLoginAnswerSize);
        // WebSocket kinds send through their own call, the others write the bytes directly. Either
        // way the whole answer must be taken in one call; a shorter count fails the handshake.
        const bool sent = s->kind == kSocketWs || s->kind == kSocketWss ? s->SendWebSocket(answer, kLoginAnswerSize) == kLoginAnswerSize
                                                                          : s->Write(answer, kLoginAnswerSize) == kLoginAnswerSize;
        if (!sent) {
            Console_Printf("Socket(%d): Handshake step 1 failed (format mismatch).\n", s->id);
            return HandshakeResult::Failed;
        }
        Console_Printf("Socket(%d): Handshake step 1 completed.\n", s->id);
        // The clock restarts, giving the acknowledgement the full time-out however long the
        // greeting took.
        s->handshakeStart = now;
        // No step 2 is ever set here; any value other than 0 or 1 leads to the acknowledgement
        // read below.
        s->handshakeStep = 3;
        return HandshakeResult::InProgress;
    }
    uint8_t ack[kLoginAckSize];
    const int rc = s->ReadExact(ack, kLoginAckSize);
    if (rc == 1) {
        if (!StepTimedOut(s, now)) return HandshakeResult::InProgress;
        Console_Printf("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", s->id,
                       static_cast<long long>(s->handshakeStart), static_cast<long long>(now));
        return HandshakeResult::Failed;
    }
    if (rc == 2) {
        // Three 32-bit words at offsets 0, 4 and 8, the same layout as the answer; the last must
        // equal the message's own size.
        const uint32_t w1 = Packet_ReadU32(ack), w2 = Packet_ReadU32(ack + 4), size = Packet_ReadU32(ack + 8);
        if (w1 == kLoginAckWord1 && w2 == kLoginAckWord2 && size == uint32_t(kLoginAckSize)) {
            Console_Printf("ProcessVHRHandshakeData2 returning true %d\n", s->id);
            Console_Printf("Socket(%d): Handshake completed.\n", s->id);
            return HandshakeResult::Complete;
        }
        Console_Printf("ProcessVHRHandshakeData2 failed SIG1 %d SIG2 %d Size %d\n", int32_t(w1), int32_t(w2), int32_t(size));
    }
    Console_Printf("Socket(%d): Handshake step 2 failed (format mismatch).\n", s->id);
    return HandshakeResult::Failed;
}
