/*
 * Cuts a directory out of the game file path once, logs it and keeps it in a process-wide record
 * that is empty until then.
 */
#include "runner/core/builtin_variable_working_dir.h"

#include "runner/core/base/console.h"

namespace {
struct WorkingDir {
    std::string path;
    bool done = false;
};
WorkingDir& W() {
    static WorkingDir* w = new WorkingDir();  // read until process exit
    return *w;
}
const char kHashes[] = "#########################################################################";  // 73
}  // namespace

void BuiltinVar_InitWorkingDirectory(const char* gameFilePath) {
    WorkingDir& w = W();
    if (w.done) return;
    // Set before the path is looked at, so a null or separator-less path also uses up the one
    // call.
    w.done = true;
    std::string path = gameFilePath ? gameFilePath : "";
    // A "/" wins even when a "\" follows it: "a/b\c" gives "a/", while "b\c" gives "b\".
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) cut = path.find_last_of('\\');
    w.path = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    Console_Printf("%s\n", kHashes);
    Console_Printf("####!!!!$$$$$$ pwd - %s\n", w.path.c_str());
    Console_Printf("%s\n", kHashes);
}

const std::string& BuiltinVar_WorkingDirectory() { return W().path; }

void BuiltinVar_ResetWorkingDirectory() {
    W().path.clear();
    W().done = false;
}
