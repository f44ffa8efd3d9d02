#pragma once
// The main window: the frame that holds the pages (child views behind a tab bar), the menus and
// commands, the status bar, and the start-up and shutdown of the editor's session.
#include <QMainWindow>
#include <QColor>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <functional>
#include <vector>

#include "mainwindow/uCommandTable.h"
#include "mainwindow/uMRUList.h"
#include "mainwindow/ui/dlgHelp.h"

class QAction;
class QDialog;
class QDateTime;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QSystemTrayIcon;
class QTimer;
class QTreeWidget;

class QKeyEvent;

namespace penwick {

class TFormCustom;
class TPageEditor;
class TPageSource;
class TRecoveryKeeper;
class TCRC32Thread;
class TConsolePanel;
class TSearchResultsPanel;


// The date and time Insert writes: the locale's short date, then its long time without the time
// zone; no time at midnight exactly.
QString InsertDateTimeText(const QDateTime& when);
// The highlighter list's open filter ("Description (masks)|*.a;*.b|...") in Qt's form
// ("Description (*.a *.b);;...").
QString QtFileDialogFilter(const std::string& filter);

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
    QMenu* HexCharMenu() const { return hexCharMenu_; }
    QMenu* LineBreakMenu() const { return lineBreakMenu_; }
    QMenu* SchemeMenu() const { return schemeMenu_; }
    // A menu or popup of the menu table by name ("mnuFile", "popTabs", "PopupMenu", ...).
    QMenu* Menu(const QString& name) const { return menus_.value(name, nullptr); }
    // Asks for a colour, a file to insert; tests replace the questions. Invalid/empty = cancelled.
    std::function<QColor()> AskColor;
    std::function<QString()> AskInsertFileName;
    std::function<QString()> AskRtfFileName;
    // The help viewer, created on first use; `keyword` names a topic, empty for the contents.
    // False (after "Help not found!") when the topic does not exist.
    bool ShowHelp(const QString& keyword);
    THelpViewer* HelpViewer() const { return helpViewer_; }
    // The notification-area icon follows the `ToTray` setting (called at creation and after the
    // settings change); null while it is off.
    void UpdateTrayIcon();
    QSystemTrayIcon* TrayIcon() const { return trayIcon_; }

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

    // The change monitor of the active page's file; runs from the first show until the window closes.
    TCRC32Thread* Monitor() const { return monitor_; }

    // The console panel (a bottom dock panel, hidden at first).
    TConsolePanel* Console() const { return console_; }

    // The Find (or Replace) dialog on the active text page, then the search it asks for.
    void RunSearchDialog(bool replace);
    // Called with the Find or Replace dialog just before it is shown; tests drive it from here.
    std::function<void(QDialog*)> SearchDialogShown;
    // Called with the other dialogs of the window's commands (go to line) just before they show.
    std::function<void(QDialog*)> DialogShown;
    // Whether the Find dialog may still propose the clipboard's text (until a key is typed into an
    // editor or a search dialog is confirmed).
    bool ClipboardPrefill() const { return clipboardPrefill_; }

    // Called with the print preview or the Page Setup dialog just before it is shown modally;
    // tests drive them from here.
    std::function<void(QDialog*)> PrintDialogShown;
    // Page Setup over `parent`: true when it was confirmed (the print options are then stored).
    bool RunPageSetup(QWidget* parent);

    // Search in Files (or Replace in Files): the dialog, then the run under the progress dialog,
    // then its results in the results panel and the summary.
    void RunSearchInFiles(bool replace);
    // Called with the search-in-files dialog just before it is shown, and with the progress dialog
    // of the run; tests drive them from here.
    std::function<void(QDialog*)> SearchInFilesDialogShown;
    std::function<void(QDialog*)> ProgressDialogShown;
    // The search results panel (a bottom dock panel, hidden until a run has results).
    TSearchResultsPanel* SearchResults() const { return searchResults_; }

    // Runs the update handlers now.
    void UpdateActions();
    // Asks for UpdateActions once the current event is handled: any number of requests in one turn
    // of the event loop make one update. Nothing polls; whatever may change what a command can do
    // (input, the active page and its editor, focus, the clipboard, a command run) asks.
    void RequestActionUpdate();
    // Re-reads every caption from the language table.
    void ApplyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Asks what to do with a copy aside left by an in-place save of that file that did not finish.
    void offerCopyAside(const QString& fileName);
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

