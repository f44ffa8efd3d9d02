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

namespace {

// About 10 MB of C++ with the things folding has to step over: comments, strings, characters,
// switch/case blocks, nested braces.
const std::string& cppText() {
    static const std::string text = [] {
        std::string t;
        t.reserve(10'600'000);
        t += "#include <cstdio>\n#include <string>\n\n";
        for (int f = 0; t.size() < 10'000'000; ++f) {
            const std::string n = std::to_string(f);
            t.append("/*\n * Function ").append(n).append(": checks the input { and returns a code }.\n */\n");
            t.append("static int handler_").append(n).append("(const std::string& input, int mode) {\n");
            t.append("    const char* label = \"handler { ").append(n).append(" }\"; // not a brace: }\n");
            t += "    char open = '{';\n";
            t += "    int result = 0;\n";
            t += "    for (std::size_t i = 0; i < input.size(); ++i) {\n";
            t += "        if (input[i] == open) {\n";
            t += "            ++result;\n";
            t += "        } else {\n";
            t += "            result -= mode;\n";
            t += "        }\n";
            t += "    }\n";
            t += "    switch (mode) {\n";
            t += "        case 1:\n";
            t += "            std::printf(\"%s %d\\n\", label, result);\n";
            t += "            break;\n";
            t += "        case 2: {\n";
            t += "            int breakfast = result * 2; /* a short comment */\n";
            t += "            result = breakfast;\n";
            t += "            break;\n";
            t += "        }\n";
            t += "        default:\n";
            t += "            break;\n";
            t += "    }\n";
            t += "    return result;\n";
            t += "}\n\n";
        }
        return t;
    }();
    return text;
}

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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto fold = times_.find("BM_FoldCpp");
        const auto scan = times_.find("BM_LineScanBraces");
        if (fold != times_.end() && scan != times_.end() && scan->second > 0) {
            char line[160];
            std::snprintf(line, sizeof line, "folding %.1f MB of C++ takes %.2f times the plain brace scan\n",
                          static_cast<double>(cppText().size()) / 1e6, fold->second / scan->second);
            GetOutputStream() << line << std::flush;
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
