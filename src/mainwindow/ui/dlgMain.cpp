#include "mainwindow/ui/dlgMain.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

#include "widgets/uAppMessageBox.h"
#include "widgets/uFileNames.h"
#include "base/uFileIO.h"
#include "base/uPaths.h"
#include "base/uSwitches.h"
#include "base/uVersion.h"
#include "config/uLanguage.h"
#include "config/ui/uLanguageUi.h"
#include "config/uRegistryEx.h"
#include "documents/ui/frmCustom.h"
#include "config/uApplicationOptions.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uFoldApplier.h"
#include "mainwindow/ui/dlgHighlighters.h"
#include "base/uCodepages.h"
#include "documents/ui/uMDI.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uRecoveryKeeper.h"
#include "mainwindow/ui/dlgRecover.h"

namespace penwick {

namespace {

// A language text, or the given wording while no table is loaded.
QString tx(int n, const char* fallback) {
    const QString t = TLanguage::Text(n);
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

const char* const kLineBreakNames[] = {"DOS", "Unix", "Mac"};

struct PanelSpec {
    int width;  // 0: takes the rest
    Qt::Alignment align;
};
const PanelSpec kPanels[9] = {
    {100, Qt::AlignCenter}, {40, Qt::AlignCenter}, {40, Qt::AlignCenter},
    {80, Qt::AlignCenter},  {24, Qt::AlignLeft},   {125, Qt::AlignCenter},
    {170, Qt::AlignCenter}, {0, Qt::AlignCenter},  {90, Qt::AlignLeft | Qt::AlignVCenter},
};

TGeneralOptions& general() { return ApplicationOptions().General(); }

// A file named on the command line or in a hand-over that does not exist is created empty, so the
// page has a file to save to. Never truncates: the name may have appeared in the meantime.
void createEmptyIfMissing(const QString& fileName) {
    if (FileExists(fileName)) return;
    const int fd = ::open(FileNameBytes(fileName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::close(fd);  // a failure shows when the page loads
}

}  // namespace

TMainDialog::TMainDialog(const QStringList& argv, QWidget* parent) : QMainWindow(parent), argv_(argv) {
    setObjectName("TMainDialog");
    FormCreate();
}

TMainDialog::~TMainDialog() { FormDestroy(); }

QAction* TMainDialog::Action(const QString& name) const { return actions_.value(name, nullptr); }

QLabel* TMainDialog::Panel(int index) const {
    return index >= 0 && index < panels_.size() ? panels_[index] : nullptr;
}

std::string TMainDialog::dataFolder() const { return ApplicationOptions().DataFolder(); }

QAction* TMainDialog::makeAction(const QString& name, const QKeySequence& shortcut, std::function<void()> run) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    actions_.insert(name, a);
    addAction(a);
    return a;
}

// ---- creation --------------------------------------------------------------------------------

void TMainDialog::FormCreate() {
    setWindowTitle(QString::fromStdString(Version().ProductTitle));
    resize(960, 680);
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tabs_ = new QTabBar(central);
    tabs_->setObjectName("MDITab");
    tabs_->setDocumentMode(true);
    tabs_->setExpanding(false);
    tabs_->setMovable(true);
    tabs_->setElideMode(Qt::ElideMiddle);
    tabs_->installEventFilter(this);
    area_ = new QMdiArea(central);
    area_->setObjectName("MDIArea");
    area_->setViewMode(QMdiArea::SubWindowView);
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    area_->viewport()->installEventFilter(this);
    layout->addWidget(tabs_);
    layout->addWidget(area_, 1);
    setCentralWidget(central);

    windowList_ = new QTreeWidget(this);
    windowList_->setObjectName("lvWindows");
    windowList_->setColumnCount(2);
    windowList_->hide();

    // The collector finds pages through this window's child views.
    auto& collector = TPageCollector::Instance();
    collector.Unbind();
    collector.BindViews(area_, tabs_, windowList_);
    collector.ViewClosed = [this](TFormCustom* view) { onViewClosed(view); };
    collector.CloseQuery = [this](TFormCustom* view) { return queryClose(view); };
    collector.FileClosed = [this](const QString& f) { mru_.Add(FileNameBytes(f)); };

    connect(area_, &QMdiArea::subWindowActivated, this, &TMainDialog::onViewActivated);
    connect(tabs_, &QTabBar::currentChanged, this, &TMainDialog::onTabChanged);
    connect(tabs_, &QTabBar::tabCloseRequested, this, [this](int i) {
        if (auto* view = reinterpret_cast<TFormCustom*>(tabs_->tabData(i).value<quintptr>())) {
            tabs_->setCurrentIndex(i);
            view->close();
        }
    });
    tabs_->setTabsClosable(general().TabCloseButton());

    PendingCaretPosition().Clear();
    // The groups read when the main window is created, in this order.
    TApplicationOptions& options = ApplicationOptions();
    options.General().Load();
    options.Search().Load();
    options.Console().Load();
    options.Scripts().Load();
    options.Spell().Load();
    options.Print().Load();
    options.Templates().Load();
    // Every text view applies these when it is created.
    options.Editor().Load();
    options.Gutter().Load();
    TdmHighlighters::Instance().StartUp(options.General().NotUsedHL());
    buildMenus();
    buildStatusBar();
    mru_.LoadFromRegistry();
    rebuildReopenMenu();

    {
        TRegistryEx reg;
        if (reg.OpenKey(kMainKey, true)) reg.WriteIntegerValue("hwnd", static_cast<std::int32_t>(winId()));
    }

    idle_ = new QTimer(this);
    idle_->setInterval(250);
    connect(idle_, &QTimer::timeout, this, &TMainDialog::UpdateActions);
    idle_->start();

    connect(&TLanguage::Instance(), &TLanguage::languageChanged, this, &TMainDialog::ApplyTexts);
    ApplyTexts();
    UpdateActions();
}

void TMainDialog::buildMenus() {
    auto& c = TPageCollector::Instance();
    QStyle* st = style();

    // File
    makeAction("actFileNew", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (!general().OnlyOne()) {
            // Every copy runs on its own: New starts another one.
            QProcess::startDetached(QApplication::applicationFilePath(), {});
            return;
        }
        if (isMinimized()) showNormal();
        TPageSource* page = TPageCollector::Instance().NewTextPage();
        if (page) page->SetLineBreakStyle(0);
        if (auto* dos = lineBreakGroup_->actions().value(0)) dos->setChecked(true);
    })->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    makeAction("actFileOpen", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        QStringList files = AskOpenFileNames ? AskOpenFileNames()
                                             : QFileDialog::getOpenFileNames(this, QString(), QDir::currentPath());
        for (const QString& f : files) OpenFileCommand(f);
    })->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    makeAction("actUpdReopen", {}, [this] {
        if (!mru_.Empty()) OpenFileCommand(FileNameFromBytes(mru_.Items().front()));
    });
    makeAction("actFileSave", QKeySequence(Qt::CTRL | Qt::Key_S), [&c, this] {
        if (TPageEditor* p = c.ActiveEditorPage()) SavePage(p);
    })->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    makeAction("actFileSaveAs", {}, [&c, this] {
        if (TPageEditor* p = c.ActiveEditorPage()) SavePageAs(p);
    });
    makeAction("actFileSaveAll", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), [&c, this] {
        QList<TPageEditor*> modified;
        for (int i = c.PageCount() - 1; i >= 0; --i)
            if (TPageEditor* p = c.EditorPageAt(i); p && p->IsModified()) modified << p;
        for (TPageEditor* p : modified) {
            if (p->IsUntitled()) {
                p->Activate();
                p->FocusView();
                SavePageAs(p);
            } else {
                SavePage(p);
            }
        }
    });
    makeAction("actFileClose", {}, [&c] {
        if (TFormCustom* v = c.ActiveView()) v->close();
    });
    makeAction("actFileCloseAll", {}, [this] { closeViews(false); });
    makeAction("actFileCloseAllButThis", {}, [this] { closeViews(true); });
    makeAction("actFileExit", QKeySequence(Qt::ALT | Qt::Key_F4), [this] { close(); });

