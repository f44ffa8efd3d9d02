// The main window's search in files: the two commands, their dialogs, the run under the progress
// dialog, and the results panel with its items opening the file at their line and column.
#include <sys/stat.h>

#include <QAction>
#include <QFileInfo>
#include <QListWidget>
#include <memory>
#include <stdexcept>

#include "config/uApplicationOptions.h"
#include "config/uHighlighterList.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageEditor.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgProgressSearch.h"
#include "mainwindow/ui/dlgReplaceInFiles.h"
#include "search/uSearchJob.h"
#include "search/ui/frFolders.h"
#include "search/ui/uSearchResults.h"
#include "widgets/uAppMessageBox.h"
#include "widgets/uFileNames.h"

namespace penwick {

namespace {

constexpr int kSearchLabel = 238;  // "&Search for:"

// Device and inode of a file (links followed); false when it cannot be reached.
bool fileIdentity(const std::string& path, dev_t& device, ino_t& inode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// The pages that show this file, whatever name (link, other spelling) reached it.
std::vector<TPageEditor*> pagesOfFile(const std::string& path) {
    std::vector<TPageEditor*> pages;
    dev_t device{};
    ino_t inode{};
    if (!fileIdentity(path, device, inode)) return pages;
    TPageCollector& c = TPageCollector::Instance();
    for (int i = 0; i < c.PageCount(); ++i) {
        TPageEditor* page = c.EditorPageAt(i);
        if (!page || page->IsUntitled()) continue;
        dev_t d{};
        ino_t n{};
        if (fileIdentity(FileNameBytes(page->FileName), d, n) && d == device && n == inode) pages.push_back(page);
    }
    return pages;
}

}  // namespace

void TMainDialog::bindSearchInFilesCommands() {
    searchResults_ = new TSearchResultsPanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, searchResults_);
    searchResults_->hide();
    searchResults_->OpenResult = [this](const QString& path, int line, int column) {
        // The caret moves only in the page that shows the file: when the file is gone or opens
        // as bytes, no other page's caret is touched.
        TPageEditor* page = OpenFileCommand(path);
        if (auto* text = dynamic_cast<TPageSource*>(page); text && text == TPageCollector::Instance().ActiveTextPage()) {
            text->SetCaret(column, line);
            text->FocusView();
        }
    };
    bind("actFindSearchInFiles", [this] { RunSearchInFiles(false); });
    bind("actSearchReplaceInFiles", [this] { RunSearchInFiles(true); });
}

void TMainDialog::RunSearchInFiles(bool replace) {
    TPageCollector& c = TPageCollector::Instance();
    TSearchOptions& o = ApplicationOptions().Search();
    std::unique_ptr<TDialogSearchInFiles> dialog(replace ? new TDialogReplaceInFiles(this)
                                                         : new TDialogSearchInFiles(this));
    // File types: the registered ones in order, the active text page's selected.
    QStringList masks;
    TdmHighlighters& types = TdmHighlighters::Instance();
    for (int i = 0; i < types.Count(); ++i)
        if (IHighlighterScheme* scheme = types.Scheme(i)) masks << QString::fromStdString(FilterMasksOf(scheme->Filter()));
    TPageSource* text = c.ActiveTextPage();
    dialog->SetFileTypes(masks, text ? text->HighlighterIndex + 1 : 0);
    // One folder: the active page's, else the current one.
    TPageEditor* active = c.ActiveEditorPage();
    dialog->FrameFolders->SetItems(
        {active && !active->IsUntitled() ? QFileInfo(active->FileName).absolutePath() : CurrentDirectory()});
    dialog->LoadFrom(o);
    if (SearchInFilesDialogShown) SearchInFilesDialogShown(dialog.get());
    if (dialog->exec() != mrOk) return;

    // Open pages' files that exist, in page order; untitled pages have none.
    std::vector<std::string> openFiles;
    for (int i = 0; i < c.PageCount(); ++i)
        if (TPageEditor* page = c.EditorPageAt(i); page && !page->IsUntitled() && FileExists(page->FileName))
            openFiles.push_back(FileNameBytes(page->FileName));
    std::vector<std::string> job;
    QString jobError;
    try {
        job = dialog->Job(openFiles);
    } catch (const std::invalid_argument& e) {
        jobError = QString::fromUtf8(e.what());
    }
    dialog->StoreTo(o);
    o.Save();
    if (!jobError.isEmpty()) {
        AppMessageBox(jobError, TMsgButtons::OK, TMsgIcon::Error);
        return;
    }
    const QString windowTitle = dialog->windowTitle();
    const QString title = dialog->HeaderTitle();
    const QString info = dialog->HeaderInfo();
    dialog.reset();

    TDialogProgressSearch progress(this);
    progress.CopyHeader(windowTitle, title, info);
    progress.SetJob(std::move(job));
    progress.IsOpenWithUnsavedChanges = [](const std::string& path) {
        for (TPageEditor* page : pagesOfFile(path))
            if (page->IsModified()) return true;
        return false;
    };
    progress.FileRewritten = [](const std::string& path) {
        for (TPageEditor* page : pagesOfFile(path))
            if (!page->IsModified()) page->Reload();
    };
    if (ProgressDialogShown) ProgressDialogShown(&progress);
    progress.exec();

    const std::string findText = progress.FindText();
    const std::string fatal = progress.FatalError();
    // A cancelled run, or one that could not run, leaves the list as it was.
    if (progress.Completed() && fatal.empty()) {
        const std::vector<TFindResult> results = progress.Results();
        searchResults_->SetResults(
            results, QString::fromStdString(SearchRunTitle(TLanguage::Text(kSearchLabel).toStdString(), findText)));
        if (!results.empty()) searchResults_->show();
    }
    if (!fatal.empty()) AppMessageBox(QString::fromStdString(fatal), TMsgButtons::OK, TMsgIcon::Error);
    else AppMessageBox(QString::fromStdString(SearchSummaryText(findText, progress.Counts())), TMsgButtons::OK, TMsgIcon::None);
    UpdateActions();
}

}  // namespace penwick
