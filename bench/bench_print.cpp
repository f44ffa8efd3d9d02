// Printing a 10,000-line C++ file with highlighting and colour to PDF, against the classic pipe
// of the same file in the same run: enscript (highlighting and colour) to PostScript, then
// ps2pdf. Ours is the whole job of a print: the page loaded and styled, laid out and written as
// a PDF. The goal is at most twice the pipe's time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BenchCppText.h"
#include "BenchFiles.h"
#include "BenchTimes.h"
#include "config/uApplicationOptions.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uPageSource.h"
#include "printing/ui/uPrintEngine.h"
#include "printing/ui/uPrintPdf.h"

using namespace penwick;

namespace {

constexpr int kLines = 10'000;

std::string folder() { return bench::Folder(); }

std::string source() { return folder() + "/sample.cpp"; }

void writeSource() {
    const std::string& text = bench::cppText();
    std::size_t end = 0;
    for (int i = 0; i < kLines && end != std::string::npos; ++i) end = text.find('\n', end + 1);
    std::ofstream(source(), std::ios::binary) << text.substr(0, end == std::string::npos ? text.size() : end + 1);
}

bool havePeer() { return std::system("command -v enscript >/dev/null && command -v ps2pdf >/dev/null") == 0; }

void BM_OursPrintCppToPdf(benchmark::State& state) {
    TPrintOptions& options = ApplicationOptions().Print();
    options.SetColors(true);
    options.SetHighlight(true);
    const QString pdf = QString::fromStdString(folder() + "/ours.pdf");
    for (auto _ : state) {
        TPageSource* page = TPageSource::Create(nullptr);
        page->LoadFromFile(QString::fromStdString(source()), false);
        TPrintEngine engine(options);
        engine.SetDocument(page);
        const QString error = PrintToPdfFile(engine, options, pdf);
        if (!error.isEmpty()) state.SkipWithError(error.toStdString().c_str());
        delete page->Form();
    }
}
BENCHMARK(BM_OursPrintCppToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PeerEnscriptPs2pdf(benchmark::State& state) {
    if (!havePeer()) {
        state.SkipWithError("enscript or ps2pdf missing (scripts/install-deps --bench)");
        return;
    }
    const std::string command = "enscript -q -Ecpp --color -o " + folder() + "/peer.ps " + source() + " && ps2pdf " +
                                folder() + "/peer.ps " + folder() + "/peer.pdf";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("the peer failed");
}
BENCHMARK(BM_PeerEnscriptPs2pdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

class RatioReporter : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        const double ours = Time("BM_OursPrintCppToPdf"), peer = Time("BM_PeerEnscriptPs2pdf");
        if (ours <= 0 || peer <= 0) return;
        char line[300];
        std::snprintf(line, sizeof line,
                      "%d lines of C++ to PDF with highlighting: %.2f times enscript + ps2pdf (goal: at most 2)\n",
                      kLines, ours / peer);
        out << line;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A profile of its own: the benchmark changes print settings in memory and must not read or
    // write the user's.
    bench::UsePrivateProfile();
    QApplication app(argc, argv);
    writeSource();
    TApplicationOptions& options = ApplicationOptions();
    options.General().Load();
    options.Editor().Load();
    options.Gutter().Load();
    TdmHighlighters::Instance().StartUp(options.General().NotUsedHL());
    RatioReporter reporter;
    const int status = bench::RunBenchmarks(argc, argv, reporter);
    if (!std::getenv("PENWICK_BENCH_KEEP")) bench::RemoveFolder();
    return status;
}
