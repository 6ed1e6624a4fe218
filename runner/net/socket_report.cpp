/*
 * Turns errno values into console lines and raw bytes into a readable dump for the socket code.
 * Socket_ReportError looks a value up through Socket_ErrorText and prints only when a line comes
 * back, so an unnamed error passes silently. The dump is independent of both and builds each row
 * whole before printing it. Nothing here keeps state between calls.
 */
#include "runner/net/socket_report.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include "runner/core/base/console.h"

// The results are string literals, so the caller must not free them, and each brings its own line
// end. Zero has no case and gives null.
const char* Socket_ErrorText(int error) {
    switch (error) {
        case EINTR: return "Error (WSAEINTR): interrupted system call\n";
        case EBADF: return "Error (WSAEBADF): bad file number\n";
        case EACCES: return "Error (WSAEACCES): permission denied\n";
        case EFAULT: return "Error (WSAEFAULT): bad address\n";
        case EINVAL: return "Error (WSAEINVAL): invalid argument\n";
        case EMFILE: return "Error (WSAEMFILE): too many open files\n";
        case EWOULDBLOCK: return "Error (WSAEWOULDBLOCK): operation would block\n";
        case EINPROGRESS: return "Error (WSAEINPROGRESS): operation now in progress\n";
        case EALREADY: return "Error (WSAEALREADY): operation already in progress\n";
        case ENOTSOCK: return "Error (WSAENOTSOCK): socket operation on non-socket\n";
        case EDESTADDRREQ: return "Error (WSAEDESTADDRREQ): destination address required\n";
        case EPROTOTYPE: return "Error (WSAEPROTOTYPE): protocol wrong type for socket\n";
        case EPROTONOSUPPORT: return "Error (WSAEPROTONOSUPPORT): protocol not suppported\n";
        case EOPNOTSUPP: return "Error (WSAEOPNOTSUPP): operation not supported on socket\n";
        case ETIMEDOUT: return "Error (WSAETIMEDOUT): Connection timed out.\n";
        case ECONNREFUSED: return "Error (WSAECONNREFUSED): Connection refused.\n";
        case EMSGSIZE: return "Error (WSAEMSGSIZE): message too long\n";
        case ENOPROTOOPT: return "Error (WSAENOPROTOOPT): bad protocol option\n";
        default: return nullptr;
    }
}

void Socket_ReportError(int error) {
    if (const char* text = Socket_ErrorText(error)) Console_Printf("%s", text);
}

void Console_HexDump(const uint8_t* bytes, int n) {
    for (int offset = 0; offset < n; offset += 16) {
        // The last row takes what is left: with n = 20 the rows start at 0 and 16 and hold 16 and
        // 4 bytes. A short row is not padded, so its character column starts further left.
        const int count = n - offset < 16 ? n - offset : 16;
        char part[16];
        std::string line;
        std::snprintf(part, sizeof part, "%08x", unsigned(offset));
        line = std::string(part) + " :: ";
        for (int i = 0; i < count; ++i) {
            std::snprintf(part, sizeof part, " %02x", unsigned(bytes[offset + i]));
            line += part;
        }
        line += '\t';
        for (int i = 0; i < count; ++i) {
            // isalnum is defined only for unsigned char values and EOF, so the byte stays unsigned
            // for the test.
            const unsigned char c = bytes[offset + i];
            line += ' ';
            line += std::isalnum(c) ? char(c) : '.';
        }
        line += '\n';
        Console_Printf("%s", line.c_str());
    }
}