    // Edit
    auto onPage = [&c](auto f) {
        return [&c, f] {
            if (TPageEditor* p = c.ActiveEditorPage()) f(p);
        };
    };
    makeAction("actEditUndo", QKeySequence(Qt::CTRL | Qt::Key_Z), onPage([](TPageEditor* p) { p->Undo(); }));
    makeAction("actEditRedo", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), onPage([](TPageEditor* p) { p->Redo(); }));
    makeAction("actEditCut", QKeySequence(Qt::CTRL | Qt::Key_X), onPage([](TPageEditor* p) { p->CutToClipboard(); }));
    makeAction("actEditCopy", QKeySequence(Qt::CTRL | Qt::Key_C), onPage([](TPageEditor* p) { p->CopyToClipboard(); }));
    makeAction("actEditPaste", QKeySequence(Qt::CTRL | Qt::Key_V), onPage([](TPageEditor* p) {
                   QApplication::setOverrideCursor(Qt::WaitCursor);
                   p->PasteFromClipboard();
                   QApplication::restoreOverrideCursor();
               }));
    makeAction("actEditDelete", QKeySequence(Qt::Key_Delete), onPage([](TPageEditor* p) { p->DeleteSelection(); }));
    makeAction("actEditSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A), onPage([](TPageEditor* p) { p->SelectAll(); }));
    makeAction("actViewAsHexText", {}, [this] { switchTextHex(); });

    actions_["actEditUndo"]->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
    actions_["actEditRedo"]->setIcon(st->standardIcon(QStyle::SP_ArrowForward));

    captionOf_ = {{"actFileNew", 7},       {"actFileOpen", 10},        {"actUpdReopen", 9},
                  {"actFileSave", 12},     {"actFileSaveAs", 14},      {"actFileSaveAll", 363},
                  {"actFileClose", 220},   {"actFileCloseAll", 362},   {"actFileCloseAllButThis", 399},
                  {"actFileExit", 29},     {"actEditUndo", 30},        {"actEditRedo", 32},
                  {"actEditCut", 34},      {"actEditCopy", 36},        {"actEditPaste", 38},
                  {"actEditDelete", 40},   {"actEditSelectAll", 42},   {"actFormatHL", 112}};

    QMenuBar* bar = menuBar();
    bar->setObjectName("TBMenu");
    fileMenu_ = bar->addMenu(QString());
    fileMenu_->setObjectName("mnuFile");
    fileMenu_->addAction(actions_["actFileNew"]);
    fileMenu_->addAction(actions_["actFileOpen"]);
    reopenMenu_ = fileMenu_->addMenu(QString());
    reopenMenu_->setObjectName("mnuReopen");
    fileMenu_->addAction(actions_["actFileSave"]);
    fileMenu_->addAction(actions_["actFileSaveAs"]);
    fileMenu_->addAction(actions_["actFileSaveAll"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(actions_["actFileClose"]);
    fileMenu_->addAction(actions_["actFileCloseAll"]);
    fileMenu_->addAction(actions_["actFileCloseAllButThis"]);
    fileMenu_->addSeparator();
    fileMenu_->addAction(actions_["actFileExit"]);

    editMenu_ = bar->addMenu(QString());
    editMenu_->setObjectName("mnuEdit");
    for (const char* n : {"actEditUndo", "actEditRedo"}) editMenu_->addAction(actions_[n]);
    editMenu_->addSeparator();
    for (const char* n : {"actEditCut", "actEditCopy", "actEditPaste", "actEditDelete"}) editMenu_->addAction(actions_[n]);
    editMenu_->addSeparator();
    editMenu_->addAction(actions_["actEditSelectAll"]);

    searchMenu_ = bar->addMenu(QString());
    searchMenu_->setObjectName("mnuSearch");
    viewMenu_ = bar->addMenu(QString());
    viewMenu_->setObjectName("mnuView");

    formatMenu_ = bar->addMenu(QString());
    formatMenu_->setObjectName("mnuFormat");
    charsetMenu_ = formatMenu_->addMenu(QString());
    charsetMenu_->setObjectName("mnuCharset");
    charsetGroup_ = new QActionGroup(this);
    for (int i = 0; i <= 10; ++i) {
        QAction* a = charsetMenu_->addAction(QString::fromStdString(CharsetCaption(i)));
        a->setCheckable(true);
        a->setData(i);
        charsetGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (TPageSource* p = TPageCollector::Instance().ActiveTextPage()) p->SetCharset(i);
            updateStatus();
        });
    }
    schemeMenu_ = formatMenu_->addMenu(QString());
    schemeMenu_->setObjectName("mnuColorScheme");
    TdmHighlighters::Instance().BuildSchemeMenu(schemeMenu_, this, [this](int position) {
        if (TPageSource* p = TPageCollector::Instance().ActiveTextPage()) p->SetHighlighter(position);
        updateStatus();
    });
    formatMenu_->addAction(makeAction("actFormatHL", {}, [this] {
        TDialogHighlighters dialog(this);
        dialog.exec();
    }));
    // F8 in the editor: the same entries at the caret.
    auto* schemePopup = new QShortcut(QKeySequence(Qt::Key_F8), this);
    schemePopup->setObjectName("scSchemePopup");
    connect(schemePopup, &QShortcut::activated, this, [this] {
        TPageSource* p = TPageCollector::Instance().ActiveTextPage();
        if (!p || !p->Editor()) return;
        QsciScintilla* ed = p->Editor();
        const long caret = ed->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const QPoint at(static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, caret)),
                        static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, caret)) +
                            static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL)));
        schemeMenu_->popup(ed->viewport()->mapToGlobal(at));
    });
    lineBreakMenu_ = formatMenu_->addMenu(QString());
    lineBreakMenu_->setObjectName("mnuLineBreak");
    lineBreakGroup_ = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        QAction* a = lineBreakMenu_->addAction(kLineBreakNames[i]);
        a->setCheckable(true);
        a->setData(i);
        lineBreakGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (TPageSource* p = TPageCollector::Instance().ActiveTextPage()) p->SetLineBreakStyle(i);
            updateStatus();
        });
    }
    lineBreakGroup_->actions()[0]->setChecked(true);

    windowMenu_ = bar->addMenu(QString());
    windowMenu_->setObjectName("mnuWindow");
    windowMenu_->addAction(actions_["actViewAsHexText"]);
    helpMenu_ = bar->addMenu(QString());
    helpMenu_->setObjectName("mnuHelp");

    auto* toolbar = addToolBar(QString());
    toolbar->setObjectName("Toolbar");
    toolbar->setIconSize(QSize(20, 20));
    for (const char* n : {"actFileNew", "actFileOpen", "actFileSave"}) toolbar->addAction(actions_[n]);
    toolbar->addSeparator();
    for (const char* n : {"actEditUndo", "actEditRedo"}) toolbar->addAction(actions_[n]);
    buildTextPageCommands();
}

