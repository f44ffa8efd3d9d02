/*
 * Finds, creates and opens pages through the bound child area, and keeps one tab and one
 * window-list row per view, each keyed by the view's address. Lookups read the area's activation
 * history, so positions shift as views are activated. The lookups and the page-making calls return
 * null (or -1 for the count) until BindViews has given an area. OpenFile normalises the path,
 * activates a page already showing the file, refuses files that are not regular, and picks a byte
 * page for binary or oversize text; otherwise it uses a text page, reusing an empty untitled one.
 */
#include "documents/ui/uPageCollector.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QTabBar>
#include <QTreeWidget>

#include "base/uFileIO.h"
#include "base/uPathUtils.h"
#include "widgets/uAppMessageBox.h"
#include "documents/ui/frmCustom.h"
#include "documents/uFileKind.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"
#include "widgets/uFileNames.h"

namespace penwick {

namespace {

// Empty or nonexistent names (an untitled page, a deleted file) get an empty icon; the provider is
// built once, on first use.
QIcon fileIcon(const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) return {};
    static QFileIconProvider provider;
    return provider.icon(QFileInfo(fileName));
}

// For example "/home/u/a.txt" gives "/home/u", with no trailing slash; an untitled page gives an
// empty string.
QString folderOf(const QString& fileName) { return fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath(); }

// Tab data and window-list rows store this address to tie them to their view; RefreshTab finds its
// rows by it.
quintptr key(const TFormCustom* view) { return reinterpret_cast<quintptr>(view); }

}  // namespace

TPageCollector& TPageCollector::Instance() {
    static TPageCollector collector;
    return collector;
}

// Each pointer is set only while it is still null, so a second call keeps the first views until
// Unbind clears them.
void TPageCollector::BindViews(QMdiArea* area, QTabBar* tabBar, QTreeWidget* windowList) {
    if (!area_) area_ = area;
    if (!tabBar_) tabBar_ = tabBar;
    if (!windowList_) windowList_ = windowList;
}

void TPageCollector::Unbind() {
    area_ = nullptr;
    tabBar_ = nullptr;
    windowList_ = nullptr;
}

int TPageCollector::PageCount() const {
    if (!area_) return -1;
    return static_cast<int>(area_->subWindowList().size());
}

TPageCustom* TPageCollector::PageAt(int index) const {
    if (!area_) return nullptr;
    // The area lists views oldest activation first; position 0 is the most recent.
    const auto list = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (index < 0 || index >= list.size()) return nullptr;
    // With views activated A, then B, then C, the list is [A, B, C], and index 0 reads list[2],
    // which is C, the active view.
    auto* view = qobject_cast<TFormCustom*>(list[list.size() - 1 - index]);
    return view ? view->Page() : nullptr;
}

// Null both out of range and when the page at that position is not an editor page.
TPageEditor* TPageCollector::EditorPageAt(int index) const { return dynamic_cast<TPageEditor*>(PageAt(index)); }

TFormCustom* TPageCollector::ActiveView() const {
    return area_ ? qobject_cast<TFormCustom*>(area_->currentSubWindow()) : nullptr;
}

TPageCustom* TPageCollector::ActivePage() const {
    TFormCustom* view = ActiveView();
    return view ? view->Page() : nullptr;
}

TPageEditor* TPageCollector::ActiveEditorPage() const { return dynamic_cast<TPageEditor*>(ActivePage()); }
TPageSource* TPageCollector::ActiveTextPage() const { return dynamic_cast<TPageSource*>(ActivePage()); }
TPageHex* TPageCollector::ActiveHexPage() const { return dynamic_cast<TPageHex*>(ActivePage()); }

TPageEditor* TPageCollector::FindByFileName(const QString& name) const {
    const int count = PageCount();
    // Untitled pages are skipped, so an empty name never matches; the comparison is exact, so
    // callers pass the full normalised form.
    for (int i = 0; i < count; ++i)
        if (TPageEditor* page = EditorPageAt(i); page && !page->FileName.isEmpty() && page->FileName == name) return page;
    return nullptr;
}

template <class Page>
Page* TPageCollector::createPage() {
    // The page gets a copy of ViewClosed as it stands now, so setting ViewClosed later leaves
    // existing pages with the old handler.
    Page* page = Page::Create(area_);
    page->OnViewClosed = ViewClosed;
    return page;
}

TPageSource* TPageCollector::NewTextPage() {
    if (!area_) return nullptr;
    TPageSource* page = createPage<TPageSource>();
    page->Initialize();
    AddTab(page, QString());
    page->Activate();
    return page;
}

TPageHex* TPageCollector::NewHexPage() {
    if (!area_) return nullptr;
    TPageHex* page = createPage<TPageHex>();
    AddTab(page, QString());
    page->ShowMaximized();
    return page;
}

void TPageCollector::moveCaret(TPageEditor* page, TCaretPosition caret) const {
    auto* text = dynamic_cast<TPageSource*>(page);
    if (!text) return;
    // Column and line go in two calls, with -1 meaning "leave as is", so a caret that gives only a
    // line keeps the current column.
    if (caret.Column != -1) text->SetCaret(caret.Column, -1);
    if (caret.Line != -1) text->SetCaret(-1, caret.Line);
}

