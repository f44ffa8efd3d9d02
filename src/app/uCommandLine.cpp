/*
 * Runs the command-line switches that need no editor window. RunCommandLineTool matches the first
 * argument against the table from commands() and checks that enough arguments follow. It then
 * either runs the entry's function with the remaining arguments and the two streams, or, for an
 * entry without a function, hands the switch name back for the caller to run with the window
 * system. The same table supplies the option lines of CommandLineHelp, so a row added there is
 * both runnable and listed. An argument that matches no row and does not look like a long option
 * is left for the editor.
 */
#include "app/uCommandLine.h"

#include <functional>
#include <ostream>

#include "base/uCodepages.h"
#include "base/uUtils.h"
#include "base/uVersion.h"
#include "config/uRegistryFile.h"
#include "config/uRegistryEx.h"
#include "documents/uFileKind.h"
#include "documents/uHighlighterChoice.h"
#include "documents/uHighlighterTable.h"
#include "search/uThreadFindReplace.h"

namespace penwick {

namespace {

// One row of the switch table: Name is compared with the first argument exactly, case included,
// and Synopsis and Description together make its help line.
struct CliCommand {
    const char* Name;
    const char* Synopsis;
    const char* Description;
    std::size_t MinArgs;  // arguments the switch needs after itself
    // Null for a switch the caller runs with the window system (TCliOutcome::WindowMode); its
    // arguments are checked here, exactly MinArgs of them.
    std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)> Run;
};

// Ignores its arguments and returns 0.
int printVersion(const std::vector<std::string>&, std::ostream& out, std::ostream&) {
    out << Version().ProductTitle << ' ' << Version().FileVersion << '\n';
    return 0;
}

// Prints the text CommandLineHelp builds from the table and returns 0.
int printHelp(const std::vector<std::string>&, std::ostream& out, std::ostream&) {
    out << CommandLineHelp();
    return 0;
}

// One line per file: how a first open would show it, its size and checksum. A file that cannot
// be read is reported on the error stream and the others go on.
// The language list as the program starts with it: the user's hidden languages removed and the
// stored filters applied.
THighlighterTable startupHighlighterTable() {
    // When the main key cannot be opened, hidden stays empty and StartUp receives an empty list.
    THighlighterTable table;
    TRegistryEx reg;
    std::string hidden;
    if (reg.OpenKeyReadOnly(kMainKey)) {
        hidden = reg.ReadTextDef("notUsedHL", "");
        reg.CloseKey();
    }
    // The callback gives StartUp a language's stored filter: nullopt when the language has no
    // Color key at all, and an empty string when the key exists without a DefaultFilter value.
    table.StartUp(hidden, [](const std::string& name) -> std::optional<std::string> {
        TRegistryEx colors;
        if (!colors.OpenKeyReadOnly(std::string(kMainKey) + "Color\\" + name + "\\")) return std::nullopt;
        return colors.ReadTextDef("DefaultFilter", "");
    });
    return table;
}

int printFileInfo(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    int status = 0;
    // Built once and shared by every file, so the highlighter for each file is chosen from the
    // same list.
    const THighlighterTable table = startupHighlighterTable();
    for (const auto& file : files) {
        try {
            // Only regular files are inspected: a FIFO would wait for a writer, a device never ends.
            if (const std::string why = NotRegularFileReason(file); !why.empty()) throw EFileError("open", file, why);
            const TFileInfo info = InspectFile(file);
            out << "path=" << file << "\tkind=" << (info.Binary ? "hex" : "text")
                << "\tencoding=" << int(info.Encoding) << "\tcharset=" << info.Charset << "\tcodepage=" << CharsetCodePageName(info.Charset)
                << "\tlinebreak=" << int(info.LineBreak) << "\thighlighter="
                << table.PositionName(ChooseHighlighterPositionForFile(table, file)) << "\tsize=" << info.Size << "\tcrc=" << info.Crc
                << '\n';
        } catch (const EFileError& e) {
            err << "penwick: cannot open " << file << ": " << e.Reason() << '\n';
            // Once any file has failed, status stays 1, while the loop goes on with the remaining
            // files.
            status = 1;
        } catch (const std::exception& e) {
            err << "penwick: cannot open " << file << ": " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}

// Runs a search job without a window: every result line to `out` as it comes, the summary to
// `err`. 0 when an occurrence or a listed file was reported, 1 when none was, 2 when the job
// cannot run (unreadable job file, invalid mask or expression).
int runSearchJob(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string text;
    try {
        // args[0] exists because the table gives --search a MinArgs of 1 and RunCommandLineTool
        // checks it first.
        text = ReadWholeFile(args[0]);
    } catch (const EFileError& e) {
        err << "penwick: cannot read the job " << args[0] << ": " << e.Reason() << '\n';
        return 2;
    }
    // Keeps only a flag: each result line is written as it arrives, and only an occurrence or a
    // listed file counts as found, so a run that printed nothing but error lines still ends with
    // 1.
    struct Printer : TFindReplaceEvents {
        std::ostream& Out;
        bool Found = false;
        explicit Printer(std::ostream& o) : Out(o) {}
        void OnResult(const TFindResult& r) override {
            Out << r.Text << '\n';
            if (r.Kind == TFindResultKind::Occurrence || r.Kind == TFindResultKind::FileListed) Found = true;
        }
    } printer(out);
    TThreadFindReplace run(SplitJobLines(text), printer);
    run.Start();
    // The counts and the fatal error are read only after Wait has returned.
    run.Wait();
    // Flushing here puts every result line ahead of the summary when both streams go to one
    // terminal.
    out.flush();
    // A fatal error takes precedence over the counts: the run returns 2 and prints no summary.
    if (const std::string fatal = run.FatalError(); !fatal.empty()) {
        err << "penwick: " << fatal << '\n';
        return 2;
    }
    const TFindCounts c = run.Counts();
    err << "Find Text is \"" << run.FindText() << "\".\n"
        << "Found " << c.TotalMatches << " total matches in " << c.MatchedFiles << " file(s).\n"
        << "Ready, searched " << c.SearchedFiles << " files in " << c.Seconds << " second(s).\n";
    return printer.Found ? 0 : 1;
}

const std::vector<CliCommand>& commands() {
    // Built on the first call and kept for the rest of the run; the order of the rows is the order
    // of the help lines.
    static const std::vector<CliCommand> table = {
        {"--help", "--help", "show this help and exit", 0, printHelp},
        {"--version", "--version", "show the product title and file version and exit", 0, printVersion},
        {"--export-settings", "--export-settings FILE",
         "write all settings to FILE as a .reg file and exit (a pipe or /dev/stdout is written in place)", 1,
         [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
             // a[0] exists because RunCommandLineTool has already checked MinArgs.
             return ExportSettingsCommand(a[0], out, err);
         }},
        {"--import-settings", "--import-settings FILE",
         "merge the settings of a .reg file into the store and exit", 1,
         [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
             return ImportSettingsCommand(a[0], out, err);
         }},
        {"--print-to-pdf", "--print-to-pdf OUT.pdf FILE",
         "print FILE as Print would, with the stored print settings, into the PDF file OUT.pdf and exit "
         "(no display needed; exit status 1 with the reason when it cannot)",
         2, nullptr},
        {"--info", "--info FILE...", "print how each file would open (kind, encoding, charset and code page, line breaks, highlighter, size, checksum); exit status 1 when one cannot be read", 1,
         printFileInfo},
        {"--search", "--search JOBFILE",
         "run a search (or replacement) job without a window: every result line to standard output, "
         "the summary to standard error; exit status 0 when something was found or listed, 1 when "
         "nothing was, 2 when the job cannot run (see Search jobs below)",
         1, runSearchJob},
    };
    return table;
}

}  // namespace

std::string CommandLineHelp() {
    std::string text = "Usage: penwick [SWITCHES] [FILE...]\n"
                       "       penwick OPTION\n\n"
                       "Opens each FILE in the running editor, or starts it. A file that does not exist\n"
                       "is created empty; a FIFO, device or folder is refused. The switches go to the\n"
                       "file opened last. Exit status 1 when a running editor could not take the files.\n\n"
                       "Switches (exactly these forms, any case; -x:N works as /x:N):\n"
                       "  /x:N            put the caret in column N of the opened file\n"
                       "  /y:N            put the caret on line N of the opened file\n"
                       "  /p              print the file on the default printer and exit (0 printed,\n"
                       "                  1 with the reason: no printer, no such file, not text)\n"
                       "  /pp             open the file and show its print preview (in a window of its\n"
                       "                  own: never handed to a running editor)\n"
                       "\n"
                       "Options:\n";
    for (const auto& c : commands()) {
        std::string syn = c.Synopsis;
        // Synopses shorter than 26 characters are padded so the descriptions line up:
        // "--export-settings FILE" (22) gets 4 blanks, while "--print-to-pdf OUT.pdf FILE" (27) is
        // left as it is and followed by the single blank.
        if (syn.size() < 26) syn.resize(26, ' ');
        text += "  " + syn + " " + c.Description + "\n";
    }
    text += "\nSearch jobs (--search): a [main] section with findtext, replacetext, filefilter (masks\n"
            "separated by ';' or ','), the switches matchcase, wholewords, regexp, displines, recurse,\n"
            "matchcount, checkbinary, skipbinary, doreplace, escapeseq, backup (on unless 0) and\n"
            "forcebakfiles (0 or 1), and idle (milliseconds before each file); a [files] section with\n"
            "count and the files numbered 1 to count; a [dirs] section with count and the folders numbered\n"
            "1 to count (numbers left out are skipped).\n"
            "One 'name=value' a line; the texts (findtext, replacetext, filefilter, files and folders)\n"
            "are everything after the first '=', blanks included; numbers and switches are trimmed.\n"
            "Result lines: PATH [LINE, COLUMN] \"\" (or \": LINE TEXT\" with displines=1), an empty\n"
            "line after each file's occurrences, and error lines. A replacement rewrites each file in\n"
            "its own encoding, after copying it to FILE.bak (FILE.bak1, ... with forcebakfiles=1).\n";
    return text;
}

TCliOutcome RunCommandLineTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // With no arguments nothing is handled, and the editor starts.
    if (args.empty()) return {};
    for (const auto& c : commands()) {
        if (args[0] != c.Name) continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // Too few arguments end the run with status 2; extra arguments go on to Run, so "--info a
        // b c" inspects three files.
        if (rest.size() < c.MinArgs) {
            err << "penwick: " << c.Name << " needs " << (c.MinArgs == 1 ? "an argument" : "arguments")
                << " (" << c.Synopsis << ")\n";
            return {true, 2};
        }
        if (!c.Run) {
            // A window-mode switch needs exactly MinArgs arguments because the caller reads them
            // from fixed argv positions: for --print-to-pdf, main takes argv[2] as OUT.pdf and
            // argv[3] as FILE.
            if (rest.size() != c.MinArgs) {
                err << "penwick: " << c.Name << " takes " << c.MinArgs << " arguments (" << c.Synopsis << ")\n";
                return {true, 2};
            }
            return {false, 0, c.Name};
        }
        return {true, c.Run(rest, out, err)};
    }
    // A word longer than two characters that starts with "--" is an unknown option and ends the
    // run with status 2; a bare "--", a slash switch such as /p, or a file name falls through to
    // the editor.
    if (args[0].size() > 2 && args[0].compare(0, 2, "--") == 0) {
        err << "penwick: unknown option " << args[0] << " (see penwick --help)\n";
        return {true, 2};
    }
    return {};
}

}  // namespace penwick
