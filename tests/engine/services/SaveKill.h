#pragma once
// Kills a writing child process at random moments and checks after each kill that the save
// opens and holds every write the child acknowledged.

#include <cstdint>
#include <filesystem>
#include <string>

struct SaveKillReport {
    int kills = 0;
    long acknowledged = 0;
    // Acknowledged writes found missing or changed after a kill.
    long lost = 0;
    // Kills after which the save did not open as a readable save.
    int unreadable = 0;
    std::string firstProblem;
};

// `child` is the save_kill_child program; the save lives in `dataDir`.
SaveKillReport RunSaveKills(const std::filesystem::path& child,
                            const std::filesystem::path& dataDir, std::uint32_t seed, int kills);

// The child's side: writes from `start` on, printing each write once it has returned.
int RunSaveKillWriter(const std::filesystem::path& dataDir, long start, std::uint32_t seed);
