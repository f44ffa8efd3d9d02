// Code folding over a large C++ file, against the cheapest pass any folding must make: a plain scan
// that counts "{" and "}" per line. The ratio of the two is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <map>
#include <string>
#include <vector>

#include "documents/uFoldRegions.h"
#include "documents/uFoldScanner.h"
#include "BenchCppText.h"
#include "BenchTimes.h"

namespace {

using bench::cppText;

void BM_FoldCpp(benchmark::State& state) {
    const std::string& text = cppText();
    penwick::TFoldRegions regions;
    penwick::LoadFoldRegions(regions, "C++ File");
    for (auto _ : state) {
        // compiling the regions is part of every rescan
        const penwick::TFoldScanner scanner(regions);
        auto result = scanner.Scan(text);
        benchmark::DoNotOptimize(result.Ranges.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FoldCpp)->Unit(benchmark::kMillisecond);

void BM_LineScanBraces(benchmark::State& state) {
    const std::string& text = cppText();
    for (auto _ : state) {
        std::vector<int> perLine;  // net "{" minus "}" of every line
        perLine.reserve(1 << 20);
        int net = 0;
        for (const char c : text) {
            if (c == '{') ++net;
            else if (c == '}') --net;
            else if (c == '\n') {
                perLine.push_back(net);
                net = 0;
            }
        }
        perLine.push_back(net);
        benchmark::DoNotOptimize(perLine.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LineScanBraces)->Unit(benchmark::kMillisecond);

class RatioReporter : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        const double fold = Time("BM_FoldCpp"), scan = Time("BM_LineScanBraces");
        if (fold <= 0 || scan <= 0) return;
        char line[160];
        std::snprintf(line, sizeof line, "folding %.1f MB of C++ takes %.2f times the plain brace scan\n",
                      static_cast<double>(cppText().size()) / 1e6, fold / scan);
        out << line;
    }
};

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
