#include "mainwindow/ui/dlgHelp.h"
#include "mainwindow/ui/dlgMain.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QGridLayout>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

#include "widgets/uAppMessageBox.h"
#include "widgets/uClipboard.h"
#include <QDesktopServices>
#include <QMdiSubWindow>
#include "widgets/uFileNames.h"
#include "widgets/uWindowMagnet.h"
#include <QScreen>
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
#include "documents/ui/frmHex.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uCRC32Thread.h"
#include "documents/ui/uHexEditor.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uFoldApplier.h"
#include "mainwindow/uFileAssociation.h"
#include "mainwindow/ui/dlgHighlighters.h"
#include "mainwindow/ui/dlgTips.h"
#include "base/uCodepages.h"
#include "documents/ui/uMDI.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uSearchMarks.h"
#include "documents/ui/uRecoveryKeeper.h"
#include "mainwindow/ui/dlgRecover.h"
#include "console/ui/uConsole.h"

namespace penwick {

namespace {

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

// No change-monitor look starts, and no reload question is asked, while the window reads or writes
// a file or switches pages: the page's stamp is about to change under the monitor.
class MonitorPause {
public:
    explicit MonitorPause(TCRC32Thread* monitor) : monitor_(monitor) {
        if (monitor_) monitor_->Pause();
    }
    ~MonitorPause() {
        if (monitor_) monitor_->Resume();
    }
    MonitorPause(const MonitorPause&) = delete;
    MonitorPause& operator=(const MonitorPause&) = delete;

private:
    TCRC32Thread* monitor_;
};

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
    monitor_ = new TCRC32Thread(this);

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
    createCommands();
    bindFileCommands();
    bindEditCommands();
    bindFormatCommands();
    bindWindowCommands();
    bindAssociation();
    bindHelpCommands();
    bindSearchCommands();
    bindViewCommands();
    bindTextPageCommands();
    bindConsoleCommands();
    bindPrintCommands();
    bindSearchInFilesCommands();
    buildMenusFromTable();
    fillStatusMenus();
    applyShortCutScheme();
    UpdateTrayIcon();
    buildStatusBar();
    mru_.LoadFromRegistry();
    rebuildReopenMenu();

    {
        TRegistryEx reg;
        if (reg.OpenKey(kMainKey, true)) reg.WriteIntegerValue("hwnd", static_cast<std::int32_t>(winId()));
    }

    // The commands follow what they depend on as it changes; an idle window does no work. Input
    // and the active editor's reports are watched in eventFilter and onViewActivated.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TMainDialog::RequestActionUpdate);
    connect(qApp, &QApplication::focusChanged, this, &TMainDialog::RequestActionUpdate);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TMainDialog::RequestActionUpdate);

    connect(&TLanguage::Instance(), &TLanguage::languageChanged, this, &TMainDialog::ApplyTexts);
    ApplyTexts();
    UpdateActions();
    // The page-switching keys are taken before any child sees them: the editor would insert a tab
    // or move by page, and the area would run its own Ctrl+Tab walk with its highlight frame.
    qApp->installEventFilter(this);
}

