/*
 * Shared start, preferences and chat handling for the local back ends, plus a stop for an attached
 * debugger. Chat and preferences go to the session listener as events within the call, while
 * StartGame only sets a flag that the next Update acts on. With preferences in use the order is
 * preferences, StartGame, Update.
 */
#include "runner/rollback/backend.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runner/rollback/rollback_records.h"
#include "runner/rollback/session_listener.h"

BackendResult LocalBackend::Update() {
    // With neither manual start nor preferences, the first Update starts play; m_running keeps
    // later ones from repeating the event.
    if (!m_running && ((!m_manualStart && !m_usePlayerPrefs) || m_startRequested)) {
        SessionEvent event;
        event.type = eSessionEvent_GameRunning;
        m_listener->OnEvent(event);
        m_running = true;
    }
    return eBackend_Ok;
}

BackendResult LocalBackend::StartGame() {
    if (m_usePlayerPrefs && !m_prefsSet) return eBackend_Refused;
    m_startRequested = true;
    return eBackend_Ok;
}

BackendResult LocalBackend::SendChat(const char* text, int32_t recipient) {
    SessionEvent event;
    event.type = eSessionEvent_Chat;
    event.first = 0;
    event.second = recipient;
    // The text field is 128 bytes: at most 127 of the text and its zero byte.
    std::strncpy(reinterpret_cast<char*>(event.payload), text ? text : "", 127);
    event.payload[127] = 0;
    m_listener->OnEvent(event);
    return eBackend_Ok;
}

BackendResult LocalBackend::SendPrefs(const uint8_t* bytes, uint32_t size, int32_t player) {
    if (!m_usePlayerPrefs || m_running) return eBackend_Refused;
    if (size > PlayerPrefs::kCapacity) return eBackend_DataTooLong;
    SessionEvent event;
    event.type = eSessionEvent_PrefsSet;
    event.first = player;
    event.second = int32_t(size);
    // Size 0 copies nothing but still counts as set, so StartGame is accepted afterwards.
    if (size) std::memcpy(event.payload, bytes, size);
    m_listener->OnEvent(event);
    m_prefsSet = true;
    return eBackend_Ok;
}

void Rollback_RequestDebugBreak() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("TracerPid:", 0) != 0) continue;
        // The number starts after the 10 characters of "TracerPid:"; 0 means no tracer, where
        // SIGTRAP would by default end the process.
        if (std::atoi(line.c_str() + 10) != 0) std::raise(SIGTRAP);
        return;
    }
}
