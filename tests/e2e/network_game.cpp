/*
 * Runs a one-object game inside the test's process and lets a test drive it step by step over
 * loopback sockets. SetUp writes the game file and installs the loopback seam, Play starts the
 * runner, and the object's Step handler then calls the test's script on the game's own thread.
 * Networking events are copied into g_seen, where a later step of the script can examine them. The
 * script reaches built-ins through Net and plays the remote side with Peer, whose waits hold up
 * the game while they last. The script, step count and event list are globals shared with the
 * handlers, so one game runs at a time and SetUp resets them.
 */
#include "tests/e2e/network_game.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/gpu/gpu_device.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/engine_exception.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_string.h"
#include "runner/net/login_handshake.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/process_state.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/gamedata_writer.h"

namespace fs = std::filesystem;

namespace nettest {

using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

int g_step = 0;
std::vector<Seen> g_seen;

namespace {
std::function<void(QBObjectBase* self, int step)> g_script;
e2etest::HangGuard g_hang{std::chrono::seconds(kSecondsLimit)};

// Gives -999 for kinds that are not numeric, the value Outcome::number starts with, so a text
// result and a raised error look alike by number alone.
double Number(const RValue& v) {
    const uint32_t kind = RValue_Kind(&v);
    return kind == KIND_NUMBER || kind == KIND_BOOL || kind == KIND_INT32 || kind == KIND_INT64 ? RValue_ToReal(&v) : -999;
}

void vhl_Object_client_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    // Counted before the script runs, so the script's first call sees step 1 and an event is
    // stamped with the last step that began.
    ++g_step;
    if (g_script) g_script(self, g_step);
    g_hang.Check(self);
}

void vhl_Object_client_Other_68(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    RValue load{};
    BuiltinVar_Get(nullptr, BuiltinVar_FindByName("async_load"), 0, &load);
    Seen s;
    s.step = g_step;
    for (const char* key : {"type", "id", "socket", "size", "ip", "port", "other_port", "succeeded", "buffer", "server",
                            "message_type"}) {
        // A key whose value is not a number, string or reference goes into neither map, and
        // Seen::Num then answers -999 for it.
        RValue v = Call(self, "ds_map_find_value", {load, Text(key)});
        if (RValue_Kind(&v) == KIND_NUMBER) s.numbers[key] = v.real;
        // Copied by length, so zero bytes inside the text survive, and before the release below.
        if (RValue_Kind(&v) == KIND_STRING) s.texts[key] = std::string(v.str->text, RValueString_Length(v.str));
        // The low 32 bits of the reference are the index that Buffer_Lookup takes.
        if (RValue_Kind(&v) == KIND_REF) s.buffer = int(uint32_t(v.i64));
        RValue_Release(&v);
    }
    // The contents are copied during the event, so a later step can check them whatever has become
    // of the buffer.
    if (const IBuffer* b = Buffer_Lookup(s.buffer)) s.bytes.assign(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_UsedSize));
    g_seen.push_back(s);
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_client_Step_0), VHL_FN(vhl_Object_client_Other_68)};

fs::path WriteGame(const fs::path& path) {
    GameDataWriter w;
    const GeneralRecord header = e2etest::WriteHeader(w, "network_game", 320, 240, {0});
    ObjectRecord client;
    client.name = "client";
    // The last number of each entry matches the handler's position in kFunctions: 0 for Step, 1
    // for the networking event. Reordering one list means changing the other.
    client.events = {{3, 0, 0}, {7, 68, 1}};
    e2etest::WriteOneObjectRoom(w, client, header.version);
    w.WriteFile(path);
    return path;
}

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
}

// Small writes go out at once: with Nagle's rule a second small send waits for the peer's delayed
// acknowledgement of the first, and would arrive a frame late.
void NoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Every bind of the game's sockets on the loopback address.
const NetworkSeam& LoopbackSeam() {
    // Static because SetUp installs its address, which has to stay valid after that call returns.
    static NetworkSeam seam = [] {
        NetworkSeam s = NetworkSeam_System();
        s.loopbackBinds = true;
        return s;
    }();
    return seam;
}
}  // namespace

