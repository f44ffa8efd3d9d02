// Settings export and import against the size of the .reg text, for a deep key and for a long
// binary value (one continuation line per 25 bytes). Each family reports its fitted complexity in
// the text size: it should read O(N); bytes_per_second should stay level as the depth grows.
#include <benchmark/benchmark.h>

#include <string>

#include "config/uRegistryFile.h"
#include "config/uRegistryStore.h"
#include "config/uRegistryEx.h"

using namespace penwick;

namespace {

// Builds one path of depth+2 names, Software, Deep, then k0 to k9 over and over, with a single
// string value at the bottom; depth 3 gives Software, Deep, k0, k1, k2.
std::shared_ptr<TRegistryStore> deepStore(int depth) {
    auto store = TRegistryStore::InMemory();
    std::vector<std::string> names = {"Software", "Deep"};
    for (int i = 0; i < depth; ++i) names.push_back("k" + std::to_string(i % 10));
    auto id = store->CreateKey(names);
    store->SetValue(*id, "leaf", TRegDataType::rdString, "bottom");
    return store;
}

std::shared_ptr<TRegistryStore> longValueStore(int kilobytes) {
    auto store = TRegistryStore::InMemory();
    auto id = store->CreateKey({"Software", "Long"});
    std::string bytes(static_cast<size_t>(kilobytes) * 1024, '\0');
    // Each byte is i*7 cut to eight bits, so the pattern repeats every 256 bytes; i = 37 gives
    // 259, stored as 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    store->SetValue(*id, "blob", TRegDataType::rdBinary, bytes);
    return store;
}

void ExportDeepKey(benchmark::State& state) {
    auto store = deepStore(static_cast<int>(state.range(0)));
    size_t size = 0;
    // Size is taken from the last export and used as N below, so the fitted complexity is against
    // the text's bytes, not the depth.
    for (auto _ : state) size = ExportKeyText(*store, "HKEY_CURRENT_USER\\Software").size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetComplexityN(static_cast<int64_t>(size));
}

void ImportDeepKey(benchmark::State& state) {
    // The text is exported once, outside the timing.
    const std::string text = ExportKeyText(*deepStore(static_cast<int>(state.range(0))), "HKEY_CURRENT_USER\\Software");
    for (auto _ : state) {
        // A fresh empty store each round, so no import lands on keys left by the one before.
        auto target = TRegistryStore::InMemory();
        ImportRegistryText(text, *target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}

void ImportLongValue(benchmark::State& state) {
    const std::string text =
        ExportKeyText(*longValueStore(static_cast<int>(state.range(0))), "HKEY_CURRENT_USER\\Software");
    for (auto _ : state) {
        auto target = TRegistryStore::InMemory();
        ImportRegistryText(text, *target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}

}  // namespace

// Multiplier 2 over 1000 to 4000 runs depths 1000, 2000 and 4000.
BENCHMARK(ExportDeepKey)->RangeMultiplier(2)->Range(1000, 4000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(ImportDeepKey)->RangeMultiplier(2)->Range(1000, 4000)->Unit(benchmark::kMillisecond)->Complexity();
// Multiplier 4 over 64 to 1024 runs values of 64, 256 and 1024 KB.
BENCHMARK(ImportLongValue)->RangeMultiplier(4)->Range(64, 1024)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