void TMainDialog::bindFileCommands() {
    auto& c = TPageCollector::Instance();
    bind("actFileNew", [this] {
        if (!general().OnlyOne()) {
            // Every copy runs on its own: New starts another one.
            QProcess::startDetached(QApplication::applicationFilePath(), {});
            return;
        }
        if (isMinimized()) showNormal();
        TPageSource* page = TPageCollector::Instance().NewTextPage();
        if (page) page->SetLineBreakStyle(0);
        if (auto* dos = lineBreakGroup_->actions().value(0)) dos->setChecked(true);
    });
    bind("actFileOpen", [this] {
        QStringList files;
        bool readOnly = false;
        if (AskOpenFileNames) {
            files = AskOpenFileNames();
        } else {
            // Our own dialog (not the desktop's) so it can carry the read-only box.
            QFileDialog dialog(this, QString(), CurrentDirectory(),
                               QtFileDialogFilter(TdmHighlighters::Instance().Table().OpenDialogFilter()));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setFileMode(QFileDialog::ExistingFiles);
            auto* box = new QCheckBox("Open as &read-only", &dialog);
            box->setObjectName("chkReadOnly");
            if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(box, grid->rowCount(), 0, 1, -1);
            if (dialog.exec() == QDialog::Accepted) files = dialog.selectedFiles();
            readOnly = box->isChecked();
        }
        for (const QString& f : files)
            if (TPageEditor* page = OpenFileCommand(f); page && readOnly) page->SetReadOnly(true);
    });
    bind("actUpdReopen", [this] {
        if (!mru_.Empty()) OpenFileCommand(FileNameFromBytes(mru_.Items().front()));
    }, [this] { return !mru_.Empty(); });
    bind("actFileSave", [&c, this] {
        if (TPageEditor* p = c.ActiveEditorPage()) SavePage(p);
    });
    bind("actFileSaveAs", [&c, this] {
        if (TPageEditor* p = c.ActiveEditorPage()) SavePageAs(p);
    });
    bind("actFileSaveAll", [&c, this] {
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
    }, [&c] {
        for (int i = 0; i < c.PageCount(); ++i)
            if (TPageEditor* p = c.EditorPageAt(i); p && p->IsModified()) return true;
        return false;
    });
    bind("actFileClose", [&c] {
        if (TFormCustom* v = c.ActiveView()) v->close();
    });
    bind("actFileCloseAll", [this] { closeViews(false); });
    bind("actFileCloseAllButThis", [this] { closeViews(true); });
    bind("actFileExit", [this] { close(); });
    bind("actCopyFullPath", [&c] {
        if (TPageEditor* p = c.ActiveEditorPage()) SetClipboardUnicode(p->FileName);
    });
    bind("actOpenContainFolder", [&c] {
        TPageEditor* p = c.ActiveEditorPage();
        if (!p || p->IsUntitled()) return;
        const QString folder = QFileInfo(p->FileName).absolutePath();
        // Only a folder that exists is handed to the desktop.
        if (QFileInfo(folder).isDir()) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
}

QString QtFileDialogFilter(const std::string& filter) {
    // "Description (masks)|*.a;*.b|..." pairs to Qt's "Description (*.a *.b);;..."
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const int paren = description.lastIndexOf('(');
        if (paren > 0) description = description.left(paren).trimmed();
        QStringList masks = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& m : masks) m = m.trimmed();
        if (masks.isEmpty() || description.isEmpty()) continue;
        out << description + " (" + masks.join(' ') + ")";
    }
    return out.join(";;");
}

