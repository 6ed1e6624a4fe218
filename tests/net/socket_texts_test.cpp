// The layer's fixed texts and words: system errors in the layer's wording, the debug hex dump,
// address texts and the login handshake's words, which a server must use as well.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runner/net/login_handshake.h"
#include "runner/net/network_seam.h"
#include "runner/net/socket_address.h"
#include "runner/net/socket_report.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

// The texts use the Winsock names for POSIX errno values, and each ends with its own newline.
TEST(SocketTexts, ErrorsInTheLayersWording) {
    EXPECT_STREQ(Socket_ErrorText(EINTR), "Error (WSAEINTR): interrupted system call\n");
    EXPECT_STREQ(Socket_ErrorText(ECONNREFUSED), "Error (WSAECONNREFUSED): Connection refused.\n");
    EXPECT_STREQ(Socket_ErrorText(ETIMEDOUT), "Error (WSAETIMEDOUT): Connection timed out.\n");
    EXPECT_STREQ(Socket_ErrorText(EMSGSIZE), "Error (WSAEMSGSIZE): message too long\n");
    EXPECT_STREQ(Socket_ErrorText(ENOPROTOOPT), "Error (WSAENOPROTOOPT): bad protocol option\n");
    // An errno without a text gives null, not a general message, so a caller has to check before
    // printing. Socket_ReportError below prints nothing at all for the same errno.
    EXPECT_EQ(Socket_ErrorText(ENOSPC), nullptr);
    vhtest::ConsoleCapture console;
    Socket_ReportError(ENOSPC);
    EXPECT_EQ(console.Text(), "");
}

TEST(SocketTexts, HexDumpLinesOfSixteen) {
    vhtest::ConsoleCapture console;
    // These 24 bytes make one full line of sixteen and a rest of eight, so the second offset is
    // 00000010, which is 16 in hex. In the character column the comma, the spaces and the
    // exclamation mark come out as dots, and the short last line is not padded.
    const std::string text = "hello, world! 0123456789";
    Console_HexDump(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
    EXPECT_EQ(console.Text(),
              "00000000 ::  68 65 6c 6c 6f 2c 20 77 6f 72 6c 64 21 20 30 31\t h e l l o . . w o r l d . . 0 1\n"
              "00000010 ::  32 33 34 35 36 37 38 39\t 2 3 4 5 6 7 8 9\n");
}

TEST(SocketTexts, AddressTexts) {
    struct Case {
        const char* address;
        uint32_t scope;
        const char* text;
    };
    // An IPv4-mapped address loses its ::ffff: prefix. The scope is written only for link-local
    // addresses, fe80::/10: febf::2 lies at the upper end of that range and keeps %5, while
    // 2001:db8::7 lies outside it and drops its scope of 4.
    const Case cases[] = {
        {"::ffff:127.0.0.1", 0, "127.0.0.1"},
        {"::1", 0, "::1"},
        {"fe80::1", 3, "fe80::1%3"},
        {"febf::2", 5, "febf::2%5"},
        {"2001:db8::7", 4, "2001:db8::7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_scope_id = c.scope;
        ASSERT_EQ(inet_pton(AF_INET6, c.address, &a.sin6_addr), 1);
        std::string text;
        EXPECT_TRUE(SocketAddress_ToText(a, &text));
        EXPECT_EQ(text, c.text);
    }
    sockaddr_storage other{};
    other.ss_family = AF_UNIX;
    // Starts non-empty so that the check below shows the refused family clears the text.
    std::string text = "x";
    EXPECT_FALSE(SocketAddress_ToText(other, &text));
    EXPECT_EQ(text, "");
}

// The resolver's last IPv4 answer wins over any IPv6 one; "localhost" never reaches the resolver.
TEST(SocketTexts, ResolvingPrefersTheLastIPv4Answer) {
    // Static, so the lambda can reach it without a capture. It outlives one run of the test, hence
    // the clear.
    static std::vector<std::string> asked;
    asked.clear();
    const NetworkSeam seam{[](const char* host, std::vector<sockaddr_storage>* out) {
                               asked.push_back(host);
                               if (std::string(host) != "dual.test") return EAI_NONAME;
                               const auto add = [&](int family, const char* text) {
                                   sockaddr_storage s{};
                                   s.ss_family = sa_family_t(family);
                                   // The address lies at a different offset in each of the two
                                   // structures, so the family picks where inet_pton writes.
                                   void* where = family == AF_INET ? static_cast<void*>(&reinterpret_cast<sockaddr_in&>(s).sin_addr)
                                                                   : static_cast<void*>(&reinterpret_cast<sockaddr_in6&>(s).sin6_addr);
                                   inet_pton(family, text, where);
                                   out->push_back(s);
                               };
                               // IPv6 answers stand first and last with two IPv4 ones between, so
                               // taking the first answer, the last answer or the first IPv4 answer
                               // would each give another text than 192.0.2.2.
                               add(AF_INET6, "2001:db8::1");
                               add(AF_INET, "192.0.2.1");
                               add(AF_INET, "192.0.2.2");
                               add(AF_INET6, "2001:db8::2");
                               return 0;
                           },
                           NetworkSeam_System().sendDatagram, NetworkSeam_System().linkLocalInterfaces};
    NetworkSeam_Install(&seam);
    EXPECT_EQ(Socket_ResolveToText("dual.test").value_or("<none>"), "192.0.2.2");
    EXPECT_FALSE(Socket_ResolveToText("refused.test").has_value());
    EXPECT_EQ(Socket_LastResolveError(), EAI_NONAME);
    // The resolver above refuses every name but dual.test, so this gives no address; the list of
    // asked names below shows what it was given.
    EXPECT_EQ(Socket_ResolveToText("localhost").value_or("<none>"), "<none>");  // asked as 127.0.0.1
    // The seam is a local installed by address, so it is taken out before the test returns.
    NetworkSeam_Install(nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"dual.test", "refused.test", "127.0.0.1"}));
}

// Both ends of the handshake compare all four words: changing one breaks every peer built before.
TEST(SocketTexts, LoginWordsArePinned) {
    EXPECT_EQ(kLoginAnswerWord1, 0x1EAF5EEDu);
    EXPECT_EQ(kLoginAnswerWord2, 0xF00DCAFEu);
    EXPECT_EQ(kLoginAckWord1, 0x5EA1AB1Eu);
    EXPECT_EQ(kLoginAckWord2, 0xACCE55EDu);
    // The size counts the closing zero: 17 characters and the zero make 18. Both strings are built
    // with a length, as otherwise they would end before the zero and it would go unchecked.
    EXPECT_EQ(std::string(kLoginGreeting, kLoginGreetingSize), std::string("VH:Tarnix-Connect\0", 18));
}

}  // namespace
}  // namespace VH_UNITY_ID
