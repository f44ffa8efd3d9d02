#pragma once
// A console reporter that also keeps each benchmark's time and counters (the median when there are
// repetitions, else its single run), so a program can print its ratios against the peer measured in
// the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                times_[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
                for (const auto& [key, c] : r.counters) counters_[name][key] = c.value;
                medians_[name] = true;
            } else if (r.run_type == Run::RT_Iteration && !medians_[name]) {
                times_[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
                for (const auto& [key, c] : r.counters) counters_[name][key] = c.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        Summarize(GetOutputStream());
        GetOutputStream() << std::flush;
    }

protected:
    // The wall-clock and the CPU time of a benchmark in its own unit; 0 when it did not run.
    double Time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second.first;
    }
    double CpuTime(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second.second;
    }
    // A counter the benchmark set (the median's when there are repetitions); 0 when it did not run.
    double Counter(const std::string& name, const std::string& counter) const {
        const auto it = counters_.find(name);
        if (it == counters_.end()) return 0.0;
        const auto c = it->second.find(counter);
        return c == it->second.end() ? 0.0 : c->second;
    }
    // Prints the ratios once every benchmark has run.
    virtual void Summarize(std::ostream& out) = 0;

private:
    std::map<std::string, std::pair<double, double>> times_;
    std::map<std::string, bool> medians_;
    std::map<std::string, std::map<std::string, double>> counters_;
};

// Runs the benchmarks the command line selects (after taking the library's own flags out of it),
// reporting through `reporter`; what main returns.
inline int RunBenchmarks(int& argc, char** argv, TimesReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
