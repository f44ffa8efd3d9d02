// Search in files as a whole process: `penwick --search` against ripgrep and GNU grep on the same
// tree of real source and text (system headers and documentation, copied once to a cache folder
// with links resolved, at least 200 MB, read once before timing so all three find it cached).
// Three searches: a literal, a case-insensitive literal and a regular expression. The goals: within
// 2x of ripgrep's wall-clock time and faster than grep.
//
// PENWICK_BENCH_CORPUS names another tree to search (or where to build the copy).
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchTimes.h"

namespace {

std::string corpus() {
    static const std::string dir = [] {
        const char* env = std::getenv("PENWICK_BENCH_CORPUS");
        std::string d = env && *env ? env : (std::filesystem::temp_directory_path() / "penwick-bench-search").string();
        if (!std::filesystem::exists(d + "/.complete")) {
            std::filesystem::create_directories(d);
            const std::string cmd = "cd '" + d + "' && for s in /usr/include /usr/share/doc /usr/share/perl /usr/share/perl5 "
                                    "/usr/lib/python3; do [ -d $s ] && cp -rL --no-preserve=mode $s ./$(echo $s | tr / _) "
                                    "2>/dev/null; du -sm --apparent-size . | awk '{exit !($1 >= 200)}' && break; done; "
                                    "touch .complete";
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench_search: could not build %s\n", d.c_str());
        }
        // Read it all once, so every tool finds it in the page cache.
        std::system(("cat $(find '" + d + "' -type f) >/dev/null 2>&1").c_str());
        return d;
    }();
    return dir;
}

std::string jobFile(const std::string& name, const std::string& main) {
    const std::string path = (std::filesystem::temp_directory_path() / ("penwick-bench-" + name + ".ini")).string();
    std::ofstream(path) << "[main]\n" << main << "recurse=1\nskipbinary=1\n[files]\ncount=0\n[dirs]\ncount=2\n2=" << corpus() << "\n";
    return path;
}

void runCommand(benchmark::State& state, const std::string& command) {
    const std::string quiet = command + " >/dev/null 2>&1";
    for (auto _ : state) {
        const int status = std::system(quiet.c_str());
        // Exit status 1 is "nothing found"; anything else is a failure of the command.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) state.SkipWithError(("failed: " + command).c_str());
    }
}

const std::string kRg = "rg -n --column --no-ignore --hidden ";
const std::string kGrep = "grep -rnI ";

void BM_OursLiteral(benchmark::State& s) { runCommand(s, std::string(PENWICK_EXE) + " --search " + jobFile("lit", "findtext=PROT_WRITE\nmatchcase=1\n")); }
void BM_RgLiteral(benchmark::State& s) { runCommand(s, kRg + "PROT_WRITE " + corpus()); }
void BM_GrepLiteral(benchmark::State& s) { runCommand(s, kGrep + "PROT_WRITE " + corpus()); }
void BM_OursNoCase(benchmark::State& s) { runCommand(s, std::string(PENWICK_EXE) + " --search " + jobFile("nocase", "findtext=prot_write\n")); }
void BM_RgNoCase(benchmark::State& s) { runCommand(s, kRg + "-i prot_write " + corpus()); }
void BM_GrepNoCase(benchmark::State& s) { runCommand(s, kGrep + "-i prot_write " + corpus()); }
void BM_OursRegex(benchmark::State& s) {
    runCommand(s, std::string(PENWICK_EXE) + " --search " + jobFile("regex", "findtext=mmap\\s*\\([a-z_]+,\nregexp=1\nmatchcase=1\n"));
}
void BM_RgRegex(benchmark::State& s) { runCommand(s, kRg + "'mmap\\s*\\([a-z_]+,' " + corpus()); }
void BM_GrepRegex(benchmark::State& s) { runCommand(s, kGrep + "-P 'mmap\\s*\\([a-z_]+,' " + corpus()); }

#define WHOLE_PROCESS(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
WHOLE_PROCESS(BM_OursLiteral);
WHOLE_PROCESS(BM_RgLiteral);
WHOLE_PROCESS(BM_GrepLiteral);
WHOLE_PROCESS(BM_OursNoCase);
WHOLE_PROCESS(BM_RgNoCase);
WHOLE_PROCESS(BM_GrepNoCase);
WHOLE_PROCESS(BM_OursRegex);
WHOLE_PROCESS(BM_RgRegex);
WHOLE_PROCESS(BM_GrepRegex);

class PeerRatios : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        for (const char* kind : {"Literal", "NoCase", "Regex"}) {
            const double ours = Time(std::string("BM_Ours") + kind), rg = Time(std::string("BM_Rg") + kind),
                         grep = Time(std::string("BM_Grep") + kind);
            if (ours <= 0 || rg <= 0 || grep <= 0) continue;
            char line[160];
            std::snprintf(line, sizeof line, "%-8s %5.2f x ripgrep (goal <= 2)   %5.2f x grep -rnI (goal < 1)\n", kind,
                          ours / rg, ours / grep);
            out << line;
            // The goals `make bench` sums up at its end.
            if (const char* results = std::getenv("PENWICK_BENCH_RESULTS")) {
                std::ofstream goals(results, std::ios::app);
                goals << "search in files, " << kind << " / ripgrep\t" << ours / rg << "\t2\n";
                goals << "search in files, " << kind << " / grep -rnI\t" << ours / grep << "\t1\n";
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    PeerRatios reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