    // What the window adds to a row of the command table: the handler, and for `Custom` rules the
    // enabling; `Checked` for commands that show a check mark.
    struct TCommandBinding {
        std::function<void()> Execute;
        std::function<bool()> Enabled;
        std::function<bool()> Checked;
    };
    // One action per row of the command table, hidden and disabled until bound.
    void createCommands();
    void bind(const char* name, std::function<void()> run, std::function<bool()> enabled = {},
              std::function<bool()> checked = {});
    // The menus and popups of the menu table, linking the actions.
    void buildMenusFromTable();
    // The shortcut scheme chosen in the settings, applied over the table's keys.
    void applyShortCutScheme();
    void bindFileCommands();
    void bindEditCommands();
    void bindViewCommands();
    void bindFormatCommands();
    void bindWindowCommands();
    void bindHelpCommands();
    void bindSearchCommands();
    void bindAssociation();
    void bindConsoleCommands();
    // Print, Print Preview, Page Setup and Printer Setup.
    void bindPrintCommands();
    void bindSearchInFilesCommands();
    // The console, when shown and idle, moves to the page's folder (shows where a page would be).
    void followPageInConsole(TPageEditor* page);
    void fillStatusMenus();
    void buildStatusBar();
    // The commands that act on the text page's own operations (convert, export, view, bookmarks,
    // HTML snippets, insert).
    void bindTextPageCommands();
    void applyTextPageTexts();
    void updateBookmarkMenu();
    void fillBookmarkMenus();
    void fillRelatedMenu();
    void fillWindowList();
    void toggleFullScreen();
    void changeFontSize(int step);
    void runHexSearchDialog(bool replace);
    void fillHexCharMenu();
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
    // Ctrl+Tab / Ctrl+Shift+Tab and Ctrl+PgDn / Ctrl+PgUp, seen before any child widget: true when
    // the key was one of them.
    bool switchPageByKey(const QKeyEvent& key);
    // Steps through the pages in order of use while Ctrl is held (Ctrl+Tab, Ctrl+Tab, ...).
    void stepByUse(int direction);
    // Next or previous tab, in the tab bar's order, wrapping at the ends.
    void stepByTab(int direction);
    // Offers what a copy that ended without closing left behind, and restores or discards it.
    void offerRecovery();

    QStringList argv_;
    bool shownOnce_ = false;
    bool closingDown_ = false;
    // The pages in order of use when Ctrl+Tab was first pressed, and how far the walk has gone;
    // empty while Ctrl is not held.
    QList<QPointer<TFormCustom>> useWalk_;
    int useStep_ = 0;
    QMdiArea* area_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QTreeWidget* windowList_ = nullptr;
    QMap<QString, QAction*> actions_;
    QMap<QString, TCommandBinding> bindings_;
    QMap<QString, QMenu*> menus_;  // by the menu table's names
    QList<QLabel*> panels_;
    QMenu* reopenMenu_ = nullptr;
    QMenu* charsetMenu_ = nullptr;
    QMenu* hexCharMenu_ = nullptr;
    QActionGroup* hexCharGroup_ = nullptr;
    QMenu* lineBreakMenu_ = nullptr;
    QActionGroup* charsetGroup_ = nullptr;
    QActionGroup* lineBreakGroup_ = nullptr;
    QMenu* schemeMenu_ = nullptr;
    QMenu* toggleBookmarkMenu_ = nullptr;
    QMenu* gotoBookmarkMenu_ = nullptr;
    bool actionUpdateDue_ = false;
    // The bound rows of the command table with their actions, in table order (built on first use).
    struct TActionRow {
        QAction* Action;
        TCommandRule Rule;
        const TCommandBinding* Binding;
    };
    std::vector<TActionRow> actionRows_;
    // What the status bar's spell-check panel shows, so its image is made once per change.
    int spellImage_ = -1;
    TMRUList mru_;
    int handOverDepth_ = 0;
    QStringList pendingArgs_;
    // The bounds and state before full screen.
    QRect normalBounds_;
    Qt::WindowStates normalState_;
    bool fullScreen_ = false;
    QList<QWidget*> hiddenForFullScreen_;
    QPointer<THelpViewer> helpViewer_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    TRecoveryKeeper* recovery_ = nullptr;
    TCRC32Thread* monitor_ = nullptr;
    TConsolePanel* console_ = nullptr;
    TSearchResultsPanel* searchResults_ = nullptr;
    QLabel* recoveryNote_ = nullptr;
    bool clipboardPrefill_ = true;
    bool replaceAllChosen_ = false;
};

}  // namespace penwick