void TMainDialog::bindEditCommands() {
    auto& c = TPageCollector::Instance();
    auto onPage = [&c](auto f) {
        return [&c, f] {
            if (TPageEditor* p = c.ActiveEditorPage()) f(p);
        };
    };
    auto pageIs = [&c](auto f) {
        return [&c, f] {
            TPageEditor* p = c.ActiveEditorPage();
            return p && f(p);
        };
    };
    bind("actEditUndo", onPage([](TPageEditor* p) { p->Undo(); }), pageIs([](TPageEditor* p) { return p->CanUndo(); }));
    bind("actEditRedo", onPage([](TPageEditor* p) { p->Redo(); }), pageIs([](TPageEditor* p) { return p->CanRedo(); }));
    bind("actEditCut", onPage([](TPageEditor* p) { p->CutToClipboard(); }), pageIs([](TPageEditor* p) { return p->CanCut(); }));
    bind("actEditCopy", onPage([](TPageEditor* p) { p->CopyToClipboard(); }),
         pageIs([](TPageEditor* p) { return p->HasSelection(); }));
    bind("actEditPaste", [this, &c] {
        TPageEditor* p = c.ActiveEditorPage();
        if (!p) return;
        // Shift held with a text page: the file chosen is inserted instead.
        if ((QApplication::keyboardModifiers() & Qt::ShiftModifier) && c.ActiveTextPage()) {
            actions_["actEditInsertFile"]->trigger();
            return;
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        p->PasteFromClipboard();
        QApplication::restoreOverrideCursor();
    }, [&c] {
        TPageEditor* p = c.ActiveEditorPage();
        return p && (p->CanPaste() || ((QApplication::keyboardModifiers() & Qt::ShiftModifier) && c.ActiveTextPage()));
    });
    bind("actEditDelete", onPage([](TPageEditor* p) {
             // The enabled state trails the selection by up to one idle tick: a Del that arrives
             // once the selection is gone still deletes the character after the caret.
             if (auto* text = dynamic_cast<TPageSource*>(p); text && !p->HasSelection())
                 text->Editor()->SendScintilla(QsciScintillaBase::SCI_CLEAR);
             else
                 p->DeleteSelection();
         }),
         pageIs([](TPageEditor* p) { return !p->IsReadOnly() && p->HasSelection(); }));
    bind("actEditSelectAll", onPage([](TPageEditor* p) { p->SelectAll(); }));
    bind("actEsc", [this, &c] {
        TPageSource* text = c.ActiveTextPage();
        if (text && text->Editor()->isListActive()) {
            text->Editor()->cancelList();
            return;
        }
        // The marks of a search go first; only without them does Escape close pages.
        if (text && text->SearchMarksShown()) {
            text->SearchMarks()->Clear();
            return;
        }
        if (!general().ESC()) return;
        // A byte view runs Exit on Escape.
        if (c.PageCount() > 1 && !c.ActiveHexPage()) {
            if (TFormCustom* v = c.ActiveView()) v->close();
        } else {
            close();
        }
    });
}

void TMainDialog::fillStatusMenus() {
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
    TdmHighlighters::Instance().BuildSchemeMenu(schemeMenu_, this, [this](int position) {
        if (TPageSource* p = TPageCollector::Instance().ActiveTextPage()) p->SetHighlighter(position);
        updateStatus();
    });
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
    lineBreakGroup_ = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        QAction* a = lineBreakMenu_->addAction(kLineBreakNames[i]);
        a->setCheckable(true);
        a->setData(i);
        lineBreakGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (TPageSource* p = TPageCollector::Instance().ActiveTextPage()) p->ConvertLineBreaks(i);
            updateStatus();
        });
    }
    lineBreakGroup_->actions()[0]->setChecked(true);
    fillHexCharMenu();
    fillBookmarkMenus();
}

void TMainDialog::fillHexCharMenu() {
    hexCharGroup_ = new QActionGroup(this);
    for (int tag = 0; tag < kHexTranslationCount; ++tag) {
        QAction* a = hexCharMenu_->addAction(HexTranslationCaption(tag));
        a->setObjectName(QString("actHexChar%1").arg(HexTranslationCaption(tag)));
        a->setCheckable(true);
        a->setData(tag);
        hexCharGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] {
            if (TPageHex* p = TPageCollector::Instance().ActiveHexPage()) p->SetTranslation(static_cast<THexTranslation>(tag));
            updateStatus();
        });
    }
    hexCharGroup_->actions()[0]->setChecked(true);
    // Shown while a byte page is active; the entries act only on one.
    auto follow = [this] {
        const bool hex = TPageCollector::Instance().ActiveHexPage() != nullptr;
        hexCharMenu_->menuAction()->setVisible(hex);
        for (QAction* a : hexCharGroup_->actions()) a->setEnabled(hex);
    };
    connect(area_, &QMdiArea::subWindowActivated, this, follow);
    follow();
}

void TMainDialog::bindFormatCommands() {
    bind("actFormatHL", [this] {
        TDialogHighlighters dialog(this);
        dialog.exec();
    });
}