TPageEditor* TPageCollector::OpenFile(const QString& name, TCaretPosition caret, bool& created) {
    created = false;
    if (!area_) return nullptr;
    // Relative names are resolved against the current directory, so the same file named two ways
    // yields one full name for the lookup below.
    const QString full = FileNameFromBytes(NormaliseOpenPath(FileNameBytes(name), FileNameBytes(CurrentDirectory())));

    // An already open file is only activated and its caret moved; created stays false.
    if (TPageEditor* open = FindByFileName(full)) {
        open->Activate();
        moveCaret(open, caret);
        return open;
    }

    // Only regular files become pages: a FIFO would wait for a writer, a device never ends.
    if (const std::string why = NotRegularFileReason(FileNameBytes(full)); !why.empty()) {
        ReportCannotOpen(full, QString::fromStdString(why));
        return nullptr;
    }
    bool binary = false;
    std::int64_t textSize = 0;  // set when the text would not fit the editor
    try {
        // A name with no file behind it yet is neither binary nor oversize, so it goes to a text
        // page.
        binary = FileExists(full) && IsBinaryFile(FileNameBytes(full));
        if (!binary && FileExists(full)) textSize = TextSizeBeyondLimit(FileNameBytes(full));
    } catch (const std::exception&) {
        binary = false;  // unreadable: the text page reports it when it loads
    }
    if (textSize > 0) {
        // Positions in the editor are 32-bit: such a text would show garbage and save edits at
        // the wrong place. The bytes are shown instead, and the user told why.
        binary = true;
        const QLocale locale;
        AppMessageBox(QString("%1 is too large to edit as text: its text would take %2 bytes, more than %3.\n"
                              "It is opened as bytes.")
                          .arg(QFileInfo(full).fileName(), locale.toString(static_cast<qlonglong>(textSize)),
                               locale.toString(static_cast<qlonglong>(kMaxTextBytes))),
                      TMsgButtons::OK, TMsgIcon::Information);
    }
    if (binary) {
        // A byte page is always a new page, even when the active page is an empty untitled text
        // page.
        TPageHex* hex = createPage<TPageHex>();
        created = true;
        hex->ShowMaximized();
        hex->LoadFromFile(full, false);
        AddTab(hex, full);
        return hex;
    }

    // An active page is reused only when it is untitled, unmodified and holds zero bytes, such as
    // a fresh page from NewTextPage, so no empty tab is left beside the file.
    TPageSource* page = ActiveTextPage();
    const bool reuse = page && page->IsUntitled() && !page->IsModified() &&
                       page->Editor()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == 0;
    if (!reuse) {
        page = createPage<TPageSource>();
        created = true;
        page->Initialize();
        // A new page gets its tab with the file name now; a reused page keeps its untitled tab
        // until RefreshTab below.
        AddTab(page, full);
    }
    page->ShowMaximized();
    page->LoadFromFile(full, false);
    if (page->LoadCancelled()) {
        // The pages stay as they were: a page made for this file goes, a reused empty one stays.
        if (created && page->View()) {
            // The page made for this file is closed without asking, and the caller gets null while
            // created is still true.
            page->View()->CloseWithoutPrompt();
            return nullptr;
        }
        // A reused page is returned as it is, and its tab is not refreshed.
        return page;
    }
    moveCaret(page, caret);
    // Only a reused page needs this, because its tab was added without a file name.
    if (reuse) RefreshTab(page);
    page->Activate();
    return page;
}

void TPageCollector::AddTab(TPageCustom* page, const QString& fileName) {
    if (!page || !page->View()) return;
    TFormCustom* view = page->View();
    if (tabBar_) {
        // Blocking the tab bar's signals keeps addTab and setCurrentIndex from reporting a change
        // of current tab to whatever is connected.
        const QSignalBlocker block(tabBar_);
        const int i = tabBar_->addTab(fileIcon(fileName), page->Caption);
        tabBar_->setTabData(i, QVariant::fromValue(key(view)));
        tabBar_->setTabToolTip(i, DisplayFileName(fileName));
        tabBar_->setCurrentIndex(i);
    }
    if (windowList_) {
        auto* row = new QTreeWidgetItem(windowList_);
        row->setIcon(0, fileIcon(fileName));
        row->setText(0, page->Caption);
        QString folder = DisplayFileName(folderOf(fileName));
        // A folder shown as "/home/u" becomes "/home/u/", while one that already ends in a slash,
        // such as "/", is left as it is.
        if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
        row->setText(1, folder);
        row->setData(0, Qt::UserRole, QVariant::fromValue(key(view)));
        windowList_->setCurrentItem(row);
    }
}

void TPageCollector::RefreshTab(TPageCustom* page) {
    if (!page || !page->View()) return;
    auto* editor = dynamic_cast<TPageEditor*>(page);
    const QString fileName = editor ? editor->FileName : QString();
    const QString caption = page->Caption;
    if (tabBar_) {
        const int i = page->View()->TabItem();
        // A negative index leaves the tab bar untouched, while the window list below is still
        // updated.
        if (i >= 0) {
            tabBar_->setTabIcon(i, fileIcon(fileName));
            tabBar_->setTabText(i, caption);
            tabBar_->setTabToolTip(i, DisplayFileName(fileName));
        }
    }
    if (windowList_) {
        for (int i = 0; i < windowList_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = windowList_->topLevelItem(i);
            // Rows are matched by the stored view address, and every matching row is updated.
            if (row->data(0, Qt::UserRole).value<quintptr>() != key(page->View())) continue;
            row->setIcon(0, fileIcon(fileName));
            row->setText(0, caption);
            row->setText(1, DisplayFileName(folderOf(fileName)));
        }
    }
}

}  // namespace penwick
