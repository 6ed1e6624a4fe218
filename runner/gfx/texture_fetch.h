#pragma once
// How a texture fetch treats a texture that is not resident yet. All off: a texture not loaded is
// loaded on a worker when automatic loading is on, and the fetch answers whether it is resident now.
struct TextureFetch {
    bool pendingOk = false;    // a load under way (or just started) counts as found
    bool force = false;        // load even while automatic loading is off
    bool synchronous = false;  // load on this thread before answering, never on a worker
    bool viaGroup = false;     // a texture of a dynamic group loads its whole group
};