void TMainDialog::buildStatusBar() {
    QStatusBar* sb = statusBar();
    sb->setObjectName("StatusBar");
    sb->setSizeGripEnabled(true);
    for (int i = 0; i < 9; ++i) {
        auto* label = new QLabel(sb);
        label->setObjectName(QString("StatusPanel%1").arg(i));
        label->setAlignment(kPanels[i].align);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (kPanels[i].width) label->setMinimumWidth(kPanels[i].width);
        label->installEventFilter(this);
        panels_ << label;
    }
    // Panel 8 stretches first; panel 7 takes what is left.
    for (int i = 0; i < 9; ++i) sb->addPermanentWidget(panels_[i], i == 8 ? 2 : (i == 7 ? 1 : 0));
    // Not one of the panels: shown only while crash snapshots cannot be written, to the panels'
    // left, once per failure rather than as a message on every try.
    recoveryNote_ = new QLabel(sb);
    recoveryNote_->setObjectName("RecoveryNote");
    recoveryNote_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    recoveryNote_->setForegroundRole(QPalette::BrightText);
    recoveryNote_->setBackgroundRole(QPalette::Highlight);
    recoveryNote_->setAutoFillBackground(true);
    recoveryNote_->hide();
    sb->addWidget(recoveryNote_, 3);
    panels_[0]->setText("1 : 0");
    panels_[1]->setText("NUM");
    panels_[2]->setText("CAPS");
}

