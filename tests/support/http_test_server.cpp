/*
 * Serves HTTP on a loopback port inside the test process, one thread and one request to a
 * connection. AcceptLoop hands each accepted socket to Serve, which parses the request, records
 * it, wakes WaitForRequests and lets the handler answer through HttpTestReply. m_lock guards the
 * open sockets, the threads, the recorded requests and the stopping flag, and Serve lets go of it
 * while the handler runs, so a slow reply holds up no other connection. The destructor shuts the
 * sockets down first, since its joins would otherwise wait on blocked calls.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace vhtest {

namespace {

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// A negative length leaves Content-Length out; the client then finds the end of the body by the
// connection closing.
std::string Head(int status, const std::vector<std::string>& headers, long length) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    for (const std::string& h : headers) head += h + "\r\n";
    if (length >= 0) head += "Content-Length: " + std::to_string(length) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

// Reads one request; false when the connection ended before a whole one arrived.
bool ReadRequest(int socket, HttpTestRequest* out) {
    std::string bytes;
    char chunk[4096];
    size_t end = std::string::npos;
    // The search covers all bytes so far, so a blank line split between two reads is still found.
    while ((end = bytes.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        bytes.append(chunk, size_t(n));
    }
    const std::string head = bytes.substr(0, end);
    // The last read may already have brought part of the body along.
    std::string rest = bytes.substr(end + 4);
    size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const size_t a = requestLine.find(' ');
    const size_t b = requestLine.find(' ', a + 1);
    out->method = requestLine.substr(0, a);
    // For "GET /a?b HTTP/1.1" a is 3 and b is 8, so the target is the 4 characters from position
    // 4.
    out->target = requestLine.substr(a + 1, b - a - 1);
    size_t length = 0;
    while (lineEnd != std::string::npos) {
        const size_t start = lineEnd + 2;
        // The head was cut before its final line end, so the last header gives npos here and ends
        // the loop after it is stored.
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        const std::string name = line.substr(0, colon);
        out->headers[name] = value;
        if (strcasecmp(name.c_str(), "Content-Length") == 0) length = std::strtoul(value.c_str(), nullptr, 10);
    }
    while (rest.size() < length) {
        const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        rest.append(chunk, size_t(n));
    }
    out->body = rest.substr(0, length);
    return true;
}

}  // namespace

bool HttpTestReply::Write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, and MSG_NOSIGNAL turns a client that hung up into
        // an error return where SIGPIPE would end the test process.
        const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

void HttpTestReply::Send(int status, const std::string& body, const std::vector<std::string>& headers,
                         bool withLength) {
    Write(Head(status, headers, withLength ? long(body.size()) : -1) + body);
}

void HttpTestReply::Trickle(const std::string& body, size_t pieceSize, int pauseMs, bool withLength) {
    if (!Write(Head(200, {"Content-Type: application/octet-stream"}, withLength ? long(body.size()) : -1))) return;
    // Ten bytes in pieces of 4 go out as 4, 4 and 2, with a pause before each; pieceSize must be
    // above 0 for the loop to advance.
    for (size_t at = 0; at < body.size(); at += pieceSize) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        if (!Write(body.substr(at, pieceSize))) return;
    }
}

HttpTestServer::HttpTestServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 64) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        std::abort();
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    {
        std::lock_guard hold(m_lock);
        m_stopping = true;
        // Wakes connection threads blocked in recv or send. A socket accepted after this block
        // meets m_stopping in AcceptLoop and is closed there.
        for (int s : m_open) ::shutdown(s, SHUT_RDWR);
    }
    ::shutdown(m_listen, SHUT_RDWR);
    m_acceptor.join();
    ::close(m_listen);
    std::vector<std::thread> connections;
    {
        std::lock_guard hold(m_lock);
        // The acceptor has ended, so no thread is added any more. The joins happen outside the
        // lock because Serve needs it to finish.
        connections.swap(m_connections);
    }
    for (std::thread& t : connections) t.join();
}

std::string HttpTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<HttpTestRequest> HttpTestServer::Requests() {
    std::lock_guard hold(m_lock);
    return m_requests;
}

bool HttpTestServer::WaitForRequests(size_t count, int timeoutMs) {
    std::unique_lock hold(m_lock);
    // Requests recorded before the call count too; false means the time ran out first.
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

int HttpTestServer::ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(s);  // bound but never listening: connections are refused
    return ntohs(address.sin_port);
}

void HttpTestServer::AcceptLoop() {
    for (;;) {
        const int s = ::accept(m_listen, nullptr, nullptr);
        if (s < 0) return;
        // Checking the flag and listing the socket under one lock means the destructor either
        // finds the socket in m_open or has already set m_stopping.
        std::lock_guard hold(m_lock);
        if (m_stopping) {
            ::close(s);
            return;
        }
        m_open.push_back(s);
        m_connections.emplace_back([this, s] { Serve(s); });
    }
}

void HttpTestServer::Serve(int socket) {
    HttpTestRequest request;
    if (ReadRequest(socket, &request)) {
        {
            std::lock_guard hold(m_lock);
            m_requests.push_back(request);
        }
        // Comes before the handler, so a test can wait for a request whose reply is still held
        // back.
        m_changed.notify_all();
        HttpTestReply reply(socket);
        m_handler(request, reply);
    }
    std::lock_guard hold(m_lock);
    // Taken off the list before the close and under the lock, so the destructor cannot shut down a
    // descriptor number that has been reused.
    m_open.erase(std::find(m_open.begin(), m_open.end(), socket));
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

}  // namespace vhtest
