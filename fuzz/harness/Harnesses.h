#pragma once
// What each fuzz harness feeds its bytes to. A harness returns 0 whatever the bytes hold; it
// ends the process only on a fault (a crash, a sanitizer's report, or a broken promise it
// checks, such as a record that does not read back as written).

#include <cstddef>
#include <cstdint>

namespace fuzz {

// One content file: the same bytes as a scene, a template, a data asset and a build order.
int ContentFile(const std::uint8_t* data, std::size_t size);
// The saved defense record "Main" as the game reads and writes it.
int MainRecord(const std::uint8_t* data, std::size_t size);
// The bytes as the desktop save file and as the browser's stored item, opened, played, dumped.
int SaveFile(const std::uint8_t* data, std::size_t size);
// The bytes as a command line, words split at zero bytes.
int CommandLine(const std::uint8_t* data, std::size_t size);
// A replay file as --replay reads it: its recording, then the start its tags describe.
int ReplayFile(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
