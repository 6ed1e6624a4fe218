/*
 * Catches fatal signals and leaves a readable trace before the process ends. Crash_Install stores
 * the settings in the shell's process state and registers the handler, which reads them when a
 * signal arrives. The handler prints the script call stack, writes the report file, records the
 * error and exits without returning to the faulting code. The same headless text goes to stdout
 * and into the file.
 */
#include "runner/shell/crash_handler.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

#include "runner/core/error_report.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/files/special_folders.h"
#include "runner/shell/shell_state.h"

namespace {

void OnFatalSignal(int signal, siginfo_t* info, void*) {
    // The process is lost: restore the default action so a second fault ends it at once.
    std::signal(signal, SIG_DFL);
    const std::string text = Crash_HeadlessText();
    std::fwrite(text.data(), 1, text.size(), stdout);
    const void* address = info ? info->si_addr : nullptr;
    Crash_WriteReport(signal, address);
    char report[96];
    // The code is the signal number in hex: SIGSEGV, 11 on Linux, prints as 0000000b.
    std::snprintf(report, sizeof report, "Exception happened code=%08x address=%p", unsigned(signal), address);
    Error_ShowAndRecord(report, false);
    std::fflush(stdout);
    // _exit runs no atexit handlers or static destructors, which could touch broken state. It does
    // not flush stdio either, hence the fflush just before.
    _exit(1);
}

}  // namespace

std::string Crash_ReportPath(const std::string& folder, const std::string& uuid) {
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder + uuid + ".dmp";
    return folder + "/" + uuid + ".dmp";
}

std::string Crash_NewUuid() {
    std::random_device device;
    char text[40];
    const uint32_t a = device(), b = device(), c = device(), d = device();
    // The masks set the version and variant bits of a random (version 4) UUID. With b = 0x12345678
    // the second and third groups are 1234 and 4678; with c = 0xFFFF1234 the next group is bfff
    // and the last begins with 1234.
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%04x%08x", a, b >> 16, (b & 0x0FFF) | 0x4000,
                  (c >> 16 & 0x3FFF) | 0x8000, c & 0xFFFF, d);
    return text;
}

std::string Crash_HeadlessText() {
    std::string text = "\nException detected during headless!\nVHL stack frame is!\n";
    for (const std::string& frame : Error_TraceTexts()) text += frame + "\n";
    ErrorCodeUnit unit;
    // The name is tested for null and empty, so the heading is not printed without a function
    // under it.
    if (ErrorContext_CodeUnit(&unit) && unit.name && *unit.name) text += std::string("Failing function is\n") + unit.name;
    return text;
}

std::string Crash_WriteReport(int signal, const void* address) {
    const std::string uuid = Crash_NewUuid();
    std::printf("CreateMiniDump called...\n");
    std::printf("minidump - %s\n", uuid.c_str());
    const ProcessState& process = Shell_State().process;
    const std::string folder = process.crashFolder.empty() ? Win32_GetSavePrePend() : process.crashFolder;
    const std::string path = Crash_ReportPath(folder, uuid);
    std::error_code error;
    // The error_code form does not throw. Its result is ignored because a folder that could not be
    // made shows up as a failed fopen.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::printf("CreateFile %s failed. Error: %u \n", path.c_str(), unsigned(errno));
        return {};
    }
    std::fprintf(file, "signal %d at address %p\n%s\n", signal, address, Crash_HeadlessText().c_str());
    if (process.fullCrashReport) std::fprintf(file, "last error: %s\n", Error_LastText());
    // fclose writes out what is still buffered, so a full disk may only show here. The returned
    // path is then empty even though a partial file can remain.
    const bool written = std::fclose(file) == 0;
    if (written)
        std::printf("Minidump created.\n");
    else
        std::printf("MiniDumpWriteDump failed. Error: %u \n", unsigned(errno));
    std::printf("Minidump filepath is %s.\n", path.c_str());
    return written ? path : std::string();
}

// May be called again: the new settings replace the old ones and the handler uses the latest.
void Crash_Install(bool fullReport, const std::string& reportFolder) {
    ProcessState& process = Shell_State().process;
    process.fullCrashReport = fullReport;
    process.crashFolder = reportFolder;
    // Allocated only once, because the kernel keeps the buffer's address after sigaltstack;
    // resizing it later could leave that address dangling.
    if (process.crashStack.empty()) {
        process.crashStack.resize(size_t(SIGSTKSZ) * 4);
        stack_t stack{};
        stack.ss_sp = process.crashStack.data();
        stack.ss_size = process.crashStack.size();
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action{};
    action.sa_sigaction = OnFatalSignal;
    // SA_ONSTACK lets the handler run after a stack overflow, when the normal stack has no room
    // left. SA_SIGINFO selects the three-argument handler, which receives the fault address.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}
