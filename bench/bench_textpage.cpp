// Opening a 100 MB file into a text page, against the floor: the same bytes read and handed to a
// bare editor widget with setText in the same run. Also the page's resident memory per byte of
// text, and a keystroke at the end of the open file against one in the bare widget holding the
// same text.
#include <benchmark/benchmark.h>
#include <Qsci/qsciscintilla.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QStringDecoder>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "base/uCodepages.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uPageSource.h"
#include "BenchFiles.h"
#include "BenchTimes.h"

using namespace penwick;

namespace {

constexpr std::size_t kSize = 100u * 1000u * 1000u;

std::string folder() { return bench::Folder(); }

// Lines of Latin and Cyrillic text; the UTF-8 file as it is, the cp1251 file with the Cyrillic
// letters as single bytes. Both about kSize bytes.
void writeFiles() {
    const std::string line8 = "Строка текста: some words of ASCII text, и ещё немного кириллицы 0123456789\n";
    std::string line1251;
    for (std::size_t i = 0; i < line8.size();) {
        const unsigned char c = static_cast<unsigned char>(line8[i]);
        if (c < 0x80) {
            line1251 += static_cast<char>(c);
            ++i;
            continue;
        }
        const unsigned cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(line8[i + 1]) & 0x3F);
        line1251 += static_cast<char>(cp == 0x451 ? 0xB8 : cp - 0x410 + 0xC0);
        i += 2;
    }
    for (const auto& [name, line] : {std::pair{"/utf8.txt", line8}, std::pair{"/cp1251.txt", line1251}}) {
        std::ofstream out(folder() + name, std::ios::binary);
        std::string block;
        while (block.size() < (1u << 20)) block += line;
        for (std::size_t written = 0; written < kSize; written += block.size()) out << block;
    }
}

QString file(const char* name) { return QString::fromStdString(folder() + name); }

long rssBytes() { return bench::ResidentBytes(); }

TPageSource* openPage(const QString& name) {
    TPageSource* page = TPageSource::Create(nullptr);
    page->LoadFromFile(name, false);
    return page;
}

void closePage(TPageSource* page) { delete page->Form(); }

void BM_PageOpenUtf8(benchmark::State& state) {
    for (auto _ : state) {
        TPageSource* page = openPage(file("/utf8.txt"));
        benchmark::DoNotOptimize(page->SizeInBytes());
        state.PauseTiming();
        closePage(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageOpenUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareSetTextUtf8(benchmark::State& state) {
    for (auto _ : state) {
        auto ed = std::make_unique<QsciScintilla>();
        ed->setUtf8(true);
        QFile f(file("/utf8.txt"));
        f.open(QIODevice::ReadOnly);
        ed->setText(QString::fromUtf8(f.readAll()));
        benchmark::DoNotOptimize(ed->length());
        state.PauseTiming();
        ed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareSetTextUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor the page is held to: read in blocks, decode with the same converter, append to a bare
// widget with its change notices masked and its buffer sized up front.
void bareLoad(const QString& name, bool codePage) {
    auto ed = std::make_unique<QsciScintilla>();
    ed->setUtf8(true);
    ed->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0);
    ed->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    const std::string path = name.toStdString();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    ed->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, static_cast<unsigned long>(size) * (codePage ? 2 : 1) + 1);
    std::string block(1 << 20, '\0');
    for (;;) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), f);
        if (n == 0) break;
        const std::string_view bytes(block.data(), n);
        if (codePage) {
            const std::string text = DecodeByCharset(bytes, kCharsetWindows);
            ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
        } else {
            ed->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(n), block.data());
        }
    }
    std::fclose(f);
    benchmark::DoNotOptimize(ed->length());
}