Outcome Net(QBObjectBase* self, const char* name, std::initializer_list<RValue> args) {
    Outcome o;
    try {
        RValue r = Call(self, name, args);
        o.number = Number(r);
        if (RValue_Kind(&r) == KIND_STRING) o.text = RValueString_Text(r.str);
        RValue_Release(&r);
    } catch (const QBVHLException& e) {
        QBObjectBase* object = RValue_Kind(&e.Value()) == KIND_OBJECT ? e.Value().obj : nullptr;
        const RValue* message = object ? object->FindMember("message") : nullptr;
        // A thrown value without a string message still gives "?", so the error is not mistaken
        // for success.
        o.error = message && RValue_Kind(message) == KIND_STRING ? RValueString_Text(message->str) : "?";
    }
    return o;
}

RValue BufferOf(const std::string& bytes, int* index) {
    // The 4 extra bytes keep the requested size above zero when bytes is empty.
    const int id = Buffer_Create(int(bytes.size()) + 4, eBuffer_Grow, 1);
    Buffer_Lookup(id)->WriteBytes(bytes.data(), 1, int(bytes.size()));
    if (index) *index = id;
    RValue v{};
    BuiltinVar_OutRef(&v, 0x8000001, id);
    return v;
}

// The third word counts the payload only: "abc" gives 15 bytes, 12 of header with 3 in the last
// word, then the text. In the two login messages below that word is the size of the whole message.
std::string Framed(const std::string& payload, uint32_t magic) {
    Bytes b(12);
    Packet_WriteU32(b.data(), magic);
    Packet_WriteU32(b.data() + 4, kPacketHeaderSize);
    Packet_WriteU32(b.data() + 8, uint32_t(payload.size()));
    return std::string(b.begin(), b.end()) + payload;
}

std::string Acknowledgement() {
    Bytes ack(12);
    Packet_WriteU32(ack.data(), kLoginAckWord1);
    Packet_WriteU32(ack.data() + 4, kLoginAckWord2);
    Packet_WriteU32(ack.data() + 8, 12);
    return std::string(ack.begin(), ack.end());
}

// Zero stands for the correct word, so a test passes a nonzero value to spoil just one of them.
// Bytes after the three words stay zero.
std::string LoginAnswer(uint32_t word1, uint32_t word2) {
    Bytes answer(kLoginAnswerSize);
    Packet_WriteU32(answer.data(), word1 ? word1 : kLoginAnswerWord1);
    Packet_WriteU32(answer.data() + 4, word2 ? word2 : kLoginAnswerWord2);
    Packet_WriteU32(answer.data() + 8, uint32_t(kLoginAnswerSize));
    return std::string(answer.begin(), answer.end());
}