void TMainDialog::ApplyTexts() {
    for (auto it = captionOf_.cbegin(); it != captionOf_.cend(); ++it) {
        QAction* a = actions_.value(it.key());
        const QString t = TLanguage::Text(it.value());
        if (a && !t.isEmpty()) a->setText(t);
    }
    struct Fallback { const char* name; const char* text; };
    static const Fallback fallbacks[] = {
        {"actFileNew", "&New"}, {"actFileOpen", "&Open..."}, {"actUpdReopen", "Reopen"},
        {"actFileSave", "&Save"}, {"actFileSaveAs", "S&ave As..."}, {"actFileSaveAll", "Save A&ll"},
        {"actFileClose", "Close"}, {"actFileCloseAll", "Close All"}, {"actFileCloseAllButThis", "Close All But This"},
        {"actFileExit", "E&xit"}, {"actEditUndo", "&Undo"}, {"actEditRedo", "&Redo"}, {"actEditCut", "Cu&t"},
        {"actEditCopy", "&Copy"}, {"actEditPaste", "&Paste"}, {"actEditDelete", "&Delete"},
        {"actEditSelectAll", "Select &All"}, {"actViewAsHexText", "Text <-> Hex"}, {"actFormatHL", "Used Color Schemes..."}};
    for (const auto& f : fallbacks)
        if (QAction* a = actions_.value(f.name); a && a->text().isEmpty()) a->setText(f.text);
    fileMenu_->setTitle(tx(1, "&File"));
    editMenu_->setTitle(tx(2, "&Edit"));
    searchMenu_->setTitle(tx(3, "&Search"));
    viewMenu_->setTitle(tx(4, "&View"));
    formatMenu_->setTitle(tx(5, "F&ormat"));
    windowMenu_->setTitle(tx(355, "&Window"));
    helpMenu_->setTitle(tx(6, "&Help"));
    reopenMenu_->setTitle(tx(9, "Reopen"));
    charsetMenu_->setTitle(tx(110, "Charset"));
    schemeMenu_->setTitle(tx(109, "Color Scheme"));
    lineBreakMenu_->setTitle(tx(111, "Line Break"));
    applyTextPageTexts();
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* v = reinterpret_cast<TFormCustom*>(tabs_->tabData(i).value<quintptr>()))
            if (TPageEditor* p = v->EditorPage()) p->UpdateCaption();
}

void TMainDialog::rebuildReopenMenu() {
    reopenMenu_->clear();
    reopenMenu_->addAction(actions_["actUpdReopen"]);
    if (!mru_.Empty()) reopenMenu_->addSeparator();
    for (const auto& item : mru_.Items()) {
        const QString name = FileNameFromBytes(item);
        QAction* a = reopenMenu_->addAction(DisplayFileName(name));
        connect(a, &QAction::triggered, this, [this, name, item] {
            if (!FileExists(name)) {
                AppMessageBox("The file \"" + DisplayFileName(QFileInfo(name).fileName()) + "\" not found.", TMsgButtons::OK,
                              TMsgIcon::Error, tx(150, "Error"));
                mru_.Remove(item);
                rebuildReopenMenu();
                return;
            }
            OpenFileCommand(name);
        });
    }
}

// ---- first show ------------------------------------------------------------------------------

void TMainDialog::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TMainDialog::FormShow() {
    // Language: the stored choice, then the installer's, then english.lng, then the built-in table.
    // `Lang` is stored at once and kept in the general group, so a later save writes the same path.
    {
        TRegistryEx registry;
        general().SetLang(ChooseStartupLanguage(registry, dataFolder(), general().AnsiCodePage()));
    }
    ApplyTexts();

    std::vector<std::string> args;
    for (int i = 1; i < argv_.size(); ++i) args.push_back(FileNameBytes(argv_[i]));
    // Each argument that is not a switch is a file of its own; the switches then apply to the
    // file opened last.
    const std::vector<std::string> files = FileArguments(args);
    if (!files.empty()) {
        bool opened = false;
        for (const std::string& file : files) {
            const QString full = AbsoluteFileName(FileNameFromBytes(file));
            createEmptyIfMissing(full);
            if (OpenFileCommand(full)) opened = true;
        }
        if (!opened) TPageCollector::Instance().NewTextPage();
    } else if (general().OpenLastFile()) {
        // One name per line as the file system's bytes.
        QFile list(QString::fromStdString(dataFolder()) + "lastopen.lst");
        if (list.open(QIODevice::ReadOnly)) {
            for (QByteArray line : list.readAll().split('\n')) {
                if (line.endsWith('\r')) line.chop(1);
                const QString name = FileNameFromBytes(line.toStdString());
                if (!line.isEmpty() && FileExists(name)) OpenFileCommand(name);
            }
        }
        auto& c = TPageCollector::Instance();
        if (c.PageCount() > 0) {
            if (TPageCustom* last = c.PageAt(c.PageCount() - 1)) last->FocusView();
        } else {
            c.NewTextPage();
        }
    } else {
        TPageCollector::Instance().NewTextPage();
    }

    const TStartSwitches sw = WalkStartSwitches(args);
    for (const TSwitch& s : sw.Caret) applyCaretSwitch(static_cast<int>(s.Kind), s.Value);
    setWindowTitle(QString::fromStdString(Version().ProductTitle));
    // The search starts from the most recent text of its history.
    {
        TSearchOptions& search = ApplicationOptions().Search();
        const std::string& history = search.TextHistory();
        const std::string first = history.substr(0, history.find_first_of("\r\n"));
        if (!first.empty()) search.SetText(first);
    }
    recovery_ = new TRecoveryKeeper(this);
    connect(recovery_, &TRecoveryKeeper::problemChanged, this, [this](const QString& problem) {
        recoveryNote_->setText(problem);
        recoveryNote_->setToolTip(recovery_->LastError());
        recoveryNote_->setVisible(!problem.isEmpty());
    });
    recovery_->Start();
    offerRecovery();
    UpdateActions();
}

