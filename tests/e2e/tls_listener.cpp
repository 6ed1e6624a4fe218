/*
 * Everything a client needs exists once the constructor returns: the certificate is signed and
 * written out, and the socket is already listening on a port the kernel picked. Serve then gives
 * one connection to a thread, which carries it through handshake, upgrade and one frame each way.
 * The results are plain fields written without a lock, so the store to finished comes last; a wait
 * that times out returns without setting it, and then Join is the way to know the thread is done.
 */
#include "tests/e2e/tls_listener.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "runner/net/websocket/websocket_upgrade.h"
#include "tests/e2e/network_game.h"

namespace nettest {

namespace {
// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so ext still belongs to this function and is freed here.
void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Loops because one SSL_read may return less than was asked for. A result shorter than n means the
// peer closed or the read failed.
std::string ReadSome(SSL* ssl, size_t n) {
    std::string out;
    char b[4096];
    while (out.size() < n) {
        const int got = SSL_read(ssl, b, int(std::min(sizeof b, n - out.size())));
        if (got <= 0) break;
        out.append(b, size_t(got));
    }
    return out;
}
}  // namespace

TlsListener::TlsListener(const std::filesystem::path& certificateFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // X.509 versions count from zero: 2 means v3, the version that carries extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // A client that connects by address matches it against this entry, not against the common
    // name.
    AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // The signature covers the names, dates, key and extensions, so it must come after all of
    // them.
    X509_sign(cert, key, EVP_sha256());
    if (FILE* f = std::fopen(certificateFile.c_str(), "w")) {
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context, cert);
    SSL_CTX_use_PrivateKey(context, key);
    context_ = context;
    // The context holds its own references to the certificate and key, so these two can go.
    X509_free(cert);
    EVP_PKEY_free(key);

    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    // The bind asked for port 0, so the number the kernel chose has to be read back.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    listen(fd_, 4);
}

TlsListener::~TlsListener() {
    // The thread uses the socket and the context, so it must end before either is released.
    Join();
    close(fd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

void TlsListener::Serve(const std::string& greeting) {
    thread_ = std::thread([this, greeting] {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, kPeerWaitMs) <= 0) return;
        const int conn = accept(fd_, nullptr, nullptr);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(context_));
        SSL_set_fd(ssl, conn);
        if (SSL_accept(ssl) <= 0) {
            handshakeFailed = true;
        } else {
            while (request.find("\r\n\r\n") == std::string::npos) {
                // One byte at a time, so nothing after the blank line is swallowed: those bytes
                // would belong to the client's frame.
                const std::string more = ReadSome(ssl, 1);
                if (more.empty()) break;
                request += more;
            }
            // 19 is the length of the header name with its colon and space, so at lands on the
            // key's first character.
            const size_t at = request.find("Sec-WebSocket-Key: ") + 19;
            const std::string answer =
                "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
                WebSocket_AcceptKey(request.substr(at, request.find("\r\n", at) - at)) + "\r\n\r\n" + char(0x81) +
                char(greeting.size()) + greeting;
            // The frame's length is a single byte, so greeting must stay at 125 bytes or fewer.
            SSL_write(ssl, answer.data(), int(answer.size()));
            const std::string head = ReadSome(ssl, 2);
            if (head.size() == 2) {
                const std::string mask = ReadSome(ssl, 4);
                // The low seven bits are the length and the top bit marks masking: 0x85 means five
                // masked bytes. Longer length forms are not parsed, so the client's frame must
                // also fit in 125 bytes.
                received = ReadSome(ssl, size_t(head[1] & 0x7F));
                for (size_t i = 0; i < received.size() && mask.size() == 4; ++i) received[i] = char(received[i] ^ mask[i % 4]);
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        close(conn);
        finished = true;
    });
}

void TlsListener::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace nettest
