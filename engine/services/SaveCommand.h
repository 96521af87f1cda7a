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
#include "engine/services/SaveValue.h"
#include "engine/services/ServiceNames.h"

namespace engine {

// `args` are the words after "save": dump | get KEY | set KEY TYPE VALUE | reset --yes. The
// save is the one `names` mark, and the usage text names `names.program`; `set` takes only what
// `rules` say the game reads and can use.
// Returns the exit status: 0 done, 1 refused or failed, 2 not understood.
int RunSaveCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir,
                   const ServiceNames& names, const SaveRules& rules, std::ostream& out,
                   std::ostream& err);

}  // namespace engine