void TMainDialog::bindAssociation() {
    // The update handler also names the extension in the caption.
    bind("actFileExtAssoc", [this] {
        TPageSource* p = TPageCollector::Instance().ActiveTextPage();
        if (!p) return;
        const QString ext = QFileInfo(p->FileName).suffix();
        if (!CanAssociateExtension(ext.toStdString())) return;  // programs and installers are never taken over
        try {
            const TAssociation a = AssociateExtension(ext.toStdString(), FileNameBytes(QApplication::applicationFilePath()),
                                                      p->HighlighterName().toStdString());
            // A new type is known to the desktop only once its database is rebuilt.
            const QString tool = QStandardPaths::findExecutable("update-mime-database");
            if (a.NewMimeType && !tool.isEmpty()) QProcess::execute(tool, {QString::fromStdString(a.MimeFolder)});
        } catch (const std::exception& e) {
            AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
        }
    }, [this] {
        QAction* a = actions_["actFileExtAssoc"];
        TPageEditor* p = TPageCollector::Instance().ActiveEditorPage();
        const QString ext = p && !p->IsUntitled() ? QFileInfo(p->FileName).suffix() : QString();
        if (ext.isEmpty()) {
            a->setText(TLanguage::Text(TTextId::Associate));
            return false;
        }
        a->setText(TLanguage::Text(TTextId::AssociateWith).replace("%s", "." + ext.toUpper()));
        return TPageCollector::Instance().ActiveTextPage() != nullptr;
    });
}

void TMainDialog::bindWindowCommands() {
    bind("actViewAsHexText", [this] { switchTextHex(); }, [] {
        TPageEditor* page = TPageCollector::Instance().ActiveEditorPage();
        return page && !page->IsUntitled() && FileExists(page->FileName);
    });
    // Horizontal: the views one above another, each as wide as the area; vertical: side by side.
    auto tile = [this](bool horizontal) {
        QList<QMdiSubWindow*> views;
        for (QMdiSubWindow* w : area_->subWindowList()) if (!w->isMinimized()) views << w;
        if (views.isEmpty()) return;
        const QRect r = area_->viewport()->rect();
        const int n = views.size();
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* w = views[i];
            if (w->isMaximized()) w->showNormal();
            if (horizontal) w->setGeometry(0, r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
            else w->setGeometry(r.width() * i / n, 0, r.width() * (i + 1) / n - r.width() * i / n, r.height());
        }
    };
    bind("actWindowTileHor", [tile] { tile(true); });
    bind("actWindowTileVert", [tile] { tile(false); });
    bind("actWindowCascade", [this] { area_->cascadeSubWindows(); });
    bind("actWindowArrange", [this] {
        // Minimised views line up along the bottom of the area, left to right.
        int x = 0;
        const int bottom = area_->viewport()->height();
        for (QMdiSubWindow* w : area_->subWindowList()) {
            if (!w->isMinimized()) continue;
            w->move(x, bottom - w->height());
            x += w->width();
        }
    });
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

void TMainDialog::rebuildReopenMenu() {
    RequestActionUpdate();  // Reopen follows the list
    reopenMenu_->clear();
    reopenMenu_->addAction(actions_["actUpdReopen"]);
    if (!mru_.Empty()) reopenMenu_->addSeparator();
    for (const auto& item : mru_.Items()) {
        const QString name = FileNameFromBytes(item);
        QAction* a = reopenMenu_->addAction(DisplayFileName(name));
        connect(a, &QAction::triggered, this, [this, name, item] {
            if (!FileExists(name)) {
                AppMessageBox("The file \"" + DisplayFileName(QFileInfo(name).fileName()) + "\" not found.", TMsgButtons::OK,
                              TMsgIcon::Error, TLanguage::Text(TTextId::Error));
                mru_.Remove(item);
                rebuildReopenMenu();
                return;
            }
            OpenFileCommand(name);
        });
    }
    // The Open button offers the same list beside it, but only while there is one.
    if (auto* bar = findChild<QToolBar*>("Toolbar"))
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(actions_["actFileOpen"]))) {
            button->setMenu(mru_.Empty() ? nullptr : reopenMenu_);
            button->setPopupMode(mru_.Empty() ? QToolButton::DelayedPopup : QToolButton::MenuButtonPopup);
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
    monitor_->Start();
    UpdateActions();
    if (sw.PrintPreview) {
        // Once the window is up: the preview is modal and would hold up the rest of the start.
        QTimer::singleShot(0, this, [this] {
            UpdateActions();
            if (!TPageCollector::Instance().ActiveTextPage()) {
                // A file shown as bytes has no printed form: say so rather than show nothing.
                AppMessageBox("Only text pages print: this file opens as bytes.", TMsgButtons::OK, TMsgIcon::Information);
                return;
            }
            actions_["actFilePrintPreview"]->trigger();
        });
        return;
    }
    if (TTipOfDay::ShowOnStartup()) actions_["actHelpTips"]->trigger();
}

