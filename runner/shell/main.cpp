// Process entry of the runner with the game linked in.
#include <cstdio>

#include "game/game_info.h"
#include "runner/shell/banner.h"

int main(int, char**) {
    std::fputs(Runner_BannerText().c_str(), stdout);
    std::printf("%s: this build cannot run a game yet (no start-up sequence); exiting.\n", Game_Name());
    return 0;
}
