#pragma once
// A TLS server of the tests on 127.0.0.1 for secure WebSocket connects: a self-signed certificate
// for 127.0.0.1 made at start (written to a file the client can be told to trust), and one scripted
// connection served on a thread.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace nettest {

class TlsListener {
public:
    explicit TlsListener(const std::filesystem::path& certificateFile);
    ~TlsListener();
    int Port() const { return port_; }
    // On a thread: accepts one connection (waiting up to kPeerWaitMs), does the TLS handshake, reads the
    // upgrade request, answers it, sends one text frame `greeting`, reads one client frame into
    // `received` (unmasked) and closes. A failed handshake ends it early (`handshakeFailed`).
    void Serve(const std::string& greeting);
    void Join();

    // Read only once `finished` is set (or after Join).
    std::string request, received;
    bool handshakeFailed = false;
    std::atomic<bool> finished{false};

private:
    void* context_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace nettest