void TMainDialog::offerRecovery() {
    TRecoveryOffer offer = ClaimOrphanedSnapshots(recovery_->Folder());
    if (!offer.Damaged.isEmpty()) {
        AppMessageBox("These recovery snapshots are damaged and were skipped; they are kept here:\n" +
                          offer.Damaged.join("\n"),
                      TMsgButtons::OK, TMsgIcon::Warning);
    }
    if (offer.Items.empty()) {
        offer.Discard();
        return;
    }
    TDialogRecover dialog(offer, this);
    const int answer = dialog.exec();
    if (answer == TDialogRecover::kDiscard) {
        offer.Discard();
        return;
    }
    // Undecided: the snapshots stay for the next start.
    if (answer != mrOk) return;
    auto& c = TPageCollector::Instance();
    for (const TRecoveryOffer::Item& item : offer.Items) {
        TPageSource* page = nullptr;
        const QString name = FileNameFromBytes(item.Snapshot.FileName);
        // The file may already be open, unedited (the last session's list, the command line): the
        // recovered text goes into that page rather than a second page of the same file.
        if (!name.isEmpty())
            if (auto* open = dynamic_cast<TPageSource*>(c.FindByFileName(name)); open && !open->IsModified()) page = open;
        if (!page)
            if (TPageSource* active = c.ActiveTextPage();
                active && active->IsUntitled() && !active->IsModified() && active->EditorBytes().empty())
                page = active;
        if (!page) page = c.NewTextPage();
        page->RestoreSnapshot(item.Snapshot);
        c.RefreshTab(page);
    }
    // The restored pages are safe in this copy's own folder before the old one goes.
    recovery_->Flush();
    if (recovery_->Active() && recovery_->LastError().isEmpty()) offer.Discard();
}

void TMainDialog::applyCaretSwitch(int kind, int value) {
    TPageSource* page = TPageCollector::Instance().ActiveTextPage();
    if (kind == static_cast<int>(TSwitchKind::CaretColumn)) {
        if (page && value != -1) page->SetCaret(value, -1);
        PendingCaretPosition().Column = value;
    } else if (kind == static_cast<int>(TSwitchKind::CaretLine)) {
        if (page && value != -1) page->SetCaret(-1, value);
        PendingCaretPosition().Line = value;
    }
}

// ---- opening and saving ----------------------------------------------------------------------

TPageEditor* TMainDialog::OpenFileCommand(const QString& fileName) {
    offerCopyAside(fileName);
    bool created = false;
    TPageEditor* page = nullptr;
    // No background fold rescan while a file is being read into a page.
    TFoldApplier::Instance().Pause();
    try {
        page = TPageCollector::Instance().OpenFile(fileName, PendingCaretPosition(), created);
    } catch (const std::exception&) {
        page = nullptr;
    }
    TFoldApplier::Instance().Resume();
    PendingCaretPosition().Clear();
    if (TPageCustom* active = TPageCollector::Instance().ActivePage()) TPageCollector::Instance().RefreshTab(active);
    UpdateActions();
    return page;
}

// A save that rewrote this file in place and did not finish (the program died, or the old bytes
// could not be put back) left the earlier content aside: offer it before the file is read.
void TMainDialog::offerCopyAside(const QString& fileName) {
    const std::string path = FileNameBytes(fileName);
    const std::string copy = CopyAsideOf(path);
    if (copy.empty()) return;
    const QString question = QFileInfo(fileName).fileName() +
                             " was being saved when the save stopped before it finished; its earlier content was kept "
                             "in\n" + QString::fromStdString(copy) +
                             "\n\nYes puts the earlier content back, No keeps the file as it is now and deletes the "
                             "copy, Cancel keeps both and asks again next time.";
    try {
        switch (AppMessageBox(question, TMsgButtons::YesNoCancel, TMsgIcon::Warning, {}, mrCancel)) {
            case mrYes: RestoreCopyAside(path); break;
            case mrNo: DiscardCopyAside(path); break;
            default: break;
        }
    } catch (const std::exception& e) {
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, tx(150, "Error"));
    }
}

