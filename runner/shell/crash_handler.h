#pragma once
// The crash handler of "-minidump", "-fullminidump" and "-headless": on a fatal signal it prints the
// headless report with the script call stack, writes a text crash report (this platform has no
// minidumps) and ends the process with exit code 1.
#include <string>

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an alternate stack.
void Crash_Install(bool fullReport, const std::string& reportFolder);

// The report file: "<folder><uuid>.dmp" when folder ends in "/" or "\", else "<folder>/<uuid>.dmp".
std::string Crash_ReportPath(const std::string& folder, const std::string& uuid);

// A random UUID in its usual text form (8-4-4-4-12 lower-case hex digits).
std::string Crash_NewUuid();

// What the handler prints before the report: the headless lines, the call stack and the failing
// function (when a code unit runs).
std::string Crash_HeadlessText();

// Writes the text crash report for signal `signal` at `address`; returns its path ("" on failure).
std::string Crash_WriteReport(int signal, const void* address);
