// The first full styling and folding of a 10 MB C++ file in the editor: our way (the editor's C++
// lexer with its folder off, fold levels from our region scanner) against the editor's own lexer
// and folder on the same text. Each ratio is printed at the end.
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "BenchCppText.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/uFoldApplier.h"
#include "documents/uLanguageStyles.h"
#include "BenchTimes.h"

namespace {

using Sci = QsciScintillaBase;

std::unique_ptr<QsciScintilla> loadedEditor() {
    auto ed = std::make_unique<QsciScintilla>();
    ed->setUtf8(true);
    ed->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0);
    const std::string& text = bench::cppText();
    ed->SendScintilla(Sci::SCI_ADDTEXT, static_cast<unsigned long>(text.size()), text.data());
    return ed;
}

// The editor's own C++ lexer set up the plain way, with or without its folder.
void usePeerLexer(QsciScintilla& ed, bool fold) {
    const penwick::TLanguageStyle& cpp = penwick::LanguageStyle(9);
    ed.SendScintilla(Sci::SCI_SETLEXERLANGUAGE, 0UL, "cpp");
    ed.SendScintilla(Sci::SCI_SETKEYWORDS, 0UL, cpp.Keywords[0].c_str());
    ed.SendScintilla(Sci::SCI_SETKEYWORDS, 1UL, cpp.Keywords[1].c_str());
    ed.SendScintilla(Sci::SCI_SETPROPERTY, "fold", fold ? "1" : "0");
}

// Our C++ language applied as a text page applies it; returns its position.
int useOurCpp(QsciScintilla& ed) {
    penwick::TdmHighlighters& hl = penwick::TdmHighlighters::Instance();
    const int position = hl.Table().PositionByName("C++ File");
    hl.Apply(&ed, position);
    return position;
}

void clearFoldLevels(QsciScintilla& ed) {
    for (long line = 0, n = ed.SendScintilla(Sci::SCI_GETLINECOUNT); line < n; ++line)
        ed.SendScintilla(Sci::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), Sci::SC_FOLDLEVELBASE);
}

void restyleAll(benchmark::State& state, QsciScintilla& ed) {
    state.PauseTiming();
    ed.SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE);
    state.ResumeTiming();
    ed.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
}

void BM_PeerCppLexOnly(benchmark::State& state) {
    auto ed = loadedEditor();
    usePeerLexer(*ed, false);
    for (auto _ : state) restyleAll(state, *ed);
}
BENCHMARK(BM_PeerCppLexOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeerCppLexAndFold(benchmark::State& state) {
    auto ed = loadedEditor();
    usePeerLexer(*ed, true);
    for (auto _ : state) restyleAll(state, *ed);
}
BENCHMARK(BM_PeerCppLexAndFold)->Unit(benchmark::kMillisecond)->Iterations(3);

// Ours: the page's language applied as a text page does, the whole text styled, then the fold
// scan (a copy of the text, the scan, the levels set line by line).
void BM_OursCppStyleAndFold(benchmark::State& state) {
    auto ed = loadedEditor();
    const int position = useOurCpp(*ed);
    for (auto _ : state) {
        state.PauseTiming();
        ed->SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE);
        clearFoldLevels(*ed);
        state.ResumeTiming();
        ed->SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
        penwick::TFoldApplier::Instance().Rescan(ed.get(), position);
    }
}
BENCHMARK(BM_OursCppStyleAndFold)->Unit(benchmark::kMillisecond)->Iterations(3);

// Our folding alone, as a change starts it: copy, scan, set the levels that changed from none.
void BM_OursCppFoldOnly(benchmark::State& state) {
    auto ed = loadedEditor();
    const int position = useOurCpp(*ed);
    for (auto _ : state) {
        state.PauseTiming();
        clearFoldLevels(*ed);
        state.ResumeTiming();
        penwick::TFoldApplier::Instance().Rescan(ed.get(), position);
    }
}
BENCHMARK(BM_OursCppFoldOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        const double lex = Time("BM_PeerCppLexOnly"), peer = Time("BM_PeerCppLexAndFold"),
                     ours = Time("BM_OursCppStyleAndFold"), foldOnly = Time("BM_OursCppFoldOnly");
        if (lex <= 0 || peer <= 0 || ours <= 0) return;
        char line[400];
        std::snprintf(line, sizeof line,
                      "%.1f MB of C++: styling and folding takes %.2f times the editor's own lexer and folder\n"
                      "folding alone: ours %.0f ms against the editor's folder %.0f ms (its lexer and folder less "
                      "its lexer alone): %.2f times\n",
                      static_cast<double>(bench::cppText().size()) / 1e6, ours / peer, foldOnly, peer - lex,
                      peer > lex ? foldOnly / (peer - lex) : 0.0);
        out << line;
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    RatioReporter reporter;
    return bench::RunBenchmarks(argc, argv, reporter);
}
