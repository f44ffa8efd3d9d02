// Colouring and folding of every sample in the highlight data folder, as a text page shows them,
// against the expected files beside the sample:
//
//   <sample>.styled  first line "language: <name>" (the language the page chose for the file), then
//                    the text with the name of the colouring attribute before each run of it
//                    ("{Comment}// note"), repeated at every line start; "{}" is plain text,
//                    "{style N}" a lexer style no attribute paints (plain too). Blanks
//                    take no marker of their own (only their paper would show).
//   <sample>.folded  one line per text line: its fold depth, "+" where a region opens, "| ", the text.
//
// A sample whose extension picks another language is shown in the one the folder's LANGUAGES file
// names for it, chosen as from the colour scheme menu.
// A mismatch writes the file as it came out to <build>/highlight-expected/<file>.new and names it;
// with PENWICK_UPDATE_EXPECTED set (make update-expected) the expected files are rewritten instead,
// for review in the diff.
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <map>
#include <set>

#include "QtTestMain.h"
#include "UiTestHelpers.h"
#include "config/uLanguage.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/uFoldApplier.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"

using namespace penwick;
using namespace penwick::test;

namespace {

using Sci = QsciScintillaBase;

const QString kLanguagesFile = QStringLiteral("LANGUAGES");

std::string styledText(QsciScintilla* ed, const std::string& language) {
    TdmHighlighters& hl = TdmHighlighters::Instance();
    std::string out = "language: " + language + "\n";
    const long length = ed->SendScintilla(Sci::SCI_GETLENGTH);
    const char* text = reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    bool lineStart = true;
    std::string current;
    for (long pos = 0; pos < length; ++pos) {
        const char c = text[pos];
        if (c == '\n') {
            out += '\n';
            lineStart = true;
            continue;
        }
        const bool blank = c == ' ' || c == '\t' || c == '\r';
        // Continuation bytes of a UTF-8 character belong to the run of its first byte.
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!blank && !continuation) {
            std::string name = hl.AttributeNameAt(ed, pos);
            // A lexer style that no attribute paints shows in the editor's plain colours: name its
            // number, so a gap in a language's table stands out in review.
            if (const long style = ed->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos));
                name.empty() && style != 0)
                name = "style " + std::to_string(style);
            if (lineStart || name != current) out += "{" + name + "}";
            current = name;
            lineStart = false;
        }
        if (c != '\r') out += c;
    }
    return out;
}

std::string foldedText(QsciScintilla* ed) {
    std::string out;
    const long lines = ed->SendScintilla(Sci::SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const long level = ed->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line));
        const long depth = (level & Sci::SC_FOLDLEVELNUMBERMASK) - Sci::SC_FOLDLEVELBASE;
        const long from = ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long to = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
        std::string text(reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, to - from)),
                         static_cast<std::size_t>(to - from));
        if (!text.empty() && text.back() == '\r') text.pop_back();
        out += std::to_string(depth) + ((level & Sci::SC_FOLDLEVELHEADERFLAG) ? "+" : " ") + "|" +
               (text.empty() ? "" : " " + text) + "\n";
    }
    return out;
}

// The line where two texts part, for the message.
int firstDifference(const std::string& a, const std::string& b) {
    int line = 1;
    for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\n') ++line;
    return line;
}

}  // namespace

class TestHighlightExpected : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void init() { LoadBuiltInLanguage(); }

    void everySampleMatchesItsExpectedFiles() {
        const QString folder = QStringLiteral(PENWICK_TEST_DATA "/highlight");
        const QString outFolder = QStringLiteral(PENWICK_BUILD_DIR "/highlight-expected");
        const bool update = qEnvironmentVariableIsSet("PENWICK_UPDATE_EXPECTED");
        QDir().mkpath(outFolder);
        for (const QFileInfo& stale : QDir(outFolder).entryInfoList(QDir::Files)) QFile::remove(stale.filePath());

        // Samples shown in a language their extension does not pick ("sample.x: Language").
        std::map<QString, std::string> chosen;
        for (const QByteArray& line : readFile(folder + "/" + kLanguagesFile).split('\n')) {
            const int colon = line.indexOf(':');
            if (line.startsWith('#') || colon < 0) continue;
            chosen[QString::fromUtf8(line.left(colon).trimmed())] = line.mid(colon + 1).trimmed().toStdString();
        }

        QStringList samples, failures;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
            const QString suffix = f.suffix();
            if (f.fileName() == kLanguagesFile) continue;
            if (suffix == "styled" || suffix == "folded") {
                const QString sample = folder + "/" + f.completeBaseName();
                if (!QFileInfo::exists(sample)) failures << f.fileName() + ": an expected file without its sample";
                continue;
            }
            samples << f.fileName();
        }
        QVERIFY2(!samples.isEmpty(), qPrintable(folder));

        TMainDialog w;
        w.show();
        std::set<std::string> languages;
        for (const QString& name : samples) {
            const QString copy = writeFile(dir_.filePath(name), readFile(folder + "/" + name));
            auto* page = dynamic_cast<TPageSource*>(w.OpenFileCommand(copy));
            if (!page) {
                failures << name + ": did not open as a text page";
                continue;
            }
            if (const auto it = chosen.find(name); it != chosen.end()) {
                const int position = TdmHighlighters::Instance().Table().PositionByName(it->second);
                if (position < 0) {
                    failures << name + ": no language " + QString::fromStdString(it->second);
                    continue;
                }
                page->SetHighlighter(position);
            }
            QsciScintilla* ed = page->Editor();
            // The whole text styled now, as scrolling through it would.
            ed->SendScintilla(Sci::SCI_COLOURISE, 0, -1L);
            // The fold levels otherwise arrive from the background.
            TFoldApplier::Instance().ScanNow(ed);
            const std::string language = page->HighlighterName().toStdString();
            languages.insert(language);
            const std::pair<const char*, std::string> outputs[] = {{".styled", styledText(ed, language)},
                                                                  {".folded", foldedText(ed)}};
            for (const auto& [ext, got] : outputs) {
                const QString expectedPath = folder + "/" + name + ext;
                if (update) {
                    writeFile(expectedPath, QByteArray::fromStdString(got));
                    continue;
                }
                const std::string expected = readFile(expectedPath).toStdString();
                if (expected == got) continue;
                const QString newPath = outFolder + "/" + name + ext + ".new";
                writeFile(newPath, QByteArray::fromStdString(got));
                failures << (expected.empty() && !QFileInfo::exists(expectedPath)
                                 ? QString("%1%2: no expected file; what came out is in %3").arg(name, ext, newPath)
                                 : QString("%1%2 differs from line %3 on; what came out is in %4")
                                       .arg(name, ext)
                                       .arg(firstDifference(expected, got))
                                       .arg(newPath));
            }
            run(w, "actFileCloseAll");
        }
        // Every language has a sample: the walk covers the whole table.
        for (int i = 0; i < THighlighterTable::BuiltInCount(); ++i) {
            const std::string language = TdmHighlighters::Instance().Table().PositionName(i);
            if (!languages.count(language)) failures << QString::fromStdString("no sample is coloured as " + language);
        }
        // One line each: a long message is cut short by the test framework.
        for (const QString& f : failures) qWarning().noquote() << f;
        QVERIFY2(failures.isEmpty(), qPrintable(QString("%1 mismatches, listed above").arg(failures.size())));
    }
};

PENWICK_QTEST_MAIN(TestHighlightExpected)
#include "test_HighlightExpected.moc"
