/*
 * Asks the C library and the kernel about the system and offers the answers both as plain
 * functions and as read-only game variables. The variable getters only wrap those functions, the
 * window's client size or a fixed -1. Nothing is kept here between calls, so OS_GetVersion runs
 * uname and parses its text again on every read.
 */
#include "runner/sys/os_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cstdlib>

#include "runner/core/builtin_variable_rows.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/memory_manager.h"
#include "runner/shell/window.h"

int OS_GetType() { return 0; }

char* OS_GetEnvironmentVariable(const char* name) {
    // getenv's pointer belongs to the environment and may change with it, so the caller gets a
    // copy.
    return MemoryManager::StrDup(name ? std::getenv(name) : nullptr);
}

int32_t OS_ParseVersion(const char* release) {
    if (!release) return 0;
    char* end = nullptr;
    const long major = std::strtol(release, &end, 10);
    // No digits, or a major above 0x7FFF, which would reach the sign bit once shifted, counts as
    // unreadable.
    if (end == release || major < 0 || major > 0x7FFF) return 0;
    long minor = 0;
    if (*end == '.') {
        const char* start = end + 1;
        minor = std::strtol(start, &end, 10);
        // A bad minor keeps the major: "5.x" gives 0x50000, and a minor of 70000 would spill into
        // the major's bits.
        if (end == start || minor < 0 || minor > 0xFFFF) minor = 0;
    }
    return int32_t((major << 16) | minor);
}

int32_t OS_GetVersion() {
    utsname name{};
    return uname(&name) == 0 ? OS_ParseVersion(name.release) : 0;
}

bool OS_IsNetworkConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool connected = false;
    for (const ifaddrs* i = list; i && !connected; i = i->ifa_next) {
        // ifa_addr may be null, so it is tested before the family is read below.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        connected = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return connected;
}

namespace {
bool GetType(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, OS_GetType()); }
bool GetMinusOne(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, -1); }
bool GetVersion(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, OS_GetVersion()); }
bool GetClientWidth(QBObjectBase*, int32_t, RValue* out) { return BuiltinVar_OutNumber(out, Window_ClientWidth()); }
bool GetClientHeight(QBObjectBase*, int32_t, RValue* out) {
    return BuiltinVar_OutNumber(out, Window_ClientHeight());
}
}  // namespace

void OS_RegisterBuiltinVariables() {
    BuiltinVar_Register("os_type", GetType, nullptr);
    BuiltinVar_Register("os_device", GetMinusOne, nullptr);
    BuiltinVar_Register("os_version", GetVersion, nullptr);
    BuiltinVar_Register("os_browser", GetMinusOne, nullptr);
    BuiltinVar_Register("browser_width", GetClientWidth, nullptr);
    BuiltinVar_Register("browser_height", GetClientHeight, nullptr);
}
