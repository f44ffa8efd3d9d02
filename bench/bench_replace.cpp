// Replace All over a 50 MB text with a million matches, of a three-letter literal and of the
// expression "[0-9]+x", against the editor widget's own search-and-replace loop (its search target
// walked match by match inside one undo action) in the same run; and the expression workbench's
// Find against a bare PCRE2 loop collecting the same matches.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/uApplicationOptions.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgSearchRegular.h"
#include "search/uTextSearch.h"
#include "widgets/uAppMessageBox.h"
#include "BenchTimes.h"

using namespace penwick;
using Sci = QsciScintillaBase;

namespace {

constexpr std::size_t kLines = 1000000;

// A million lines of 50 bytes, each with one "abc" and one number followed by "x".
const std::string& sample() {
    static const std::string text = [] {
        std::string line = "lorem ipsum abc dolor 123x sit amet, consectetur";
        line.resize(49, '.');
        line += '\n';
        std::string t;
        t.reserve(line.size() * kLines);
        for (std::size_t i = 0; i < kLines; ++i) t += line;
        return t;
    }();
    return text;
}

TMainDialog* window() {
    static TMainDialog* w = [] {
        auto* d = new TMainDialog({"penwick"});
        d->show();
        return d;
    }();
    return w;
}

TPageSource* page() {
    static TPageSource* p = TPageCollector::Instance().NewTextPage();
    return p;
}

void ourReplaceAll(benchmark::State& state, const char* pattern, bool regular, const char* with) {
    window();
    TPageSource* p = page();
    TSearchOptions& o = ApplicationOptions().Search();
    o.SetText(pattern);
    o.SetReplaceText(with);
    o.SetRegular(regular);
    o.SetCaseSensitive(true);
    o.SetWholeWords(false);
    o.SetSelectionOnly(false);
    o.SetFromCaret(false);
    TPageSource::ConfirmReplace = nullptr;  // every match replaced without a question
    for (auto _ : state) {
        state.PauseTiming();
        p->SetEditorBytes(sample());
        p->Editor()->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        state.ResumeTiming();
        bool all = true;
        p->FindReplace(true, false, all);
        state.PauseTiming();
        if (p->LastMatchCount() != kLines) state.SkipWithError("not every match was replaced");
        state.ResumeTiming();
    }
}

void widgetReplaceAll(benchmark::State& state, const char* pattern, bool regular, const char* with) {
    static QsciScintilla* ed = [] {
        auto* e = new QsciScintilla();
        e->setUtf8(true);
        // Told of changes only before they happen, as the page's own large texts are: the widget
        // would otherwise count the characters up to every change for its accessibility interface,
        // and the floor would be that count, not the search.
        e->SendScintilla(Sci::SCI_SETMODEVENTMASK, Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE);
        return e;
    }();
    const int flags = Sci::SCFIND_MATCHCASE | (regular ? Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX : 0);
    const long patternLength = static_cast<long>(std::char_traits<char>::length(pattern));
    const long withLength = static_cast<long>(std::char_traits<char>::length(with));
    for (auto _ : state) {
        state.PauseTiming();
        ed->SendScintilla(Sci::SCI_SETTEXT, uintptr_t(0), sample().c_str());
        ed->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        state.ResumeTiming();
        std::size_t count = 0;
        ed->setUpdatesEnabled(false);
        ed->SendScintilla(Sci::SCI_BEGINUNDOACTION);
        ed->SendScintilla(Sci::SCI_SETSEARCHFLAGS, flags);
        long from = 0;
        while (true) {
            ed->SendScintilla(Sci::SCI_SETTARGETRANGE, from, ed->SendScintilla(Sci::SCI_GETLENGTH));
            if (ed->SendScintilla(Sci::SCI_SEARCHINTARGET, patternLength, pattern) < 0) break;
            ed->SendScintilla(regular ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET, withLength, with);
            from = ed->SendScintilla(Sci::SCI_GETTARGETEND);
            ++count;
        }
        ed->SendScintilla(Sci::SCI_ENDUNDOACTION);
        ed->setUpdatesEnabled(true);
        state.PauseTiming();
        if (count != kLines) state.SkipWithError("the widget did not replace every match");
        state.ResumeTiming();
    }
}

void BM_ReplaceAllLiteral(benchmark::State& s) { ourReplaceAll(s, "abc", false, "xyz"); }
void BM_WidgetReplaceAllLiteral(benchmark::State& s) { widgetReplaceAll(s, "abc", false, "xyz"); }
void BM_ReplaceAllExpression(benchmark::State& s) { ourReplaceAll(s, "[0-9]+x", true, "N"); }
void BM_WidgetReplaceAllExpression(benchmark::State& s) { widgetReplaceAll(s, "[0-9]+x", true, "N"); }
BENCHMARK(BM_ReplaceAllLiteral)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WidgetReplaceAllLiteral)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReplaceAllExpression)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WidgetReplaceAllExpression)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_WorkbenchFind(benchmark::State& state) {
    window();
    TPageSource* p = page();
    p->SetEditorBytes(sample());
    SetMessageBoxHook([](const QString&, const QString&, TMsgButtons) { return int(mrOK); });
    TDialogSearchRegular d(window());
    d.cbSearchText->setEditText("[0-9]+x");
    for (auto _ : state) {
        const int n = d.Find();
        if (n != static_cast<int>(kLines)) state.SkipWithError("the workbench missed matches");
    }
    SetMessageBoxHook(nullptr);
}
BENCHMARK(BM_WorkbenchFind)->Unit(benchmark::kMillisecond)->Iterations(2);