bool TMainDialog::SavePage(TPageEditor* page) {
    if (!page) return false;
    if (page->IsUntitled()) return SavePageAs(page);
    // Another program's newer content is not overwritten without asking; Enter keeps it.
    if (page->ChangedOnDisk()) {
        const QString question = QFileInfo(page->FileName).fileName() +
                                 " has been changed by another program since it was opened or saved here.\n"
                                 "Overwrite it with this page's text?";
        switch (AppChoiceBox(question, {"&Overwrite", "Save &As...", "Cancel"}, 2, 2, TMsgIcon::Warning)) {
            case 0: break;
            case 1: return SavePageAs(page);
            default: return false;
        }
    }
    TFoldApplier::Instance().Pause();
    const bool ok = page->Save();
    TFoldApplier::Instance().Resume();
    TPageCollector::Instance().RefreshTab(page);
    return ok && !page->IsModified();
}

bool TMainDialog::SavePageAs(TPageEditor* page) {
    if (!page) return false;
    QString suggested = page->FileName;
    if (page->IsUntitled()) {
        suggested = tx(192, "Untitled");
        if (general().UseDefaultFolder() && !general().DefaultFolder().empty())
            suggested = QDir(QString::fromStdString(general().DefaultFolder())).filePath(suggested);
    }
    const QString name = AskSaveFileName ? AskSaveFileName(suggested)
                                         : QFileDialog::getSaveFileName(this, tx(14, "Save As").remove('&'), suggested);
    if (name.isEmpty()) return false;
    const bool ok = page->SaveToFile(name);
    TPageCollector::Instance().RefreshTab(page);
    updateStatus();
    return ok && !page->IsModified();
}

// ---- closing ---------------------------------------------------------------------------------

bool TMainDialog::queryClose(TFormCustom* view) {
    TPageEditor* page = view ? view->EditorPage() : nullptr;
    if (!page || !page->IsModified()) return true;
    const QString name = page->IsUntitled() ? tx(192, "Untitled") : DisplayFileName(QFileInfo(page->FileName).fileName());
    QString question = tx(193, "Do you wish save changes in file %s ?");
    question.replace("%s", name);
    switch (AppMessageBox(question, TMsgButtons::YesNoCancel, TMsgIcon::Question)) {
        case mrYes:
            // A page whose save failed or was cancelled stays open with its text.
            return page->IsUntitled() ? SavePageAs(page) : SavePage(page);
        case mrNo:
            return true;
        default:
            return false;
    }
}

void TMainDialog::closeViews(bool allButActive) {
    auto& c = TPageCollector::Instance();
    TFormCustom* active = c.ActiveView();
    QList<TFormCustom*> views;
    for (int i = c.PageCount() - 1; i >= 0; --i)
        if (TPageCustom* p = c.PageAt(i); p && (!allButActive || p->View() != active)) views << p->View();
    for (TFormCustom* v : views) v->close();
}

