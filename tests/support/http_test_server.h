#pragma once
// A small HTTP/1.1 server for the tests, on 127.0.0.1 with a port of the system's choosing: every
// connection is answered on a thread of its own by the test's handler and then closed. The server
// records every request it read.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vhtest {

struct HttpTestRequest {
    std::string method;
    std::string target;                         // path and query as sent
    std::map<std::string, std::string> headers;  // names as sent
    std::string body;
};

// Writes the answer of one connection.
class HttpTestReply {
public:
    explicit HttpTestReply(int socket) : m_socket(socket) {}
    // A whole answer with Content-Length (unless withLength is false) and the extra header lines.
    void Send(int status, const std::string& body, const std::vector<std::string>& headers = {},
              bool withLength = true);
    // Status line and headers now, then the body in pieces of pieceSize bytes, pauseMs apart.
    void Trickle(const std::string& body, size_t pieceSize, int pauseMs, bool withLength);
    // Raw bytes, for answers no helper writes.
    bool Write(const std::string& bytes);

private:
    int m_socket;
};

class HttpTestServer {
public:
    using Handler = std::function<void(const HttpTestRequest&, HttpTestReply&)>;
    explicit HttpTestServer(Handler handler);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path) const;
    std::vector<HttpTestRequest> Requests();
    // Waits up to timeoutMs for count requests to have been read; false on time-out.
    bool WaitForRequests(size_t count, int timeoutMs);
    // A port on 127.0.0.1 that nothing listens on.
    static int ClosedPort();

private:
    void AcceptLoop();
    void Serve(int socket);

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    bool m_stopping = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<HttpTestRequest> m_requests;
    std::vector<int> m_open;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

}  // namespace vhtest