// The workbench's matching alone: the program's expression engine collecting every match's text,
// without the list box that shows them.
void BM_WorkbenchMatches(benchmark::State& state) {
    const std::string& text = sample();
    for (auto _ : state) {
        TTextSearcher searcher({"[0-9]+x", true, true, false});
        const std::vector<std::string> found = ExtractMatches(searcher, text);
        if (found.size() != kLines) state.SkipWithError("the engine missed matches");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_WorkbenchMatches)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: compile once with the options the program's engine uses, match with the JIT, and
// keep each match's text.
void BM_BarePcre2Collect(benchmark::State& state) {
    const std::string& text = sample();
    int err = 0;
    PCRE2_SIZE at = 0;
    // Checking the whole subject's UTF-8 at every call would make the floor quadratic; the
    // program's engine takes invalid UTF-8 as it comes, and so does this loop.
    pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("[0-9]+x"), PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF, &err, &at, cc);
    pcre2_compile_context_free(cc);
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
    for (auto _ : state) {
        std::vector<std::string> found;
        PCRE2_SIZE from = 0;
        while (pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0, md, nullptr) > 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            found.emplace_back(text, ov[0], ov[1] - ov[0]);
            from = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        }
        if (found.size() != kLines) state.SkipWithError("the bare loop missed matches");
        benchmark::DoNotOptimize(found);
    }
    pcre2_match_data_free(md);
    pcre2_code_free(re);
}
BENCHMARK(BM_BarePcre2Collect)->Unit(benchmark::kMillisecond)->Iterations(2);

class RatioReporter : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        auto ratio = [this, &out](const char* what, const char* ours, const char* peer, const char* peerName) {
            const double a = Time(ours), b = Time(peer);
            if (a <= 0 || b <= 0) return;
            char line[240];
            std::snprintf(line, sizeof line, "%s: %.2f times the time of %s\n", what, a / b, peerName);
            out << line;
        };
        ratio("Replace All \"abc\" (1M matches, 50 MB)", "BM_ReplaceAllLiteral", "BM_WidgetReplaceAllLiteral",
              "the widget's own loop");
        ratio("Replace All [0-9]+x (1M matches, 50 MB)", "BM_ReplaceAllExpression", "BM_WidgetReplaceAllExpression",
              "the widget's own loop");
        ratio("workbench Find [0-9]+x (1M matches, list shown)", "BM_WorkbenchFind", "BM_BarePcre2Collect",
              "a bare PCRE2 loop");
        ratio("workbench matching [0-9]+x (1M matches)", "BM_WorkbenchMatches", "BM_BarePcre2Collect",
              "a bare PCRE2 loop");
    }
};

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/penwick-bench-XXXXXX";
    const std::string profile = mkdtemp(tmpl) ? tmpl : "/tmp";
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        setenv(v, (profile + "/" + v).c_str(), 1);
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TdmHighlighters::Instance();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
