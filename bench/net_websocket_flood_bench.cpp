// A WebSocket peer that has filled the client's queue to its bound, with 128 messages of 1 MiB or
// 4,096 small ones, handed to the game step by step: each step is the socket pass and the
// asynchronous pass as the frame loop runs them, with no game work of its own. Counters:
// "longest_step_ms" (wall-clock; the figure to hold under 50 ms on a loaded machine, where the
// scheduler's own pauses show in it too), "longest_step_cpu_ms" (the game thread's own CPU time in
// that step: the work the flood costs it), "steps" taken to hand the queue over, "growth_MiB" (the
// process's peak resident size over its size before the peer came).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "runner/core/base/console.h"
#include "runner/net/net_settings.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_connect.h"
#include "runner/net/socket_table.h"
#include "runner/net/websocket/websocket_client.h"
#include "runner/net/websocket/websocket_upgrade.h"
#include "runner/shell/async_pass.h"

namespace {

using Clock = std::chrono::steady_clock;

long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// An unmasked binary frame with the 64-bit length form (every length fits it).
std::string Frame(const std::string& payload) {
    std::string f = "\x82\x7f";
    for (int shift = 56; shift >= 0; shift -= 8) f += char(uint64_t(payload.size()) >> shift);
    return f + payload;
}

// The peer: answers the upgrade, sends `count` frames, then answers the client's Close and leaves.
class FloodingPeer {
public:
    FloodingPeer(int count, size_t size) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        bind(listener_, reinterpret_cast<sockaddr*>(&a), n);
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this, count, size] { Serve(count, size); });
    }
    ~FloodingPeer() {
        thread_.join();
        close(listener_);
    }
    int port() const { return port_; }

private:
    void Serve(int count, size_t size) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        std::string request;
        char b[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = recv(fd, b, sizeof b, 0);
            if (got <= 0) break;
            request.append(b, size_t(got));
        }
        const size_t at = request.find("Sec-WebSocket-Key: ") + 19;
        const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nSec-WebSocket-Accept: " +
                                   WebSocket_AcceptKey(request.substr(at, request.find("\r\n", at) - at)) + "\r\n\r\n";
        const std::string frame = Frame(std::string(size, 'f'));
        bool sent = send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) > 0;
        for (int i = 0; sent && i < count; ++i) sent = send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size());
        // The client's Close (its first bytes after the upgrade) gets its answer.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 120000) == 1 && recv(fd, b, sizeof b, 0) > 0) send(fd, "\x88\x02\x03\xe8", 4, MSG_NOSIGNAL);
        close(fd);
    }
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// CPU time of the calling thread: a step's own work, whatever the machine's load took from it.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Handover {
    double longestStepMs = 0;     // the longest step of the handing over, in wall-clock time
    double longestStepCpuMs = 0;  // the most CPU time the game's thread spent in one step
    int steps = 0;             // steps until the queue was empty
    double growthMiB = 0;      // peak resident size over the size before the peer came
};

Handover Flood(int count, size_t size) {
    Handover h;
    Network_Settings().asyncConnect = true;
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    FloodingPeer peer(count, size);
    int32_t slot;
    qbSocket* socket;
    {
        std::lock_guard hold(SocketMutex());
        slot = SocketTable_Alloc();
        socket = new qbSocket(kSocketWs);
        socket->AllocReceiveBuffer(kSocketReceiveSize);
        socket->raw = true;
        SocketTable_Set(slot, socket);
        ConnectWrap(socket, ("ws://127.0.0.1:" + std::to_string(peer.port()) + "/").c_str(), 0, false);
    }
    // The whole queue waits before the first step that may take it.
    for (const auto until = Clock::now() + std::chrono::seconds(120);
         Clock::now() < until && !(socket->wsClient && socket->wsClient->Waiting() == size_t(count));)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (const auto until = Clock::now() + std::chrono::seconds(120);
         Clock::now() < until && socket->wsClient && socket->wsClient->Waiting() > 0; ++h.steps) {
        const auto start = Clock::now();
        const double cpu = ThreadCpuMs();
        Network_Update();
        HandleAsyncQueue();
        h.longestStepCpuMs = std::max(h.longestStepCpuMs, ThreadCpuMs() - cpu);
        h.longestStepMs = std::max(h.longestStepMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    h.growthMiB = double(StatusKiB("VmHWM:") - before) / 1024;
    FreeSocket(slot);
    return h;
}

void FloodAtTheBound(benchmark::State& state, int count, size_t size) {
    Console_SetStdoutOutput(false);
    // The process's first deliveries touch fresh heap (expensive on a virtual machine), which the
    // game's start-up warms: one handing over before the measured ones, reported on its own.
    const Handover cold = Flood(count, size);
    Handover worst;
    for (auto _ : state) {
        const Handover h = Flood(count, size);
        worst.longestStepMs = std::max(worst.longestStepMs, h.longestStepMs);
        worst.longestStepCpuMs = std::max(worst.longestStepCpuMs, h.longestStepCpuMs);
        worst.growthMiB = std::max(worst.growthMiB, h.growthMiB);
        worst.steps = h.steps;
    }
    state.counters["longest_step_ms"] = worst.longestStepMs;
    state.counters["longest_step_cpu_ms"] = worst.longestStepCpuMs;
    state.counters["steps"] = worst.steps;
    state.counters["growth_MiB"] = std::max(cold.growthMiB, worst.growthMiB);
    state.counters["cold_longest_step_ms"] = cold.longestStepMs;
    Console_SetStdoutOutput(true);
}

void BM_WebSocketFloodAtTheBound_128x1MiB(benchmark::State& state) { FloodAtTheBound(state, 128, size_t(1) << 20); }
void BM_WebSocketFloodAtTheBound_4096x100B(benchmark::State& state) { FloodAtTheBound(state, 4096, 100); }

}  // namespace

BENCHMARK(BM_WebSocketFloodAtTheBound_128x1MiB)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebSocketFloodAtTheBound_4096x100B)->Iterations(3)->Unit(benchmark::kMillisecond);
