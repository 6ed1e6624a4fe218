// The system host's helper programs: spawned with an argument vector (no shell), their output and
// exit code read back; a stand-in "zenity" on the PATH records what it was asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/window/dialog_host.h"
#include "platform/window/helper_process.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace {

// Runs real child processes to check how arguments travel to a helper and how its output and exit
// code come back. The first test talks to the process class directly; the second goes through the
// dialog host, with a fake helper placed first on the PATH that logs its arguments and gives
// canned answers.
TEST(HelperProcess, PassesArgumentsUnchangedAndReadsOutputAndExitCode) {
    HelperProcess p;
    // The second "sh" becomes $0, so "$@" is the three strings after it. printf repeats its format
    // for each, giving one "|" after every argument and showing where each ended.
    ASSERT_TRUE(p.Start({"sh", "-c", "printf '%s|' \"$@\"; exit 3", "sh", "a b", "$HOME", "'; rm -rf x"}));
    p.Wait();
    EXPECT_EQ(p.ExitCode(), 3);
    EXPECT_EQ(p.Output(), "a b|$HOME|'; rm -rf x|");
    HelperProcess missing;
    EXPECT_FALSE(missing.Start({"no-such-program-here"}));
}

TEST(SystemDialogHost, FileAndInputFormsGoToTheHelperWithTheirArguments) {
    const std::filesystem::path dir = vhtest::ScratchDir("system_dialog_host");
    const std::filesystem::path log = dir / "args.txt";
    {
        std::ofstream script(dir / "zenity");
        // Appends its arguments one per line, then answers an entry form or a save request with
        // exit code 0; other calls end with 1, which the host reads as cancel.
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << log.string() << "'\n"
               << "case \"$1\" in --entry) echo 'typed answer'; exit 0;; esac\n"
               << "case \"$*\" in *--save*) echo /picked/name; exit 0;; esac\nexit 1\n";
    }
    std::filesystem::permissions(dir / "zenity", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);

    DialogHost& host = Platform_SystemDialogHost();
    FileDialogRequest save;
    save.save = true;
    save.filter = "Text|*.txt;*.log";
    save.fileName = "notes";
    save.title = "Save";
    EXPECT_EQ(host.ChooseFile(save), "/picked/name");
    FileDialogRequest open;
    EXPECT_EQ(host.ChooseFile(open), "");  // the helper said cancel
    DialogForm form;
    form.kind = DialogKind::Input;
    form.caption = "Game";
    form.text = "Name?";
    form.defaultText = "me";
    const DialogAnswer a = host.RunInput(form);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(a.ok);
    // The helper's echo ends in a line break, which the host has to strip.
    EXPECT_EQ(a.text, "typed answer");

    std::ifstream in(log);
    const std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The filter's "|" gains spaces and its ";" becomes a space: "Text|*.txt;*.log" turns into
    // "Text | *.txt *.log".
    EXPECT_NE(args.find("--file-selection\n--save\n--filename=notes\n--title=Save\n--file-filter=Text | *.txt *.log\n"),
              std::string::npos)
        << args;
    EXPECT_NE(args.find("--entry\n--title=Game\n--text=Name?\n--entry-text=me\n"), std::string::npos) << args;
}

}  // namespace
}  // namespace VH_UNITY_ID
