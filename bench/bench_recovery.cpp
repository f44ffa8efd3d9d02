// Crash snapshots of a 100 MB page.
//
// Disk: one snapshot written by the writer thread (header, text, checksum, flushed and renamed),
// against `cp` of a file of the same bytes followed by `sync`, in the same run; the system's caches
// are flushed before every measured round of either, so neither pays for the other's dirty pages.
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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "documents/ui/dmHL.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uRecoveryKeeper.h"
#include "documents/uRecovery.h"
#include "BenchTimes.h"

using namespace penwick;

namespace {

constexpr std::size_t kSize = 100u * 1000u * 1000u;

std::string folder() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/penwick-bench-XXXXXX";
        const char* made = mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

std::string text100MB() {
    const std::string line = "Lines of ordinary text, with some punctuation; and digits 0123456789, plus ä ö ü.\n";
    std::string text;
    text.reserve(kSize + line.size());
    while (text.size() < kSize) text += line;
    text.resize(kSize);
    return text;
}

const std::string& textFile() {
    static const std::string name = [] {
        const std::string n = folder() + "/text.txt";
        std::ofstream(n, std::ios::binary) << text100MB();
        return n;
    }();
    return name;
}

// ---- disk ----------------------------------------------------------------------------------------

void BM_SnapshotWrite(benchmark::State& state) {
    auto snapshot = std::make_shared<TRecoverySnapshot>();
    snapshot->FileName = textFile();
    snapshot->Text = text100MB();
    const std::string path = folder() + "/page-1.snap";
    TRecoveryWriter writer;
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        writer.Write(path, snapshot);
        writer.Flush();
    }
    if (!writer.LastError().empty()) state.SkipWithError(writer.LastError().c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_SnapshotWrite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

void BM_CpAndSync(benchmark::State& state) {
    // The source is the snapshot file itself when there is one: exactly the same bytes.
    std::string source = folder() + "/page-1.snap";
    if (!std::filesystem::exists(source)) source = textFile();
    const std::string command = "cp '" + source + "' '" + folder() + "/copy.snap' && sync";
    for (auto _ : state) {
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_CpAndSync)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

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
    void type() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(page->Editor(), &press);
        QApplication::processEvents();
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
    for (auto _ : state) {
        state.PauseTiming();
        w.type();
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
        char line[200];
        const double write = Time("BM_SnapshotWrite"), cp = Time("BM_CpAndSync");
        if (write > 0 && cp > 0) {
            std::snprintf(line, sizeof line, "snapshot of 100 MB written: %.2f times cp + sync of the same bytes\n",
                          write / cp);
            out << line;
        }
        const double tick = Time("BM_SnapshotTick"), key = Time("BM_KeystrokeWithoutSnapshots");
        if (tick > 0 && key > 0) {
            std::snprintf(line, sizeof line,
                          "snapshot look at a 100 MB page on the main thread: %.2f times a keystroke without "
                          "snapshots (%.1f ms against %.2f ms)\n",
                          tick / key, tick, key);
            out << line;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A private profile: the page writes its position history, the keeper its snapshots.
    const std::string profile = folder() + "/profile";
    setenv("XDG_CONFIG_HOME", (profile + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (profile + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (profile + "/state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (profile + "/cache").c_str(), 1);
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TdmHighlighters::Instance();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    return 0;
}