void TMainDialog::offerRecovery() {
    TRecoveryOffer offer = ClaimOrphanedSnapshots(recovery_->Folder());
    if (!offer.Damaged.isEmpty()) {
        AppMessageBox("These recovery snapshots are damaged and were skipped; they are kept here:\n" +
                          offer.Damaged.join("\n"),
                      TMsgButtons::OK, TMsgIcon::Warning);
    }
    if (!offer.Partial.isEmpty()) {
        AppMessageBox("The last edits kept in these recovery snapshots are damaged; the pages come back as "
                      "they were before them:\n" + offer.Partial.join("\n"),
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
    MonitorPause pause(monitor_);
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
    if (page) followPageInConsole(page);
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
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
    }
}

bool TMainDialog::SavePage(TPageEditor* page) {
    if (!page) return false;
    MonitorPause pause(monitor_);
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
    MonitorPause pause(monitor_);
    QString suggested = page->FileName;
    // The extension a name typed without one gets: the language's own for a new text page, else
    // the file's.
    QString extension = QFileInfo(page->FileName).suffix();
    if (page->IsUntitled()) {
        auto* text = dynamic_cast<TPageSource*>(page);
        extension = text ? text->DefaultExtension() : QString();
        suggested = TLanguage::Text(TTextId::Untitled);
        if (!extension.isEmpty()) suggested += "." + extension;
        if (general().UseDefaultFolder() && !general().DefaultFolder().empty())
            suggested = QDir(QString::fromStdString(general().DefaultFolder())).filePath(suggested);
    }
    QString name;
    if (AskSaveFileName) {
        name = AskSaveFileName(suggested);
    } else {
        QFileDialog dialog(this, TLanguage::Text(TTextId::SaveAs).remove('&'), suggested);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(extension);
        if (dialog.exec() == QDialog::Accepted) name = dialog.selectedFiles().value(0);
    }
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
    MonitorPause pause(monitor_);
    const QString name = page->IsUntitled() ? TLanguage::Text(TTextId::Untitled) : DisplayFileName(QFileInfo(page->FileName).fileName());
    QString question = TLanguage::Text(TTextId::SaveChangesQuestion);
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
    // Woken and joined before any page goes: a question never comes up over a closing window.
    monitor_->Stop();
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
    console_->History().SaveToRegistry();
    for (int i = c.PageCount() - 1; i >= 0; --i)
        if (TPageCustom* p = c.PageAt(i)) p->View()->StoreState();
    mru_.SaveToRegistry();
}

void TMainDialog::FormDestroy() {
    qApp->removeEventFilter(this);
    monitor_->Stop();
    closingDown_ = true;
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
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
    RequestActionUpdate();
    auto* view = qobject_cast<TFormCustom*>(window);
    if (!view) {
        updateStatus();
        return;
    }
    view->SelectTab();
    // A page brought to the front is looked at now: a change made while it was in the background
    // is asked about when it becomes active.
    monitor_->CheckSoon();
    if (auto* source = qobject_cast<TFormSource*>(view)) {
        connect(source, &TFormSource::statusChanged, this, &TMainDialog::updateStatus, Qt::UniqueConnection);
        // Caret, text, modified state and selection: undo, redo, cut, copy and the like follow.
        connect(source, &TFormSource::statusChanged, this, &TMainDialog::RequestActionUpdate, Qt::UniqueConnection);
        connect(source->Editor(), &QsciScintilla::selectionChanged, this, &TMainDialog::RequestActionUpdate,
                Qt::UniqueConnection);
        connect(source, &TFormCustom::captionChanged, this, &TMainDialog::onCaptionChanged, Qt::UniqueConnection);
        connect(source, &TFormSource::bookmarksChanged, this, &TMainDialog::updateBookmarkMenu, Qt::UniqueConnection);
        if (TPageSource* page = source->SourcePage()) {
            // The menus follow the page: its charset and its line-break style are the checked items.
            if (QAction* a = charsetGroup_->actions().value(page->Charset())) a->setChecked(true);
            if (QAction* a = lineBreakGroup_->actions().value(page->LineBreakStyle())) a->setChecked(true);
        }
    }
    if (auto* hex = qobject_cast<TFormHex*>(view)) {
        connect(hex, &TFormHex::statusChanged, this, &TMainDialog::updateStatus, Qt::UniqueConnection);
        connect(hex, &TFormHex::statusChanged, this, &TMainDialog::RequestActionUpdate, Qt::UniqueConnection);
        connect(hex, &TFormCustom::captionChanged, this, &TMainDialog::onCaptionChanged, Qt::UniqueConnection);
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
    MonitorPause pause(monitor_);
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
        panels_[0]->setText(text->CaretStatusText());
        panels_[3]->setText(text->Editor()->overwriteMode() ? "Overwrite" : "Insert");
        panels_[5]->setText(text->HighlighterName());
        TdmHighlighters::CheckSchemeEntry(schemeMenu_, text->HighlighterIndex);
        panels_[6]->setText(QString::fromStdString(CharsetCaption(text->Charset())));
        panels_[7]->setText(kLineBreakNames[std::clamp(text->LineBreakStyle(), 0, 2)]);
        panels_[8]->setText(QLocale().toString(text->SizeInBytes()).prepend("  ") + " bytes");
        const bool spell = ApplicationOptions().Spell().Enabled() && !ApplicationOptions().Spell().NotUse();
        // The image is read and scaled only when it changes: this runs after every key.
        if (const int image = spell ? 24 : 25; image != spellImage_) {
            spellImage_ = image;
            panels_[4]->setProperty("image", image);
            panels_[4]->setPixmap(style()->standardIcon(spell ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogNoButton).pixmap(14, 14));
        }
    } else if (TPageHex* hex = c.ActiveHexPage()) {
        const THexEditor* ed = hex->Editor();
        panels_[0]->setText(QString("0x%1 (%2)").arg(QString::number(ed->Position(), 16).toUpper()).arg(ed->SelLength()));
        panels_[3]->setText(ed->InsertMode() ? "Insert" : "Overwrite");
        const QString binary = TLanguage::Text(366);
        panels_[5]->setText(binary.isEmpty() ? QStringLiteral("Binary") : binary);
        const int tag = static_cast<int>(hex->Translation());
        panels_[6]->setText(HexTranslationCaption(tag));
        if (QAction* a = hexCharGroup_->actions().value(tag)) a->setChecked(true);
        panels_[7]->clear();
        panels_[8]->setText(QLocale().toString(ed->Size()).prepend("  ") + " bytes");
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

void TMainDialog::switchTextHex() {
    auto& c = TPageCollector::Instance();
    TPageEditor* page = c.ActiveEditorPage();
    if (!page || page->IsUntitled() || !FileExists(page->FileName)) return;
    const QString file = page->FileName;
    const bool toHex = dynamic_cast<TPageSource*>(page) != nullptr;
    MonitorPause pause(monitor_);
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
    // Minimised to the notification area only where the desktop really has one: without it the
    // window would be unreachable.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && trayIcon_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon_->show();
        QTimer::singleShot(0, this, [this] { hide(); });
    }
}

void TMainDialog::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The magnet: a normal window left within a few pixels of a screen edge goes onto it.
    if (!general().Glue() || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QPoint at = MagnetPosition(frameGeometry(), screen->availableGeometry());
    if (at != frameGeometry().topLeft()) move(at);
}

void TMainDialog::UpdateTrayIcon() {
    const bool wanted = general().ToTray();
    if (!wanted) {
        delete trayIcon_;
        trayIcon_ = nullptr;
        return;
    }
    if (trayIcon_) return;
    trayIcon_ = new QSystemTrayIcon(windowIcon().isNull() ? QApplication::windowIcon() : windowIcon(), this);
    trayIcon_->setObjectName("TrayIcon");
    trayIcon_->setToolTip(QString::fromStdString(Version().ProductTitle));
    trayIcon_->setContextMenu(menus_["popTray"]);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) return;
        showNormal();
        raise();
        activateWindow();
        trayIcon_->hide();  // shown only while the window is hidden
    });
}

