/*
 * Tests that writes a process has acknowledged survive SIGKILL. RunSaveKills starts a writer
 * process on one data directory, reads a text line per finished write from a pipe, kills the
 * writer, then reopens the store and compares it with a model of what was acknowledged. The model
 * and the next write number carry over between rounds, so a later round checks earlier writes
 * again. RunSaveKillWriter is the other half, run in the child: it stores write n and prints its
 * line after the store reports it written. Both halves derive keys and values from the kind and n.
 */
#include "SaveKill.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "TestNames.h"
#include "engine/core/Log.h"
#include "engine/services/SqliteSaveStore.h"

namespace {

// What write number n puts in the store, so both sides agree without sharing more than n.
enum class Kind { Single, Counter, Group, Record, Float };
// Indexed by the value of Kind, so the order must match the enum. A new kind also has to widen the
// 5 in ParseAck and the 0 to 4 range in the writer.
constexpr const char* kKindNames[] = {"single", "counter", "group", "record", "float"};

// For n = 7 this is {"n":7}. CountLost reads the number from offset 5, just past the prefix, so
// the two must change together.
std::string RecordOf(long n) {
    return "{\"n\":" + std::to_string(n) + "}";
}
std::string Key(const char* word, long n) {
    return std::string(word) + " " + std::to_string(n);
}

// Single, group and float writes have a key of their own per number and must be found exactly. The
// counter and the record reuse one key, so the newest acknowledged number is kept as a lower
// bound, with -1 for none yet.
struct Expected {
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, float> floats;
    long counter = -1;
    long record = -1;
    // Numbers of groups already reported as partial, so a later round does not count them again.
    std::set<std::string> partialGroups;
};

// Mirrors the switch in RunSaveKillWriter: a key or value changed in one and not the other shows
// up as a lost write.
void Acknowledge(Expected& expected, Kind kind, long n) {
    auto value = static_cast<std::int32_t>(n);
    switch (kind) {
        case Kind::Single:
            expected.ints[Key("single", n)] = value;
            break;
        case Kind::Counter:
            expected.counter = n;
            break;
        case Kind::Group:
            for (const char* part : {"group a", "group b", "group c"})
                expected.ints[Key(part, n)] = value;
            break;
        case Kind::Record:
            expected.record = n;
            break;
        case Kind::Float:
            // The writer uses the same expression, as CountLost compares floats with ==; n = 5
            // gives 2.5.
            expected.floats[Key("float", n)] = static_cast<float>(n) * 0.5f;
            break;
    }
}

// Counts acknowledged writes that the reopened store does not hold; each is counted once and
// then forgotten, so the figure is the number of writes lost.
long CountLost(const engine::SqliteSaveStore& store, Expected& expected, std::string& problem) {
    long lost = 0;
    auto note = [&](const std::string& what) {
        ++lost;
        if (problem.empty()) problem = what;
    };
    for (auto it = expected.ints.begin(); it != expected.ints.end();) {
        // The default -1 cannot pass for a stored value, because write numbers start at 0.
        bool kept = store.GetInt(it->first, -1) == it->second;
        if (!kept) note("lost " + it->first);
        // A lost entry leaves the model here, which is what stops the next round from counting it
        // again; erase hands back the next valid iterator.
        it = kept ? std::next(it) : expected.ints.erase(it);
    }
    for (auto it = expected.floats.begin(); it != expected.floats.end();) {
        bool kept = store.GetFloat(it->first, -1.0f) == it->second;
        if (!kept) note("lost " + it->first);
        it = kept ? std::next(it) : expected.floats.erase(it);
    }
    // Later writes may have landed unacknowledged: the record and counter may be newer.
    if (long counter = store.GetInt("counter", -1); counter < expected.counter) {
        note("counter went back to " + std::to_string(counter));
        // Lowering the mark to what the store holds keeps the same step back from being counted
        // twice.
        expected.counter = counter;
    }
    std::optional<std::string> record = store.GetRecord("record");
    // atol stops at the closing brace, so {"n":42} gives 42. A missing record or one of another
    // shape gives -1.
    long recordN = record && record->starts_with("{\"n\":") ? std::atol(record->c_str() + 5) : -1;
    if (recordN < expected.record) {
        note("the record went back to " + record.value_or("nothing"));
        expected.record = recordN;
    }
    // A group lands whole or not at all, acknowledged or not.
    for (const auto& entry : store.Entries()) {
        // The writer stores the a part first, so it stands for the group; 8 is the length of
        // "group a " with its space.
        if (!entry.key.starts_with("group a ")) continue;
        std::string n = entry.key.substr(8);
        if ((!store.HasKey("group b " + n) || !store.HasKey("group c " + n)) &&
            expected.partialGroups.insert(n).second)
            note("group " + n + " landed in part");
    }
    return lost;
}

// A pid of -1 means the start failed. The out field is the read end of the pipe, which
// RunSaveKills closes after a round.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Spawn(const std::filesystem::path& program, const std::filesystem::path& dataDir, long start,
            std::uint32_t seed) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these in order: the write end is copied onto stdout before both original
    // descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // The argument array needs writable text, so these strings stay alive in locals until
    // posix_spawn returns.
    std::string startText = std::to_string(start);
    std::string seedText = std::to_string(seed);
    std::string programText = program.string();
    std::string dirText = dataDir.string();
    char* argv[] = {programText.data(), const_cast<char*>("write"),
                    dirText.data(),     startText.data(),
                    seedText.data(),    nullptr};
    Child child;
    if (posix_spawn(&child.pid, programText.c_str(), &actions, nullptr, argv, environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held the write end, the pipe would not report end of file after the child's
    // death and ReadLine would wait out its time.
    close(fds[1]);
    child.out = fds[0];
    return child;
}

// Reads whole lines; false once the pipe is closed or nothing came within the wait.
bool ReadLine(int fd, std::string& buffer, std::string& line, int waitMs) {
    for (;;) {
        // One read can bring several lines; the rest stay in the buffer, so calls for one pipe
        // must share it.
        if (auto end = buffer.find('\n'); end != std::string::npos) {
            line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return true;
        }
        // The wait applies to one poll, and 0 takes just what is already in the pipe.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) return false;
        char chunk[4096];
        ssize_t n = read(fd, chunk, sizeof chunk);
        // A line cut off before its newline stays in the buffer and does not count as an
        // acknowledgement.
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// "group 12" gives Kind::Group and 12. On false, kind is left unset.
bool ParseAck(const std::string& line, Kind& kind, long& n) {
    std::istringstream in(line);
    std::string name;
    if (!(in >> name >> n)) return false;
    for (int k = 0; k < 5; ++k) {
        if (name == kKindNames[k]) {
            kind = static_cast<Kind>(k);
            return true;
        }
    }
    return false;
}

}  // namespace

SaveKillReport RunSaveKills(const std::filesystem::path& child,
                            const std::filesystem::path& dataDir, std::uint32_t seed, int kills) {
    SaveKillReport report;
    std::mt19937 random(seed);
    Expected expected;
    // One past the highest acknowledged number. A write that landed without its line may be
    // repeated under the same number, which CountLost tolerates.
    long next = 0;
    auto problem = [&](const std::string& what) {
        if (report.firstProblem.empty()) report.firstProblem = what;
    };

    for (int k = 0; k < kills; ++k) {
        Child writer = Spawn(child, dataDir, next, seed);
        if (writer.pid < 0) {
            problem("could not start " + child.string());
            break;
        }
        // Kill after a random number of acknowledged writes, a random moment into the next one.
        int acksBeforeKill = std::uniform_int_distribution<int>(0, 12)(random);
        int jitterUs = std::uniform_int_distribution<int>(0, 3000)(random);
        std::string buffer;
        std::string line;
        auto take = [&](const std::string& ack) {
            Kind kind;
            long n = 0;
            if (!ParseAck(ack, kind, n)) return problem("child said \"" + ack + "\"");
            Acknowledge(expected, kind, n);
            ++report.acknowledged;
            next = std::max(next, n + 1);
        };
        // Ends early if the writer exits or is silent for 10 seconds. With 0 acknowledgements the
        // kill can fall while the store is still opening.
        for (int a = 0; a < acksBeforeKill && ReadLine(writer.out, buffer, line, 10000); ++a)
            take(line);
        std::this_thread::sleep_for(std::chrono::microseconds(jitterUs));
        kill(writer.pid, SIGKILL);
        int status = 0;
        // Waiting until the writer is gone means it can neither write nor hold a file lock when
        // the store is reopened below.
        waitpid(writer.pid, &status, 0);
        // Acknowledgements already in the pipe were written before the kill.
        while (ReadLine(writer.out, buffer, line, 0)) take(line);
        close(writer.out);
        ++report.kills;

        // Captures from before the store opens, since a warning while opening counts as an
        // unreadable save.
        engine::LogCapture log;
        engine::SqliteSaveStore store(dataDir, kTestSaveFile);
        if (!store.MovedAside().empty() || !log.Lines().empty()) {
            ++report.unreadable;
            problem(log.Lines().empty() ? "save moved aside" : log.Lines()[0].text);
        }
        std::string lostWhat;
        report.lost += CountLost(store, expected, lostWhat);
        if (!lostWhat.empty()) problem("after kill " + std::to_string(k) + ": " + lostWhat);
        if (report.unreadable > 0) break;
    }
    return report;
}

int RunSaveKillWriter(const std::filesystem::path& dataDir, long start, std::uint32_t seed) {
    // A driver that dies (an interrupted test) takes its writer with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal will come; a parent of process 1
    // reveals that.
    if (getppid() == 1) return 1;
    engine::SqliteSaveStore store(dataDir, kTestSaveFile);
    // Mixing in the start number gives rounds different sequences of kinds; a start of 0 leaves
    // the seed as it is.
    std::mt19937 random(seed ^ static_cast<std::uint32_t>(start * 2654435761u));
    for (long n = start;; ++n) {
        auto kind = static_cast<Kind>(std::uniform_int_distribution<int>(0, 4)(random));
        auto value = static_cast<std::int32_t>(n);
        switch (kind) {
            case Kind::Single:
                store.SetInt(Key("single", n), value);
                break;
            case Kind::Counter:
                store.SetInt("counter", value);
                break;
            case Kind::Group: {
                // The scope ends with this case, so the three parts are committed together before
                // AllWritten is asked.
                engine::SaveTransaction together(store);
                for (const char* part : {"group a", "group b", "group c"})
                    store.SetInt(Key(part, n), value);
                break;
            }
            case Kind::Record:
                store.SetRecord("record", RecordOf(n));
                break;
            case Kind::Float:
                store.SetFloat(Key("float", n), static_cast<float>(n) * 0.5f);
                break;
        }
        if (!store.AllWritten()) return 1;
        std::string ack =
            std::string(kKindNames[static_cast<int>(kind)]) + " " + std::to_string(n) + "\n";
        // A direct write leaves no line waiting in a stdio buffer, where the kill would drop it.
        if (write(STDOUT_FILENO, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size()))
            return 1;
    }
}
