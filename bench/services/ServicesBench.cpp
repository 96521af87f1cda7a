// What a durable save costs: one write at the moment of change, a house filling in one
// transaction, and opening a save with many keys.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/services/SqliteSaveStore.h"

namespace {

const engine::SaveFileIdentity kBenchSaveFile{0x42534e31, "not a benchmark save"};

// A temporary directory that lives as long as this object. Declare it before the store, so that
// the store is destroyed first and the directory is removed after it.
struct Dir {
    std::filesystem::path path;
    Dir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ashgrove-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string of our own.
        path = mkdtemp(pattern.data());
    }
    ~Dir() { std::filesystem::remove_all(path); }
};

void BM_DurableWrite(benchmark::State& state) {
    Dir dir;
    engine::SqliteSaveStore store(dir.path, kBenchSaveFile);
    int n = 0;
    // The value changes each time, so no write repeats the stored one.
    for (auto _ : state) store.SetInt("PEOPLE_COUNT_KEY 3", ++n);
}
BENCHMARK(BM_DurableWrite)->Unit(benchmark::kMicrosecond);

void BM_HouseFillingInOneTransaction(benchmark::State& state) {
    Dir dir;
    engine::SqliteSaveStore store(dir.path, kBenchSaveFile);
    int n = 0;
    for (auto _ : state) {
        // Ends with each iteration, so the cost of closing the transaction is timed too.
        engine::SaveTransaction filling(store);
        store.SetInt("PEOPLE_COUNT_KEY 3", 0);
        store.SetInt("HOUSE_LEVEL_KEY 3", ++n);
        store.SetInt("HOUSE_CAPACITY_KEY 3", n * 5);
        store.SetBool("IS_PEOPLE_AREA_CONTROLLER_KEY 3", true);
        store.SetFloat("RADIUS_KEY 3", 4.5f);
    }
}
BENCHMARK(BM_HouseFillingInOneTransaction)->Unit(benchmark::kMicrosecond);

void BM_OpenSave(benchmark::State& state) {
    Dir dir;
    {
        // The inner block destroys the transaction and then the store before the timed loop opens
        // the same directory again.
        engine::SqliteSaveStore store(dir.path, kBenchSaveFile);
        engine::SaveTransaction all(store);
        for (int i = 0; i < state.range(0); ++i)
            store.SetInt("PEOPLE_COUNT_KEY " + std::to_string(i), i);
    }
    // Closing the store at the end of each iteration is part of the figure.
    for (auto _ : state) {
        engine::SqliteSaveStore store(dir.path, kBenchSaveFile);
        benchmark::DoNotOptimize(store.GetInt("PEOPLE_COUNT_KEY 0"));
    }
}
BENCHMARK(BM_OpenSave)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Read(benchmark::State& state) {
    Dir dir;
    engine::SqliteSaveStore store(dir.path, kBenchSaveFile);
    store.SetFloat("FIRE_RATE_KEY", 1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat("FIRE_RATE_KEY", 1.0f));
}
// Without a Unit call this one is reported in nanoseconds.
BENCHMARK(BM_Read);

}  // namespace

BENCHMARK_MAIN();
