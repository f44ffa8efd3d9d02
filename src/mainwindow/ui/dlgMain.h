#pragma once
// The main window: the frame that holds the pages (child views behind a tab bar), the menus and
// commands, the status bar, and the start-up and shutdown of the editor's session.
#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <functional>

#include "mainwindow/uMRUList.h"

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QTimer;
class QTreeWidget;

namespace penwick {

class TFormCustom;
class TPageEditor;
class TPageSource;
class TRecoveryKeeper;

class TMainDialog : public QMainWindow {
    Q_OBJECT
public:
    // `argv` is the program's full argument list (program path first), read at the first show.
    explicit TMainDialog(const QStringList& argv = {}, QWidget* parent = nullptr);
    ~TMainDialog() override;

    // The named command, e.g. "actFileSave"; null when there is none.
    QAction* Action(const QString& name) const;
    QMdiArea* Area() const { return area_; }
    QTabBar* Tabs() const { return tabs_; }
    QLabel* Panel(int index) const;
    TMRUList& RecentFiles() { return mru_; }
    QMenu* CharsetMenu() const { return charsetMenu_; }
    QMenu* LineBreakMenu() const { return lineBreakMenu_; }
    QMenu* SchemeMenu() const { return schemeMenu_; }

    // The open operation of every path into the editor: opens the file with the pending caret
    // position, then clears that position and refreshes the tab.
    TPageEditor* OpenFileCommand(const QString& fileName);
    // Save and Save As of a page; false when nothing was written (cancelled or failed).
    bool SavePage(TPageEditor* page);
    bool SavePageAs(TPageEditor* page);
    // Asks where to save; tests replace the question. Empty means cancelled.
    std::function<QString(const QString& suggested)> AskSaveFileName;
    std::function<QStringList()> AskOpenFileNames;
    // Asks where to write an export ("htm", "rtf" or "tex"); tests replace the question.
    std::function<QString(const QString& extension)> AskExportFileName;
    QMenu* ToggleBookmarkMenu() const { return toggleBookmarkMenu_; }
    QMenu* GotoBookmarkMenu() const { return gotoBookmarkMenu_; }

    // A hand-over message from a second copy of the program.
    void HandleCopyData(quint32 kind, const QByteArray& data);

    // The crash snapshots of this window's pages; null until the window was first shown.
    TRecoveryKeeper* Recovery() const { return recovery_; }
    // The status bar's note that crash snapshots fail; hidden while they work.
    QLabel* RecoveryNote() const { return recoveryNote_; }

    // Runs the update handlers now (they also run on a timer while idle).
    void UpdateActions();
    // Re-reads every caption from the language table.
    void ApplyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Asks what to do with a copy aside left by an in-place save of that file that did not finish.
    void offerCopyAside(const QString& fileName);
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    QAction* makeAction(const QString& name, const QKeySequence& shortcut, std::function<void()> run);
    void buildMenus();
    void buildStatusBar();
    // The commands that act on the text page's own operations (convert, export, view, bookmarks,
    // HTML snippets), their enabling and their captions.
    void buildTextPageCommands();
    void updateTextPageActions(TPageSource* text);
    void applyTextPageTexts();
    void updateBookmarkMenu();
    void exportPage(const QString& extension);
    void rebuildReopenMenu();
    bool queryClose(TFormCustom* view);
    void closeViews(bool allButActive);
    void onViewActivated(QMdiSubWindow* window);
    void onViewClosed(TFormCustom* view);
    void onTabChanged(int index);
    void onCaptionChanged(TFormCustom* view);
    void updateStatus();
    void switchTextHex();
    void applyCaretSwitch(int kind, int value);
    std::string dataFolder() const;
    // Offers what a copy that ended without closing left behind, and restores or discards it.
    void offerRecovery();

    QStringList argv_;
    bool shownOnce_ = false;
    bool closingDown_ = false;
    QMdiArea* area_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QTreeWidget* windowList_ = nullptr;
    QMap<QString, QAction*> actions_;
    QMap<QString, int> captionOf_;  // action name -> language text number
    QList<QLabel*> panels_;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* searchMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* formatMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* reopenMenu_ = nullptr;
    QMenu* charsetMenu_ = nullptr;
    QMenu* lineBreakMenu_ = nullptr;
    QActionGroup* charsetGroup_ = nullptr;
    QActionGroup* lineBreakGroup_ = nullptr;
    QMenu* schemeMenu_ = nullptr;
    QMenu* convertMenu_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    QMenu* editorMenu_ = nullptr;
    QMenu* htmlMenu_ = nullptr;
    QMenu* toggleBookmarkMenu_ = nullptr;
    QMenu* gotoBookmarkMenu_ = nullptr;
    QTimer* idle_ = nullptr;
    TMRUList mru_;
    int handOverDepth_ = 0;
    QStringList pendingArgs_;
    TRecoveryKeeper* recovery_ = nullptr;
    QLabel* recoveryNote_ = nullptr;
};

}  // namespace penwick
