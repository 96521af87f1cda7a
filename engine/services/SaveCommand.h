#pragma once
// `PROGRAM save ...`: read, change and clear the player's save from the command line.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/SaveStore.h"
#include "engine/services/ServiceNames.h"

namespace engine {

// The type the game reads a key with; empty for a key the game does not know.
using SaveKeyTypes = std::function<std::optional<SaveType>(std::string_view key)>;

// `args` are the words after "save": dump | get KEY | set KEY TYPE VALUE | reset --yes. The
// save is the one `names` mark, and the usage text names `names.program`.
// Returns the exit status: 0 done, 1 refused or failed, 2 not understood.
int RunSaveCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                   const ServiceNames& names, const SaveKeyTypes& keyTypes, std::ostream& out,
                   std::ostream& err);

}  // namespace engine
