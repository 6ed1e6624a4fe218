/*
 * Replaces the running game with a second process of the same executable. Runner_GameChange
 * prepares the shared block, starts the child, tells it its process id, releases audio and
 * graphics, and then polls the hand-over counter until the child has taken over or ended. The
 * counter is read before the spawn, so a change made by the child cannot be mistaken for the
 * starting value. Up to the spawn every failure returns to the game; after it, control leads to
 * the block's exit call.
 */
#include "runner/shell/game_change.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "runner/audio/audio_interface.h"
#include "runner/gfx/d3d_display.h"
#include "runner/core/base/console.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/core/files/special_folders.h"
#include "runner/shell/window_handover.h"
#include "runner/shell/shell_state.h"

extern char** environ;

namespace {

void DefaultShutdown() {
    Audio_Shutdown();
    GR_D3D_Finalise();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string CurrentFolder() {
    std::string buffer(4096, '\0');
    if (!::getcwd(buffer.data(), buffer.size())) return std::string();
    // getcwd ends the path with a null inside the 4096-byte buffer. Without this cut the padding
    // nulls would stay in the string, and C functions would not see anything appended after them.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

// posix_spawn reports a failed exec or change of folder in the child as its result.
int Spawn(const std::string& folder, const std::vector<std::string>& arguments, pid_t* child) {
    std::vector<char*> argv;
    // The pointers refer to the caller's strings, which must stay alive and unchanged through the
    // spawn. The list must not be empty, as argv[0] also serves as the program's path.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    int error = ::posix_spawn_file_actions_init(&actions);
    if (error != 0) return error;
    // The folder changes in the child alone, so this process keeps its own and the game can go on
    // when the spawn fails.
    error = ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (error == 0) error = ::posix_spawn(child, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

}  // namespace

std::vector<std::string> GameChange_SplitArguments(const char* parameters) {
    std::vector<std::string> out;
    if (!parameters) return out;
    const char* p = parameters;
    while (*p) {
        while (IsSpace(*p)) ++p;
        if (!*p) break;
        std::string argument;
        bool quoted = false;
        // Quotes switch grouping on and off even inside a word: a"b c"d becomes the one argument
        // ab cd. A quote that is never closed groups everything up to the end of the text.
        for (; *p && (quoted || !IsSpace(*p)); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                argument += *p;
        }
        out.push_back(std::move(argument));
    }
    return out;
}

std::string GameChange_WorkingFolder(const std::string& current, const char* workingDirectory) {
    std::string folder = current;
    const std::string add = workingDirectory ? workingDirectory : "";
    if (add.empty()) return folder;
    // Adds a slash only when neither side has one: /games and two give /games/two. An absolute
    // directory is appended as well and does not replace the current folder, so /games and /two
    // also give /games/two.
    if (!folder.empty() && folder.back() != '/' && add.front() != '/') folder += '/';
    return folder + add;
}

int GameChange_WaitForHandOver(int childProcess, int remembered) {
    for (;;) {
        if (SharedRunnerBlock_HandOverCount() != remembered) return 0;
        int status = 0;
        // WNOHANG keeps the poll from blocking, and a child that has ended is reaped here. ECHILD
        // means there is no such child left to wait for, which counts as ended too; other errors
        // just lead to another round.
        const pid_t r = ::waitpid(childProcess, &status, WNOHANG);
        const bool gone = r == childProcess || (r < 0 && errno == ECHILD);
        if (gone) {
            // It may have shown its frame just before it ended.
            if (SharedRunnerBlock_HandOverCount() != remembered) return 0;
            // Only a normal exit with a non-zero code is passed on, for example 3 as 3. An exit
            // with 0, a death by signal or an unknown status becomes 1, so ending without a
            // hand-over never looks like success.
            const int code = (r == childProcess && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                                 ? WEXITSTATUS(status)
                                 : 1;
            Console_Printf("game_change(): the new runner ended before showing a frame, exiting with %d\n", code);
            return code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

GameChangeShutdown GameChange_SetShutdown(GameChangeShutdown shutdown) {
    GameChangeShutdown& installed = Shell_State().hooks.gameChangeShutdown;
    // The caller gets the function that was in effect, never null, so passing the result back in
    // restores the earlier behaviour.
    const GameChangeShutdown previous = installed ? installed : DefaultShutdown;
    installed = shutdown;
    return previous;
}

void Runner_GameChange(const char* workingDirectory, const char* launchParameters) {
    const std::string folder = GameChange_WorkingFolder(CurrentFolder(), workingDirectory);
    Console_Printf("Setting workingdir to %s\n", folder.c_str());
    if (!SharedRunnerBlock_IsMapped()) {
        Console_PrintfDebug("game_change(): no SharedRunnerBlock to hand over, the game goes on\n");
        return;
    }
    Window_SaveToRunnerBlock();
    SharedRunnerBlock_PublishHandle();
    const int32_t remembered = SharedRunnerBlock_HandOverCount();
    // The new runner waits for its own process id here before it reads the block.
    SharedRunnerBlock_SetNextRunner(0);

    std::vector<std::string> arguments{Runner_GetExePath()};
    for (std::string& a : GameChange_SplitArguments(launchParameters)) arguments.push_back(std::move(a));
    pid_t child = -1;
    const int error = Spawn(folder, arguments, &child);
    if (error != 0) {
        Console_Printf("CreateProcess() failed with error code: 0x%x\n", static_cast<unsigned>(error));
        // Takes back the handle published above, since no new runner will come for it.
        SharedRunnerBlock_ClearHandle();
        return;
    }
    SharedRunnerBlock* block = Runner_SharedBlock();
    // Exclusive full screen is left only after a successful start, so a failed one does not
    // disturb the display, and before the child is given its id and goes on to read the block.
    if (block->fullscreenRequested && !block->borderlessFullscreen) {
        Console_Printf("WARNING: game_change() called while in full-screen mode! This will not transition cleanly "
                       "due to mode switching. Use of windowed/borderless full-screen is suggested instead.\n");
        Window_LeaveExclusiveFullscreenForHandOver();
    }
    // This releases the waiting child, so everything it reads from the block must be in place by
    // now.
    SharedRunnerBlock_SetNextRunner(static_cast<uint32_t>(child));
    if (const GameChangeShutdown shutdown = Shell_State().hooks.gameChangeShutdown) shutdown();
    else DefaultShutdown();
    SharedRunnerBlock_ExitProcess(GameChange_WaitForHandOver(child, remembered));
}
