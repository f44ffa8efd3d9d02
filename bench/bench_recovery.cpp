// Crash snapshots of a 100 MB page.
//
// Disk: one snapshot written by the writer thread (header, text, checksum, flushed and renamed),
// against `cp` of a file of the same bytes followed by `sync`, in the same run. The two alternate
// round by round (each going first in half of the rounds), `sync` runs before each so neither pays
// for the other's dirty pages, and the medians are compared: a burst of other disk work on the
// machine then spoils a round of each rather than all rounds of one.
//
// Main thread: one look of the keeper at a modified 100 MB page (the copy of the text out of the
// editor that the writer then takes away), against one keystroke at the end of the same page with
// no keeper running.
#include <benchmark/benchmark.h>
#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "documents/ui/dmHL.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uRecoveryKeeper.h"
#include "documents/uRecovery.h"
#include "BenchFiles.h"
#include "BenchTimes.h"

using namespace penwick;

namespace {

constexpr std::size_t kSize = 100u * 1000u * 1000u;
constexpr int kRounds = 7;

std::string text100MB() {
    return bench::RepeatedText("Lines of ordinary text, with some punctuation; and digits 0123456789, plus ä ö ü.\n",
                               kSize);
}

const std::string& textFile() {
    static const std::string name = bench::WriteFixture("text.txt", text100MB());
    return name;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// ---- disk ----------------------------------------------------------------------------------------

void BM_SnapshotAgainstCpSync(benchmark::State& state) {
    auto snapshot = std::make_shared<TRecoverySnapshot>();
    snapshot->FileName = textFile();
    snapshot->Text = text100MB();
    const std::string path = bench::Folder() + "/page-1.snap";
    const std::string copy = bench::Folder() + "/copy.snap";
    TRecoveryWriter writer;
    // The snapshot file is cp's source: exactly the same bytes, and both sides replace a file of
    // that size.
    writer.Write(path, snapshot);
    writer.Flush();
    const std::string command = "cp '" + path + "' '" + copy + "' && sync";
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, theirs, ratios;
    int round = 0;
    for (auto _ : state) {
        double took[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (turn + round) % 2;  // 0: the snapshot, 1: cp and sync
            ::sync();
            const auto start = Clock::now();
            if (side == 0) {
                writer.Write(path, snapshot);
                writer.Flush();
            } else if (std::system(command.c_str()) != 0) {
                state.SkipWithError("cp failed");
            }
            took[side] = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        ++round;
        ours.push_back(took[0]);
        theirs.push_back(took[1]);
        ratios.push_back(took[0] / took[1]);
        state.SetIterationTime(took[0] / 1000.0);
    }
    if (!writer.LastError().empty()) state.SkipWithError(writer.LastError().c_str());
    state.counters["snapshot_ms"] = median(ours);
    state.counters["cp_sync_ms"] = median(theirs);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_SnapshotAgainstCpSync)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseManualTime();

// ---- the main thread -----------------------------------------------------------------------------

struct Window {
    QMdiArea area;
    QTabBar tabs;
    QTreeWidget list;
    TPageSource* page = nullptr;
    Window() {
        TPageCollector::Instance().BindViews(&area, &tabs, &list);
        area.resize(800, 600);
        area.show();
        bool created = false;
        page = static_cast<TPageSource*>(TPageCollector::Instance().OpenFile(
            QString::fromStdString(textFile()), TCaretPosition{}, created));
        page->Editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        page->Editor()->setFocus();
        // The first keys of a freshly opened page pay for work done once (layout, undo buffer).
        for (int i = 0; i < 5; ++i) type();
    }
    // `settle`: let the event loop run after the key, as it does between a person's keys.
    void type(bool settle = true) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(page->Editor(), &press);
        if (settle) QApplication::processEvents();
    }
};

Window& window() {
    static Window* w = new Window();
    return *w;
}

void BM_KeystrokeWithoutSnapshots(benchmark::State& state) {
    Window& w = window();
    for (auto _ : state) w.type();
}
BENCHMARK(BM_KeystrokeWithoutSnapshots)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5);

void BM_SnapshotTick(benchmark::State& state) {
    Window& w = window();
    TRecoveryKeeper keeper;
    if (!keeper.Start()) {
        state.SkipWithError("no recovery folder");
        return;
    }
    // The first snapshot of a page allocates its buffer; those taken while typing goes on copy
    // into the buffer the writer hands back. No event loop runs from here on: the keeper's own
    // timer would take the snapshot outside the measured look.
    w.type(false);
    keeper.Tick(true);
    keeper.Flush();
    for (auto _ : state) {
        state.PauseTiming();
        w.type(false);
        state.ResumeTiming();
        keeper.Tick(true);
        state.PauseTiming();
        keeper.Flush();  // the disk work is the writer's, measured above
        state.ResumeTiming();
    }
    if (!keeper.LastError().isEmpty()) state.SkipWithError(keeper.LastError().toStdString().c_str());
    keeper.Shutdown();
}
BENCHMARK(BM_SnapshotTick)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

class RatioReporter : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        char line[300];
        const double write = Counter("BM_SnapshotAgainstCpSync", "snapshot_ms"),
                     cp = Counter("BM_SnapshotAgainstCpSync", "cp_sync_ms");
        if (write > 0 && cp > 0) {
            std::snprintf(line, sizeof line,
                          "snapshot of 100 MB written: %.2f times cp + sync of the same bytes (medians of %d "
                          "alternating rounds, %.0f ms against %.0f ms; single rounds %.2f to %.2f)\n",
                          write / cp, kRounds, write, cp, Counter("BM_SnapshotAgainstCpSync", "ratio_min"),
                          Counter("BM_SnapshotAgainstCpSync", "ratio_max"));
            out << line;
            // The goal `make bench` sums up at its end.
            if (const char* results = std::getenv("PENWICK_BENCH_RESULTS"))
                std::ofstream(results, std::ios::app) << "snapshot of 100 MB written / cp + sync\t" << write / cp << "\t1.5\n";
        }
        const double tick = Time("BM_SnapshotTick"), key = Time("BM_KeystrokeWithoutSnapshots");
        if (tick > 0 && key > 0) {
            std::snprintf(line, sizeof line,
                          "snapshot look at a 100 MB page on the main thread: %.2f times a keystroke without "
                          "snapshots (%.1f ms against %.2f ms); while typing goes on, %.1f ms of the main "
                          "thread per second\n",
                          tick / key, tick, key, tick * 1000.0 / TRecoveryKeeper::kMinIntervalMs);
            out << line;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A private profile: the page writes its position history, the keeper its snapshots.
    bench::UsePrivateProfile();
    QApplication app(argc, argv);
    TdmHighlighters::Instance();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RemoveFolder();
    return 0;
}
