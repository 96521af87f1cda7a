/*
 * Feeds fuzzed bytes to the program's option parser and, when they spell a save command, runs that
 * command in a scratch folder with its output caught in string streams.
 */
#include <sstream>
#include <string>
#include <vector>

#include "Harnesses.h"
#include "Scratch.h"
#include "app/GameNames.h"
#include "app/Options.h"
#include "engine/services/SaveCommand.h"
#include "game/ashgrove/data/SaveKeys.h"

namespace fuzz {

int CommandLine(const std::uint8_t* data, std::size_t size) {
    static Scratch dir("command-line");
    std::vector<std::string> args(1);
    // A zero byte ends one argument and opens the next: the bytes a, b, 0, c give "ab" and "c",
    // and a lone zero gives two empty arguments. No bytes at all give an empty list, not one empty
    // argument.
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    if (size == 0) args.clear();
    ashgrove::ParseResult parsed = ashgrove::ParseOptions(args);
    if (!parsed.error.empty() || parsed.options.saveCommand.empty()) return 0;
    // The save command runs on a folder of its own, whatever --data-dir the bytes name.
    std::vector<std::string> words(parsed.options.saveCommand.begin() + 1,
                                   parsed.options.saveCommand.end());
    std::ostringstream out, err;
    engine::RunSaveCommand(words, dir.Path(), ashgrove::GameServiceNames(), &game::SaveKeys::Rule,
                           out, err);
    return 0;
}

}  // namespace fuzz
