// Byte pages over a 4 GB file against the same page over a 1 MB file and against the shell's floor
// in the same run: the first screen of the 4 GB file (and the memory it costs) against that of the
// 1 MB file, with `cat` of the 4 GB file to /dev/null as the price of one full read, which the page
// must not pay; a byte typed at the end of each file; and saving that edit against
// `cp F G && sync G`. The 4 GB file is sparse (data at its start and end, holes between), which
// costs the reference reads nothing for the holes either.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchFiles.h"
#include "BenchTimes.h"
#include "documents/ui/frmHex.h"
#include "documents/ui/uHexEditor.h"
#include "documents/ui/uPageHex.h"

using namespace penwick;

namespace {

constexpr long long kBig = 4LL << 30;
constexpr long long kSmall = 1 << 20;

std::string big() { return bench::Folder() + "/big.bin"; }
std::string small() { return bench::Folder() + "/small.bin"; }

void writeFiles() {
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31 + i / 97);
    {
        std::ofstream out(small(), std::ios::binary);
        out.write(block.data(), kSmall);
    }
    const int fd = ::open(big().c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0 || ::ftruncate(fd, kBig) != 0) std::abort();
    if (::pwrite(fd, block.data(), block.size(), 0) < 0) std::abort();
    if (::pwrite(fd, block.data(), block.size(), kBig - static_cast<long long>(block.size())) < 0) std::abort();
    ::close(fd);
}

TPageHex* openShown(const std::string& name) {
    TPageHex* page = TPageHex::Create(nullptr);
    page->Form()->resize(900, 700);
    page->Form()->show();
    page->LoadFromFile(QString::fromStdString(name), false);
    page->Editor()->viewport()->repaint();  // the first screen, painted
    return page;
}

void closePage(TPageHex* page) { delete page->Form(); }

void openBench(benchmark::State& state, const std::string& name) {
    for (auto _ : state) {
        TPageHex* page = openShown(name);
        benchmark::DoNotOptimize(page->Editor()->Size());
        state.PauseTiming();
        closePage(page);
        state.ResumeTiming();
    }
}

void BM_HexOpen1MB(benchmark::State& state) { openBench(state, small()); }
BENCHMARK(BM_HexOpen1MB)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_HexOpen4GB(benchmark::State& state) { openBench(state, big()); }
BENCHMARK(BM_HexOpen4GB)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Cat4GB(benchmark::State& state) {
    const std::string command = "cat " + big() + " > /dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_Cat4GB)->Unit(benchmark::kMillisecond)->Iterations(1);

void typeAtEnd(benchmark::State& state, const std::string& name) {
    TPageHex* page = openShown(name);
    THexEditor* hex = page->Editor();
    hex->setFocus();
    for (auto _ : state) {
        // Scroll to the end and type one digit pair there (overwriting the last byte).
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(hex, &end);
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(hex, &left);
        for (const char* digit : {"4", "1"}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, digit);
            QApplication::sendEvent(hex, &press);
        }
        hex->viewport()->repaint();
    }
    closePage(page);
}

void BM_HexTypeAtEnd1MB(benchmark::State& state) { typeAtEnd(state, small()); }
BENCHMARK(BM_HexTypeAtEnd1MB)->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_HexTypeAtEnd4GB(benchmark::State& state) { typeAtEnd(state, big()); }
BENCHMARK(BM_HexTypeAtEnd4GB)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HexSave4GB(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TPageHex* page = openShown(big());
        page->Editor()->Select(kBig / 2, 0);
        page->Editor()->ReplaceSelection(std::string(1, 'x'));
        state.ResumeTiming();
        if (!page->SaveToFile(QString::fromStdString(big()))) state.SkipWithError("save failed");
        state.PauseTiming();
        closePage(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HexSave4GB)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CpSync4GB(benchmark::State& state) {
    const std::string copy = bench::Folder() + "/copy.bin";
    const std::string command = "cp " + big() + " " + copy + " && sync " + copy;
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
    std::remove(copy.c_str());
}
BENCHMARK(BM_CpSync4GB)->Unit(benchmark::kMillisecond)->Iterations(1);

class RatioReporter : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        auto ratio = [this, &out](const char* what, const char* a, const char* b, const char* limit) {
            const double x = Time(a), y = Time(b);
            if (x <= 0 || y <= 0) return;
            char line[240];
            std::snprintf(line, sizeof line, "%s: %.2f times (%s)\n", what, x / y, limit);
            out << line;
        };
        ratio("first screen of 4 GB against 1 MB", "BM_HexOpen4GB", "BM_HexOpen1MB", "at most 2");
        ratio("first screen of 4 GB against cat of it to /dev/null", "BM_HexOpen4GB", "BM_Cat4GB", "far below 1: no full read");
        ratio("type at the end of 4 GB against 1 MB", "BM_HexTypeAtEnd4GB", "BM_HexTypeAtEnd1MB", "at most 2");
        ratio("save one changed byte of 4 GB against cp && sync", "BM_HexSave4GB", "BM_CpSync4GB", "at most 1.5");
    }
};

void reportMemory() {
    TPageHex* warm = openShown(small());  // fonts and the first window cost the same for both
    closePage(warm);
    const long base = bench::ResidentBytes();
    TPageHex* a = openShown(small());
    const long smallCost = bench::ResidentBytes() - base;
    closePage(a);
    const long base2 = bench::ResidentBytes();
    TPageHex* b = openShown(big());
    const long bigCost = bench::ResidentBytes() - base2;
    closePage(b);
    std::printf("resident memory of a 4 GB byte page against a 1 MB one: %.1f MB more (at most 50)\n",
                static_cast<double>(bigCost - smallCost) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    bench::UsePrivateProfile();
    QApplication app(argc, argv);
    writeFiles();
    reportMemory();
    RatioReporter reporter;
    const int status = bench::RunBenchmarks(argc, argv, reporter);
    bench::RemoveFolder();
    return status;
}