Peer::Peer(int type) : fd_(socket(AF_INET, type, 0)) {
    sockaddr_in a = Loopback(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    // Binding to port 0 makes the system choose, so the real number is known only after
    // getsockname.
    port_ = ntohs(a.sin_port);
    if (type == SOCK_STREAM) listen(fd_, 4);
}

Peer Peer::Connected(int port) {
    Peer p;
    p.conn_ = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in to = Loopback(port);
    // The system completes the connection from the listener's queue, so this can return before the
    // game has accepted it.
    connect(p.conn_, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    NoDelay(p.conn_);
    return p;
}

Peer::Peer(Peer&& o) noexcept : fd_(o.fd_), conn_(o.conn_), port_(o.port_), lastSender_(o.lastSender_) {
    // The source gives up both descriptors, so its destructor cannot close what the new object now
    // owns.
    o.fd_ = o.conn_ = -1;
}

Peer::~Peer() {
    if (conn_ >= 0) close(conn_);
    if (fd_ >= 0) close(fd_);
}

bool Peer::Accept() {
    pollfd p{fd_, POLLIN, 0};
    // Polling first turns a connection that never comes into false; accept alone would block
    // forever.
    if (poll(&p, 1, kPeerWaitMs) <= 0) return false;
    conn_ = accept(fd_, nullptr, nullptr);
    if (conn_ >= 0) NoDelay(conn_);
    return conn_ >= 0;
}

// MSG_NOSIGNAL makes a send to a closed connection fail with an error instead of raising SIGPIPE,
// which would end the test process.
void Peer::Send(const std::string& bytes) { send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

std::string Peer::Receive(size_t n, int ms) {
    std::string out;
    while (out.size() < n) {
        pollfd p{conn_, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0) break;
        char b[4096];
        // Asks only for what is still lacking, so later bytes stay queued: with n = 12 and 5
        // received, it takes at most 7. The time limit starts anew for each piece.
        const ssize_t got = recv(conn_, b, std::min(sizeof b, n - out.size()), 0);
        if (got <= 0) break;
        out.append(b, size_t(got));
    }
    return out;
}

std::string Peer::ReceiveAll() {
    std::string out;
    for (int wait = kSameThreadMs;; wait = 100) {
        pollfd p{conn_, POLLIN, 0};
        if (poll(&p, 1, wait) <= 0) break;
        char b[4096];
        const ssize_t got = recv(conn_, b, sizeof b, 0);
        if (got <= 0) break;
        out.append(b, size_t(got));
    }
    return out;
}

size_t Peer::Waiting() const {
    pollfd p{conn_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) return 0;
    char b[256];
    // Peeks, so the bytes remain for the next Receive. The count stops at 256, and a closed
    // connection also gives 0.
    return size_t(std::max<ssize_t>(0, recv(conn_, b, sizeof b, MSG_PEEK | MSG_DONTWAIT)));
}

bool Peer::Closed() {
    for (;;) {
        pollfd p{conn_, POLLIN, 0};
        if (poll(&p, 1, kSameThreadMs) <= 0) return false;
        char b[256];
        // Unread data is thrown away on the way to the end, so a test reads what it needs first. A
        // reset connection counts as closed too.
        const ssize_t got = recv(conn_, b, sizeof b, 0);
        if (got <= 0) return true;
    }
}

void Peer::CloseConnection() {
    close(conn_);
    // Keeps the destructor from closing the number again after the system may have reused it.
    conn_ = -1;
}

void Peer::SendTo(int port, const std::string& bytes) {
    const sockaddr_in to = Loopback(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

std::string Peer::ReceiveDatagram(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return "";
    // Larger than any UDP payload, so no datagram is cut short. An empty datagram and a timeout
    // both return "", but a timeout leaves lastSender_ unchanged.
    char b[70000];
    sockaddr_in from{};
    socklen_t n = sizeof from;
    const ssize_t got = recvfrom(fd_, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &n);
    lastSender_ = ntohs(from.sin_port);
    return got > 0 ? std::string(b, size_t(got)) : "";
}

int LocalPort(int socketId) {
    // The IPv6 form has room for an IPv4 address as well, and the port sits at the same offset in
    // both. The id must name an existing socket or listener.
    sockaddr_in6 a{};
    socklen_t n = sizeof a;
    getsockname(SocketTable_SocketOrListener(socketId)->handle, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin6_port);
}

std::string Hex(const std::string& s) {
    std::string out;
    char b[4];
    // Unsigned, so 0xFF prints as "FF " and not as a sign-extended value. "A" followed by a
    // newline gives "41 0A ".
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

void NetworkGame::SetUp() {
    Gpu_SetHardwareDisabled(true);
    NetworkSeam_Install(&LoopbackSeam());
    g_script = nullptr;
    g_step = 0;
    g_seen.clear();
    game = WriteGame(vhtest::ScratchDir("network_game") / "game.win");
}

void NetworkGame::TearDown() {
    // Dropped here because the script may hold references to locals of the test body, which has
    // ended.
    g_script = nullptr;
    // The settings are global to the process, so a test's changes would otherwise carry over into
    // the next one.
    Network_Settings() = NetworkSettings{};
    NetworkSeam_Install(nullptr);
    vhtest::ForgetInProcessRun();
    Gpu_SetHardwareDisabled(false);
}

// Blocks until the game ends and returns the runner's exit code. The extra arguments follow the
// game's path on the command line.
int NetworkGame::Play(std::function<void(QBObjectBase*, int)> script, std::vector<std::string> extra) {
    g_script = std::move(script);
    g_hang.Start();
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    std::vector<std::string> arguments = {"kavrasto", "-game", game.string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    RunnerEntryOptions options;
    options.installCrashHandler = false;
    return Runner_Main(arguments, options);
}

void NetworkGame::End(QBObjectBase* self) { Call(self, "game_end", {Real(0)}); }

}  // namespace nettest
