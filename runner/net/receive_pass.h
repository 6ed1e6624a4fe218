#pragma once
// What one socket pass may hand on (NetworkSettings::messagesPerPass and bytesPerPass): a peer that
// keeps sending cannot hold a frame in the pass, and what is left waits for the next pass.
#include <cstddef>
#include <cstdint>

#include "runner/net/net_settings.h"

struct ReceivePass {
    int32_t messages = 0;
    int64_t bytes = 0;
    // Always open for the first message, however large.
    bool Open() const {
        const NetworkSettings& settings = Network_Settings();
        return messages < settings.messagesPerPass && bytes < settings.bytesPerPass;
    }
    void Take(size_t size) {
        ++messages;
        bytes += int64_t(size);
    }
};