void TMainDialog::onViewClosed(TFormCustom* view) {
    for (int i = 0; i < windowList_->topLevelItemCount(); ++i)
        if (windowList_->topLevelItem(i)->data(0, Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(view))
            delete windowList_->takeTopLevelItem(i--);
    if (!closingDown_) {
        // A page closed without saving takes its snapshot with it now, not at the next look.
        if (recovery_) QTimer::singleShot(0, recovery_, [this] { recovery_->Tick(); });
        rebuildReopenMenu();
        QTimer::singleShot(0, this, [this] {
            if (TPageCollector::Instance().PageCount() == 0)
                for (int i : {0, 5, 6, 7, 8}) panels_[i]->clear();
        });
    }
}

void TMainDialog::closeEvent(QCloseEvent* event) {
    // Every modified page is asked first; Cancel anywhere keeps the program and all pages.
    auto& c = TPageCollector::Instance();
    for (int i = c.PageCount() - 1; i >= 0; --i) {
        if (TPageCustom* p = c.PageAt(i); p && !queryClose(p->View())) {
            event->ignore();
            return;
        }
    }
    FormClose();
    closingDown_ = true;
    QList<TFormCustom*> views;
    for (int i = c.PageCount() - 1; i >= 0; --i)
        if (TPageCustom* p = c.PageAt(i)) views << p->View();
    for (TFormCustom* v : views) v->CloseWithoutPrompt();
    // A normal exit: every page was saved or its changes let go on purpose.
    if (recovery_) recovery_->Shutdown();
    event->accept();
}

void TMainDialog::FormClose() {
    auto& c = TPageCollector::Instance();
    if (general().OpenLastFile()) {
        const QString path = QString::fromStdString(dataFolder()) + "lastopen.lst";
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile list(path);
        if (list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            for (int i = c.PageCount() - 1; i >= 0; --i) {
                TPageEditor* p = c.EditorPageAt(i);
                if (!p || !FileExists(p->FileName)) continue;
                const std::string name = FileNameBytes(p->FileName);
                if (name.find('\n') == std::string::npos) list.write((name + "\n").c_str(), static_cast<qint64>(name.size() + 1));
            }
        }
    }
    // Views store their state (recent files) last to first, then the list is saved.
    TApplicationOptions& options = ApplicationOptions();
    for (TCustomOptions* group : std::initializer_list<TCustomOptions*>{
             &options.General(), &options.Search(), &options.Templates(), &options.Scripts(), &options.Print(),
             &options.Console(), &options.Spell(), &options.AutoCorrect()})
        group->Save();
    for (int i = c.PageCount() - 1; i >= 0; --i)
        if (TPageCustom* p = c.PageAt(i)) p->View()->StoreState();
    mru_.SaveToRegistry();
}

void TMainDialog::FormDestroy() {
    if (idle_) idle_->stop();
    closingDown_ = true;
    // Children outlive this object's members while QWidget tears them down (hiding them on the
    // way): nothing of theirs may call back into this window any more.
    for (QMdiSubWindow* w : area_->subWindowList()) {
        if (auto* view = qobject_cast<TFormCustom*>(w); view && view->Page()) view->Page()->OnViewClosed = nullptr;
        disconnect(w, nullptr, this, nullptr);
    }
    disconnect(area_, nullptr, this, nullptr);
    disconnect(tabs_, nullptr, this, nullptr);
    disconnect(&TLanguage::Instance(), nullptr, this, nullptr);
    tabs_->removeEventFilter(this);
    area_->viewport()->removeEventFilter(this);
    for (QLabel* panel : panels_) panel->removeEventFilter(this);
    auto& c = TPageCollector::Instance();
    if (c.Area() == area_) {
        c.ViewClosed = nullptr;
        c.CloseQuery = nullptr;
        c.FileClosed = nullptr;
        c.Unbind();
    }
}

// ---- pages, tabs and status -------------------------------------------------------------------

void TMainDialog::onViewActivated(QMdiSubWindow* window) {
    auto* view = qobject_cast<TFormCustom*>(window);
    if (!view) {
        updateStatus();
        return;
    }
    view->SelectTab();
    if (auto* source = qobject_cast<TFormSource*>(view)) {
        connect(source, &TFormSource::statusChanged, this, &TMainDialog::updateStatus, Qt::UniqueConnection);
        connect(source, &TFormCustom::captionChanged, this, &TMainDialog::onCaptionChanged, Qt::UniqueConnection);
        connect(source, &TFormSource::bookmarksChanged, this, &TMainDialog::updateBookmarkMenu, Qt::UniqueConnection);
        if (TPageSource* page = source->SourcePage()) {
            // The menus follow the page: its charset and its line-break style are the checked items.
            if (QAction* a = charsetGroup_->actions().value(page->Charset())) a->setChecked(true);
            if (QAction* a = lineBreakGroup_->actions().value(page->LineBreakStyle())) a->setChecked(true);
        }
    }
    updateStatus();
    updateBookmarkMenu();
}

void TMainDialog::onCaptionChanged(TFormCustom* view) {
    TPageCollector::Instance().RefreshTab(view->Page());
    updateStatus();
}

void TMainDialog::onTabChanged(int index) {
    if (index < 0) return;
    auto* view = reinterpret_cast<TFormCustom*>(tabs_->tabData(index).value<quintptr>());
    if (view && area_->currentSubWindow() != view) {
        area_->setActiveSubWindow(view);
        if (view->isMinimized()) view->showNormal();
    }
}

void TMainDialog::updateStatus() {
    auto& c = TPageCollector::Instance();
    TPageSource* text = c.ActiveTextPage();
    if (text) {
        panels_[0]->setText(QString("%1 : %2").arg(text->CaretLine()).arg(text->CaretColumn()));
        panels_[3]->setText(text->Editor()->overwriteMode() ? "Overwrite" : "Insert");
        panels_[5]->setText(text->HighlighterName());
        TdmHighlighters::CheckSchemeEntry(schemeMenu_, text->HighlighterIndex);
        panels_[6]->setText(QString::fromStdString(CharsetCaption(text->Charset())));
        panels_[7]->setText(kLineBreakNames[std::clamp(text->LineBreakStyle(), 0, 2)]);
        panels_[8]->setText(QLocale().toString(text->SizeInBytes()).prepend("  ") + " bytes");
        const bool spell = ApplicationOptions().Spell().Enabled() && !ApplicationOptions().Spell().NotUse();
        panels_[4]->setProperty("image", spell ? 24 : 25);
        panels_[4]->setPixmap(style()->standardIcon(spell ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogNoButton).pixmap(14, 14));
    } else if (c.ActiveHexPage()) {
        panels_[7]->clear();
    } else if (c.PageCount() <= 0) {
        for (int i : {0, 5, 6, 7, 8}) panels_[i]->clear();
    }
    if (TPageCustom* p = c.ActivePage()) {
        QApplication::setApplicationDisplayName(QString());
        setWindowTitle(p->Caption + " - " + QString::fromStdString(Version().ProductTitle));
    } else {
        setWindowTitle(QString::fromStdString(Version().ProductTitle));
    }
}

void TMainDialog::UpdateActions() {
    auto& c = TPageCollector::Instance();
    TPageEditor* page = c.ActiveEditorPage();
    TPageSource* text = c.ActiveTextPage();
    bool anyModified = false;
    for (int i = 0; i < c.PageCount(); ++i)
        if (TPageEditor* p = c.EditorPageAt(i); p && p->IsModified()) anyModified = true;
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = actions_.value(name)) a->setEnabled(on);
    };
    enable("actUpdReopen", !mru_.Empty());
    enable("actFileSave", page);
    enable("actFileSaveAs", page);
    enable("actFileSaveAll", anyModified);
    enable("actFileClose", c.ActiveView());
    enable("actFileCloseAll", c.ActiveView());
    enable("actFileCloseAllButThis", c.ActiveView());
    enable("actEditUndo", page && page->CanUndo());
    enable("actEditRedo", page && page->CanRedo());
    enable("actEditCut", page && page->CanCut());
    enable("actEditCopy", page && page->HasSelection());
    enable("actEditPaste", page && page->CanPaste());
    enable("actEditDelete", page && page->IsReadOnly());
    enable("actEditSelectAll", text);
    enable("actViewAsHexText", page && !page->IsUntitled() && FileExists(page->FileName));
    updateTextPageActions(text);
    charsetMenu_->setEnabled(text);
    schemeMenu_->setEnabled(text);
    // The tab bar shows while no view is active or the active one is maximised; tiled views carry
    // their own title bars.
    tabs_->setVisible(!c.ActiveView() || c.ActiveView()->isMaximized());
    updateStatus();
}