// ---- mouse on the tab bar, the background and the status panels -------------------------------

bool TMainDialog::switchPageByKey(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier, ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Tab:
        if (!ctrl) return false;
        stepByUse(1);
        return true;
    case Qt::Key_Backtab:
        if (!ctrlShift) return false;
        stepByUse(-1);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (!ctrl) return false;
        stepByTab(key.key() == Qt::Key_PageDown ? 1 : -1);
        return true;
    default:
        return false;
    }
}

void TMainDialog::stepByUse(int direction) {
    auto& c = TPageCollector::Instance();
    if (useWalk_.isEmpty()) {
        for (int i = 0; i < c.PageCount(); ++i)
            if (TPageCustom* p = c.PageAt(i)) useWalk_ << p->View();
        useStep_ = 0;
    }
    const int n = static_cast<int>(useWalk_.size());
    if (n < 2) return;
    useStep_ = ((useStep_ + direction) % n + n) % n;
    if (TFormCustom* view = useWalk_.value(useStep_)) {
        area_->setActiveSubWindow(view);
        if (view->Page()) view->Page()->FocusView();
    }
}

void TMainDialog::stepByTab(int direction) {
    const int n = tabs_->count();
    if (n < 2) return;
    const int from = std::max(0, tabs_->currentIndex());
    tabs_->setCurrentIndex(((from + direction) % n + n) % n);
    if (TPageCustom* p = TPageCollector::Instance().ActivePage()) p->FocusView();
}

