// The program the kill test starts and kills ("write"), and the long run of tools/save-kill-test
// ("kills").

#include <cstdio>
#include <cstdlib>
#include <string>

#include "SaveKill.h"

// Both modes take exactly three arguments after the mode. Any other call prints the usage and
// returns 2, which tells it apart from the 1 of a failed run.
int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 5)
        return RunSaveKillWriter(argv[2], std::atol(argv[3]),
                                 static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)));
    if (mode == "kills" && argc == 5) {
        int kills = std::atoi(argv[3]);
        auto seed = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
        // The driver starts its own program again in write mode through this Linux link, so it
        // needs no path to itself.
        SaveKillReport report = RunSaveKills("/proc/self/exe", argv[2], seed, kills);
        std::printf("kills: %d\nacknowledged writes: %ld\nunreadable saves: %d\nlost writes: %ld\n",
                    report.kills, report.acknowledged, report.unreadable, report.lost);
        if (!report.firstProblem.empty())
            std::printf("first problem: %s\n", report.firstProblem.c_str());
        // A run that stopped early fails too, even with nothing lost.
        return report.lost == 0 && report.unreadable == 0 && report.kills == kills ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: save_kill_child write DIR START SEED\n"
                 "       save_kill_child kills DIR COUNT SEED\n");
    return 2;
}