void TMainDialog::switchTextHex() {
    auto& c = TPageCollector::Instance();
    TPageEditor* page = c.ActiveEditorPage();
    if (!page || page->IsUntitled() || !FileExists(page->FileName)) return;
    const QString file = page->FileName;
    const bool toHex = dynamic_cast<TPageSource*>(page) != nullptr;
    QPointer<TFormCustom> view = page->View();
    view->close();
    if (view && view->isVisible()) return;  // the user kept it (Cancel, or a save that failed)
    if (c.FindByFileName(file)) return;
    TPageEditor* fresh = toHex ? static_cast<TPageEditor*>(c.NewHexPage()) : c.NewTextPage();
    if (!fresh) return;
    fresh->LoadFromFile(file, false);
    c.RefreshTab(fresh);
    fresh->Activate();
}

// ---- hand-over ---------------------------------------------------------------------------------

void TMainDialog::HandleCopyData(quint32 kind, const QByteArray& data) {
    if (kind == CopyDataCurrentDir) {
        SetCurrentDirectory(FileNameFromBytes(data.toStdString()));
        return;
    }
    if (kind != CopyDataArguments) return;
    ++handOverDepth_;
    bool valid = true;
    try {
        const auto args = ParseArgumentBlock(data.toStdString());
        for (size_t i = 1; i < args.size(); ++i) pendingArgs_ << FileNameFromBytes(args[i]);
    } catch (const std::exception&) {
        valid = false;  // a malformed block carries nothing to open
    }
    // A copy started without arguments asks for a new page, so an empty list goes on too.
    if (handOverDepth_ == 1 && valid) {
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
        // Arguments that arrive while these files open (a message box runs its own loop) are taken
        // in the next round instead of being dropped.
        do {
            std::vector<std::string> args;
            for (const QString& a : pendingArgs_) args.push_back(FileNameBytes(a));
            pendingArgs_.clear();
            const std::vector<std::string> files = FileArguments(args);
            if (files.empty()) {
                if (TPageSource* page = TPageCollector::Instance().NewTextPage()) page->SetLineBreakStyle(0);
                continue;
            }
            for (const std::string& file : files) {
                const QString full = AbsoluteFileName(FileNameFromBytes(file));
                createEmptyIfMissing(full);
                OpenFileCommand(full);
            }
            for (const auto& a : args) {
                const TSwitch s = ClassifyArgument(a);
                if (s.Kind == TSwitchKind::CaretColumn || s.Kind == TSwitchKind::CaretLine)
                    applyCaretSwitch(static_cast<int>(s.Kind), s.Value);
            }
        } while (!pendingArgs_.isEmpty());
    }
    if (--handOverDepth_ == 0) pendingArgs_.clear();
}

// ---- files dropped on the window ------------------------------------------------------------------

void TMainDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainDialog::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString file = FileNameFromUrl(url);
        if (FileExists(file)) OpenFileCommand(file);
    }
    event->acceptProposedAction();
}

void TMainDialog::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Coming back to the window puts the keyboard in the active page.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (QWidget* control = TMDI::Instance().ActiveControl()) control->setFocus();
}

// ---- mouse on the tab bar, the background and the status panels -------------------------------

bool TMainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabs_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const int i = tabs_->tabAt(me->position().toPoint());
            if (me->button() == Qt::MiddleButton && i >= 0) {
                if (auto* v = reinterpret_cast<TFormCustom*>(tabs_->tabData(i).value<quintptr>())) {
                    tabs_->setCurrentIndex(i);
                    v->close();
                }
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (tabs_->tabAt(me->position().toPoint()) < 0) {
                actions_["actFileNew"]->trigger();
                return true;
            }
        }
    } else if (watched == area_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        actions_["actFileOpen"]->trigger();
        return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const int panel = panels_.indexOf(qobject_cast<QLabel*>(watched));
        if (panel >= 0) {
            const QPoint at = panels_[panel]->mapToGlobal(QPoint(0, panels_[panel]->height() / 2));
            TPageSource* text = TPageCollector::Instance().ActiveTextPage();
            if (panel == 6 && text) charsetMenu_->popup(at);
            if (panel == 7 && text) lineBreakMenu_->popup(at);
            if (panel == 5 && text) schemeMenu_->popup(at);
            return panel == 5 || panel == 6 || panel == 7;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace penwick