void BM_BareLoaderUtf8(benchmark::State& state) {
    for (auto _ : state) bareLoad(file("/utf8.txt"), false);
}
BENCHMARK(BM_BareLoaderUtf8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareLoaderCp1251(benchmark::State& state) {
    for (auto _ : state) bareLoad(file("/cp1251.txt"), true);
}
BENCHMARK(BM_BareLoaderCp1251)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageOpenCp1251(benchmark::State& state) {
    for (auto _ : state) {
        TPageSource* page = openPage(file("/cp1251.txt"));
        benchmark::DoNotOptimize(page->SizeInBytes());
        state.PauseTiming();
        closePage(page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageOpenCp1251)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareSetTextCp1251(benchmark::State& state) {
    for (auto _ : state) {
        auto ed = std::make_unique<QsciScintilla>();
        ed->setUtf8(true);
        QFile f(file("/cp1251.txt"));
        f.open(QIODevice::ReadOnly);
        QStringDecoder decode("windows-1251");
        const QByteArray bytes = f.readAll();
        // Without a cp1251 decoder in this Qt the floor reads Latin-1, which is only cheaper.
        ed->setText(decode.isValid() ? QString(decode(bytes)) : QString::fromLatin1(bytes));
        benchmark::DoNotOptimize(ed->length());
        state.PauseTiming();
        ed.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareSetTextCp1251)->Unit(benchmark::kMillisecond)->Iterations(3);

void typeAtEnd(benchmark::State& state, QsciScintilla* ed) {
    ed->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    ed->setFocus();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(ed, &press);
        QApplication::processEvents();
    }
}

void BM_PageTypeAtEnd(benchmark::State& state) {
    static TPageSource* page = openPage(file("/utf8.txt"));
    page->Form()->resize(800, 600);
    page->Form()->show();
    typeAtEnd(state, page->Editor());
}
BENCHMARK(BM_PageTypeAtEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BareTypeAtEnd(benchmark::State& state) {
    static QsciScintilla* ed = [] {
        auto* e = new QsciScintilla();
        e->setUtf8(true);
        QFile f(file("/utf8.txt"));
        f.open(QIODevice::ReadOnly);
        e->setText(QString::fromUtf8(f.readAll()));
        e->resize(800, 600);
        e->show();
        return e;
    }();
    typeAtEnd(state, ed);
}
BENCHMARK(BM_BareTypeAtEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

class RatioReporter : public bench::TimesReporter {
protected:
    void Summarize(std::ostream& out) override {
        auto ratio = [this, &out](const char* what, const char* page, const char* peer) {
            const double a = Time(page), b = Time(peer);
            if (a <= 0 || b <= 0) return;
            char line[200];
            std::snprintf(line, sizeof line, "%s: the page takes %.2f times the bare widget\n", what, a / b);
            out << line;
        };
        ratio("open 100 MB UTF-8", "BM_PageOpenUtf8", "BM_BareSetTextUtf8");
        ratio("open 100 MB cp1251", "BM_PageOpenCp1251", "BM_BareSetTextCp1251");
        ratio("open 100 MB UTF-8 against the bare loader", "BM_PageOpenUtf8", "BM_BareLoaderUtf8");
        ratio("open 100 MB cp1251 against the bare loader", "BM_PageOpenCp1251", "BM_BareLoaderCp1251");
        ratio("type at the end of 100 MB", "BM_PageTypeAtEnd", "BM_BareTypeAtEnd");
        // The goals `make bench` sums up at its end.
        if (const char* results = std::getenv("PENWICK_BENCH_RESULTS")) {
            std::ofstream outFile(results, std::ios::app);
            auto goal = [&](const char* what, const char* page, const char* floor, double limit) {
                const double a = Time(page), b = Time(floor);
                if (a > 0 && b > 0) outFile << what << "\t" << a / b << "\t" << limit << "\n";
            };
            goal("in-process open, 100 MB UTF-8 / bare loader", "BM_PageOpenUtf8", "BM_BareLoaderUtf8", 1.2);
            goal("in-process open, 100 MB cp1251 / bare loader", "BM_PageOpenCp1251", "BM_BareLoaderCp1251", 1.2);
        }
    }
};

// Resident memory of one open page per byte of the file's text (the text as UTF-8 in the editor).
void reportMemory(const char* name, const char* what) {
    const long before = rssBytes();
    TPageSource* page = openPage(file(name));
    const long after = rssBytes();
    const double textBytes = static_cast<double>(page->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    std::printf("%s: %.2f bytes resident per byte of text (%.0f MB text, %.0f MB more resident, %.0f MB in all)\n",
                what, static_cast<double>(after - before) / textBytes, textBytes / 1e6, (after - before) / 1e6,
                after / 1e6);
    std::printf("%s: %.2f bytes resident per byte of the file, process total\n", what,
                static_cast<double>(after) / static_cast<double>(kSize));
    closePage(page);
}

}  // namespace

int main(int argc, char** argv) {
    // A private profile: the page writes its position history to the data folder.
    bench::UsePrivateProfile();
    QApplication app(argc, argv);
    // The cp1251 file is read as the ANSI code page: the same converter for the page and the floor.
    SetAnsiCodePageSource([] { return 1251; });
    TdmHighlighters::Instance();
    writeFiles();
    reportMemory("/utf8.txt", "100 MB UTF-8 file");
    reportMemory("/cp1251.txt", "100 MB cp1251 file");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench::RemoveFolder();
    return 0;
}