bool TMainDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:  // Shift alone changes what Paste does
    case QEvent::MouseButtonRelease:
        RequestActionUpdate();
        break;
    default:
        break;
    }
    // Keys for this window only, whichever of its widgets has the focus.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride ||
        event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // In the console panel Ctrl+Tab means "back to the page"; the panel handles it itself.
        if (console_ && console_->isAncestorOf(widget) && (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab))
            return false;
        if (event->type() == QEvent::KeyRelease) {
            if (key.key() == Qt::Key_Control) useWalk_.clear();  // the walk ends with Ctrl
            return false;
        }
        if (event->type() == QEvent::ShortcutOverride && key.key() == Qt::Key_Escape &&
            (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && qobject_cast<QsciScintilla*>(widget)) {
            // The editor claims Escape for itself and would keep it from `actEsc`, which does
            // everything the editor's own Escape does that matters here (the completion list).
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::ShortcutOverride) {
            // Claimed here so that no shortcut of a child takes these keys first.
            const bool ours = (key.modifiers() & Qt::ControlModifier) &&
                              (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ||
                               key.key() == Qt::Key_PageDown || key.key() == Qt::Key_PageUp);
            if (!ours) return false;
            event->accept();
            return true;
        }
        if (switchPageByKey(key)) return true;
        if (watched != tabs_) return false;
    }
    if (watched == tabs_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const int i = tabs_->tabAt(me->position().toPoint());
            if (me->button() == Qt::RightButton && i >= 0) {
                tabs_->setCurrentIndex(i);
                menus_["popTabs"]->popup(me->globalPosition().toPoint());
                return true;
            }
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
    } else if (watched == area_->viewport() && event->type() == QEvent::ContextMenu) {
        menus_["popMainDialog"]->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    } else if (watched == area_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        actions_["actFileOpen"]->trigger();
        return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        const int panel = panels_.indexOf(qobject_cast<QLabel*>(watched));
        if (panel >= 0) {
            const QPoint at = panels_[panel]->mapToGlobal(QPoint(0, panels_[panel]->height() / 2));
            TPageSource* text = TPageCollector::Instance().ActiveTextPage();
            if (panel == 6 && text) charsetMenu_->popup(at);
            if (panel == 6 && TPageCollector::Instance().ActiveHexPage()) hexCharMenu_->popup(at);
            if (panel == 7 && text) lineBreakMenu_->popup(at);
            if (panel == 5 && text) schemeMenu_->popup(at);
            return panel == 5 || panel == 6 || panel == 7;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace penwick
