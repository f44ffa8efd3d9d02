// The main window's commands: one action per row of the command table, the menus and popups of
// the menu table, the captions, the shortcut scheme and the update pass on idle.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QSysInfo>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>

#include "config/uApplicationOptions.h"
#include "config/uShortCuts.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/frmCustom.h"
#include "documents/ui/frmHex.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "base/uVersion.h"
#include "mainwindow/uCommandTable.h"
#include "mainwindow/uHelpLinks.h"
#include "mainwindow/ui/dlgAbout.h"
#include "mainwindow/ui/dlgHelp.h"
#include "mainwindow/ui/dlgTips.h"
#include "mainwindow/ui/dlgMain.h"
#include "mainwindow/ui/dlgPageSetup.h"
#include "printing/ui/dlgPrintPrev.h"
#include "printing/ui/uPrintEngine.h"
#include "printing/ui/uPrintJob.h"
#include "widgets/uAppMessageBox.h"
#include "widgets/uFileNames.h"
#include "widgets/uKeySequence.h"

namespace penwick {

namespace {

// Picks the language table's entry `n`, or the English text when `n` is negative or that entry is
// empty; e.g. messageOr(150, "Error") gives "Error" while entry 150 has no text.
QString messageOr(int n, const char* english) {
    const QString t = n >= 0 ? TLanguage::Text(n) : QString();
    return t.isEmpty() ? QString::fromUtf8(english) : t;
}

// Maps the command table's icon names to the style's standard icons; any other name gives a null
// icon, so that action shows no picture.
QIcon iconNamed(QStyle* st, const QString& name) {
    static const QMap<QString, QStyle::StandardPixmap> kIcons = {
        {"new", QStyle::SP_FileIcon},          {"open", QStyle::SP_DialogOpenButton},
        {"save", QStyle::SP_DialogSaveButton}, {"undo", QStyle::SP_ArrowBack},
        {"redo", QStyle::SP_ArrowForward},     {"help", QStyle::SP_DialogHelpButton},
        {"exit", QStyle::SP_DialogCloseButton},
    };
    if (auto it = kIcons.find(name); it != kIcons.end()) return st->standardIcon(*it);
    return {};
}

}  // namespace

// Each row becomes an action named after it in `actions_`. The trigger looks its handler up in
// `bindings_` by name at every run, so a binding made later by `bind` is found without
// reconnecting.
void TMainDialog::createCommands() {
    for (const TCommand& c : CommandTable()) {
        auto* a = new QAction(this);
        a->setObjectName(c.Name);
        a->setCheckable(c.Checkable);
        // The table's default key; `applyShortCutScheme` may later replace it with the chosen
        // scheme's key.
        a->setShortcut(KeySequenceOf(std::string(c.Keys)));
        if (*c.Icon) a->setIcon(iconNamed(style(), c.Icon));
        // Until a handler is bound the command does not exist for the user.
        a->setVisible(false);
        a->setEnabled(false);
        const QString name = c.Name;
        connect(a, &QAction::triggered, this, [this, name] {
            auto it = bindings_.constFind(name);
            // A command may change what the others can do (a setting, a page, the clipboard); it
            // may also end the window.
            QPointer<TMainDialog> self(this);
            if (it != bindings_.constEnd() && it->Execute) it->Execute();
            if (self) RequestActionUpdate();
        });
        actions_.insert(name, a);
        // Adding the action to the window keeps its shortcut live while the window has focus, even
        // when no menu or toolbar holds it.
        addAction(a);
    }
}

// A name missing from the table asserts in debug builds and is ignored otherwise; binding a name
// twice replaces the earlier handlers. `actionRows_` keeps pointers into `bindings_`, so every
// insert drops that cache and the next `UpdateActions` rebuilds it.
void TMainDialog::bind(const char* name, std::function<void()> run, std::function<bool()> enabled,
                       std::function<bool()> checked) {
    QAction* a = actions_.value(name);
    Q_ASSERT_X(a, "bind", name);
    if (!a) return;
    bindings_.insert(name, {std::move(run), std::move(enabled), std::move(checked)});
    actionRows_.clear();
    a->setVisible(true);
    a->setEnabled(true);
}

// The first pass creates every menu so the second can link submenus whatever their order in the
// table. Items are "-" for a separator, "@name" for a submenu, or an action name; action names
// without an action are skipped.
void TMainDialog::buildMenusFromTable() {
    for (const TMenu& m : MenuTable()) {
        auto* menu = new QMenu(this);
        menu->setObjectName(m.Name);
        menus_.insert(m.Name, menu);
    }
    for (const TMenu& m : MenuTable()) {
        QMenu* menu = menus_[m.Name];
        for (const char* item : m.Items) {
            if (item[0] == '-' && item[1] == 0) menu->addSeparator();
            else if (item[0] == '@') menu->addMenu(menus_.value(item + 1));
            else if (QAction* a = actions_.value(item)) menu->addAction(a);
        }
    }
    // The menu bar gets the top-level menus in the order `MainMenuNames` gives.
    QMenuBar* bar = menuBar();
    bar->setObjectName("TBMenu");
    for (const char* name : MainMenuNames()) bar->addMenu(menus_[name]);

    // The menus filled at run time are kept in fields so later code need not look them up by name.
    reopenMenu_ = menus_["mnuReopen"];
    charsetMenu_ = menus_["mnuCharset"];
    hexCharMenu_ = menus_["mnuHexChar"];
    schemeMenu_ = menus_["mnuColorScheme"];
    lineBreakMenu_ = menus_["mnuLineBreak"];
    toggleBookmarkMenu_ = menus_["mnuToggleBookmarks"];
    gotoBookmarkMenu_ = menus_["mnuGotoBookmarks"];

    // A menu whose every item is hidden is hidden itself, so no empty menu shows; filled menus
    // always count as having items.
    std::function<bool(const TMenu&)> anyVisible = [&](const TMenu& m) {
        if (m.Filled) return true;
        bool any = false;
        for (const char* item : m.Items) {
            if (item[0] == '@') {
                const TMenu* sub = FindMenu(item + 1);
                // The recursion is written before `|| any` so every submenu is visited, and its
                // own visibility set, even after a visible item was already found.
                any = (sub && anyVisible(*sub)) || any;
            } else if (QAction* a = actions_.value(item); a && a->isVisible()) {
                any = true;
            }
        }
        // The visibility goes on the menu's own action, which hides it in its parent menu or the
        // menu bar; the outer loop may reach a submenu more than once, with the same result.
        menus_[m.Name]->menuAction()->setVisible(any);
        return any;
    };
    for (const TMenu& m : MenuTable()) anyVisible(m);

    // Both menus are rebuilt just before they open, so their items match the pages at that moment.
    connect(menus_["popTabs"], &QMenu::aboutToShow, this, &TMainDialog::fillRelatedMenu);
    connect(menus_["mnuWindow"], &QMenu::aboutToShow, this, &TMainDialog::fillWindowList);

    auto* toolbar = addToolBar(QString());
    toolbar->setObjectName("Toolbar");
    toolbar->setIconSize(QSize(20, 20));
    for (const char* n : {"actFileNew", "actFileOpen", "actFileSave"}) toolbar->addAction(actions_[n]);
    toolbar->addSeparator();
    for (const char* n : {"actEditUndo", "actEditRedo"}) toolbar->addAction(actions_[n]);

    // The HTML snippets' toolbar, hidden until asked for.
    auto* htmlBar = new QToolBar(this);
    htmlBar->setObjectName("ToolbarHTML");
    htmlBar->setWindowTitle("HTML");
    htmlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The HTML bar shares the `mnuHTML` actions, so its buttons follow those actions' captions and
    // enabling.
    for (QAction* a : menus_["mnuHTML"]->actions()) htmlBar->addAction(a);
    addToolBar(Qt::TopToolBarArea, htmlBar);
    htmlBar->hide();

    // Source and hex views get their context menus through these static providers, which capture
    // this window.
    TFormSource::PopupMenuProvider = [this] { return menus_.value("PopupMenu"); };
    TFormHex::PopupMenuProvider = [this] { return menus_.value("popHex"); };
}

// Scheme commands are the rows flagged `InSchemes`, with translated caption, category, hint and
// the table's default keys. Schemes load from the data folder's "ShortCuts"; with none there a
// default is added. The scheme named in the settings is then applied to the matching actions.
void TMainDialog::applyShortCutScheme() {
    std::vector<TShortCutCommand> commands;
    for (const TCommand& c : CommandTable())
        if (c.InSchemes)
            commands.push_back({c.Name, messageOr(c.Caption, c.English).toStdString(), c.Category,
                                c.Hint >= 0 ? TLanguage::Text(c.Hint).toStdString() : std::string(), -1, c.Keys});
    try {
        TShortCuts schemes(dataFolder() + "ShortCuts", std::move(commands));
        if (!schemes.HasSchemes()) schemes.AddDefault();
        schemes.Select(ApplicationOptions().General().SchemeShortCuts());
        schemes.Apply([this](const TShortCutCommand& c, TShortCut key) {
            if (QAction* a = actions_.value(QString::fromStdString(c.Name))) a->setShortcut(KeySequenceOf(key));
        });
    } catch (const std::exception& e) {
        // An unreadable scheme leaves the table's keys in place; say why once.
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, messageOr(150, "Error"));
    }
}

// A row with `Dots` gets "..." only when its translated caption exists; with an empty translation
// the English text is used without dots. Tool tip and status tip both show the hint. Menus whose
// English title is empty keep their titles.
void TMainDialog::ApplyTexts() {
    for (const TCommand& c : CommandTable()) {
        QAction* a = actions_.value(c.Name);
        if (!a) continue;
        QString caption = messageOr(c.Caption, c.English);
        if (c.Dots && c.Caption >= 0 && !TLanguage::Text(c.Caption).isEmpty()) caption += "...";
        a->setText(caption);
        if (c.Hint >= 0) {
            a->setToolTip(messageOr(c.Hint, ""));
            a->setStatusTip(a->toolTip());
        }
    }
    for (const TMenu& m : MenuTable())
        if (QMenu* menu = menus_.value(m.Name); menu && *m.English) menu->setTitle(messageOr(m.Caption, m.English));
    applyTextPageTexts();
    // Each tab's data holds its view pointer as a `quintptr`; tabs without one are skipped, and
    // editor pages redo their captions in the new language.
    for (int i = 0; i < tabs_->count(); ++i)
        if (auto* v = reinterpret_cast<TFormCustom*>(tabs_->tabData(i).value<quintptr>()))
            if (TPageEditor* p = v->EditorPage()) p->UpdateCaption();
}

// The flag merges requests: only the first one in a turn queues a call. During shutdown
// `closingDown_` stops new requests.
void TMainDialog::RequestActionUpdate() {
    if (actionUpdateDue_ || closingDown_) return;
    actionUpdateDue_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // The flag is checked again because a direct `UpdateActions` call before this runs clears
        // it, and the queued call then does nothing.
        if (actionUpdateDue_) UpdateActions();
    }, Qt::QueuedConnection);
}

void TMainDialog::UpdateActions() {
    // The flag is cleared first, so a request made while handlers run queues a fresh pass.
    actionUpdateDue_ = false;
    // The cache holds only bound rows, in table order, each with a pointer into `bindings_`; it
    // stays valid until the next `bind` clears it.
    if (actionRows_.empty()) {
        for (const TCommand& row : CommandTable()) {
            auto it = bindings_.constFind(row.Name);
            if (it == bindings_.constEnd()) continue;
            if (QAction* a = actions_.value(row.Name)) actionRows_.push_back({a, row.Enabled, &*it});
        }
    }
    auto& c = TPageCollector::Instance();
    const bool childWindow = c.ActiveView() != nullptr;
    const bool page = c.ActiveEditorPage() != nullptr;
    TPageSource* text = c.ActiveTextPage();
    // Qt's setters do nothing for an unchanged value: a look that finds everything as it was costs
    // the questions alone, no repaint.
    for (const TActionRow& row : actionRows_) {
        bool on = true;
        // Every rule maps to a single condition. `Custom` with no `Enabled` handler stays on, and
        // `TextSelection` needs a text page that has a selection.
        switch (row.Rule) {
        case TCommandRule::Always: on = true; break;
        case TCommandRule::ChildWindow: on = childWindow; break;
        case TCommandRule::Page: on = page; break;
        case TCommandRule::TextPage: on = text; break;
        case TCommandRule::TextSelection: on = text && text->HasSelection(); break;
        case TCommandRule::Custom: on = row.Binding->Enabled ? row.Binding->Enabled() : true; break;
        }
        row.Action->setEnabled(on);
        // Only bindings that have a `Checked` handler set a check mark; the rest keep the action's
        // own state.
        if (row.Binding->Checked) row.Action->setChecked(row.Binding->Checked());
    }
    // Every toggle-bookmark item follows the text page. The go-to items are only switched off here
    // when there is no text page; while there is one, this pass leaves them as they are.
    for (QAction* a : toggleBookmarkMenu_->actions()) a->setEnabled(text);
    if (!text)
        for (QAction* a : gotoBookmarkMenu_->actions()) a->setEnabled(false);
    charsetMenu_->setEnabled(text);
    schemeMenu_->setEnabled(text);
    // The tab bar shows while no view is active or the active one is maximised; tiled views carry
    // their own title bars.
    tabs_->setVisible(!c.ActiveView() || c.ActiveView()->isMaximized());
    updateStatus();
}

// ---- help ---------------------------------------------------------------------------------------

bool TMainDialog::ShowHelp(const QString& keyword) {
    // The viewer is made on first use over the data folder's "help", with this window as parent.
    // The `QPointer` goes null if the viewer is deleted, and the next call then creates a new one.
    if (!helpViewer_) {
        helpViewer_ = new THelpViewer(QString::fromStdString(dataFolder()) + "help", this);
    }
    // When the topic is missing, the viewer is left hidden and the caller gets false.
    if (!helpViewer_->ShowTopic(keyword)) {
        AppMessageBox("Help not found!", TMsgButtons::OK, TMsgIcon::Error);
        return false;
    }
    helpViewer_->show();
    helpViewer_->raise();
    return true;
}

void TMainDialog::bindHelpCommands() {
    bind("actHelpPenwick", [this] {
        // The focused control, or its nearest parent, may name its own topic.
        QString keyword;
        // The walk starts at the focused widget and climbs parents until one has a non-empty
        // "HelpKeyword"; with none, the keyword stays empty and the contents open.
        for (QWidget* w = QApplication::focusWidget(); w && keyword.isEmpty(); w = w->parentWidget())
            keyword = w->property("HelpKeyword").toString();
        ShowHelp(keyword);
    });
    // Ctrl+F1 opens the contents, then looks up the word at the caret of the active text page;
    // when help cannot open, no lookup is made.
    auto* word = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1), this);
    word->setObjectName("scHelpWord");
    connect(word, &QShortcut::activated, this, [this] {
        TPageSource* p = TPageCollector::Instance().ActiveTextPage();
        if (!ShowHelp(QString())) return;
        if (p) helpViewer_->LookUp(p->WordAtCaret());
    });
    bind("actHelpAbout", [this] { ShowAboutBox(this, QString::fromStdString(dataFolder())); });
    bind("actHelpTips", [this] {
        // The dialog deletes itself when closed; with no tips it is deleted at once and nothing
        // shows.
        auto* tips = new TTipOfDay(QString::fromStdString(dataFolder()), this);
        tips->setAttribute(Qt::WA_DeleteOnClose);
        if (tips->Tips().isEmpty()) {
            delete tips;
            return;
        }
        tips->show();
    });
    const TVersion& v = Version();
    // Each address is computed once, at bind time; an empty one yields a command that does
    // nothing.
    auto page = [&v](THelpPage kind) {
        const QString address = QString::fromStdString(HelpPageAddress(kind, v.ProductSite, v.VersionTag));
        return [address] {
            if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
        };
    };
    bind("actHelpOnline", page(THelpPage::Online));
    bind("actHelpFAQ", page(THelpPage::FAQ));
    bind("actHelpWWW", page(THelpPage::Home));
    bind("actHelpForum", page(THelpPage::Forum));
    auto mail = [&v](TMailTopic topic) {
        // The support mailbox is the address part of the version's mail link.
        std::string address = v.SupportMailLink.substr(v.SupportMailLink.rfind(':') + 1);
        address = address.substr(0, address.find('?'));
        // Product and version are copied into the handler. The OS name and the USER variable are
        // read anew at each click.
        return [topic, address, product = v.ProductTitle, version = v.FileVersion] {
            const TMailContext context{address, product, version, QSysInfo::prettyProductName().toStdString(),
                                       qEnvironmentVariable("USER").toStdString()};
            QDesktopServices::openUrl(QUrl(QString::fromStdString(MailAddress(topic, context)), QUrl::StrictMode));
        };
    };
    bind("actHelpMailBug", mail(TMailTopic::Bug));
    bind("actHelpMailInfo", mail(TMailTopic::Info));
    bind("actHelpMailFeatures", mail(TMailTopic::Features));
    bind("actHelpMailTip", mail(TMailTopic::Tip));
}

// ---- printing -----------------------------------------------------------------------------------

bool TMainDialog::RunPageSetup(QWidget* parent) {
    // The dialog runs modally over `parent`; the hook gets it first so tests can fill and close
    // it.
    TDialogPageSetup dialog(ApplicationOptions().Print(), parent);
    if (PrintDialogShown) PrintDialogShown(&dialog);
    return dialog.exec() == QDialog::Accepted;
}

void TMainDialog::bindPrintCommands() {
    // Stored margins that leave no room to print are refused before anything is laid out.
    auto marginsRefused = [] {
        const TPrintOptions& options = ApplicationOptions().Print();
        const QSizeF paper = TPrintEngine::PaperSizeMm(options);
        const std::string why = CheckPrintMargins(options, paper.width(), paper.height());
        if (why.empty()) return false;
        AppMessageBox(QString::fromStdString(why), TMsgButtons::OK, TMsgIcon::Error);
        return true;
    };
    bind("actFilePrint", [this, marginsRefused] {
        TPageSource* page = TPageCollector::Instance().ActiveTextPage();
        if (!page || marginsRefused()) return;
        TPrintEngine engine(ApplicationOptions().Print());
        engine.SetDocument(page);
        // The print call returns an error text, empty on success; only a non-empty one is
        // reported.
        const QString error = PrintWithDialog(engine, ApplicationOptions().Print(), page->Caption, this);
        if (!error.isEmpty()) AppMessageBox(error, TMsgButtons::OK, TMsgIcon::Error);
    });
    bind("actFilePrintPreview", [this, marginsRefused] {
        TPageSource* page = TPageCollector::Instance().ActiveTextPage();
        if (!page || marginsRefused()) return;
        TFPrint preview(page, this);
        // Page Setup from the preview opens over the preview. Capturing it by reference holds
        // because the preview lives until `exec` returns.
        preview.PageSetup = [this, &preview] { return RunPageSetup(&preview); };
        preview.setWindowState(Qt::WindowMaximized);
        if (PrintDialogShown) PrintDialogShown(&preview);
        preview.exec();
    });
    bind("actFilePageSetup", [this] { RunPageSetup(this); });
    bind("actPrintSetup", [this] { RunPrinterSetup(ApplicationOptions().Print(), this); });
}

// ---- popups ------------------------------------------------------------------------------------

void TMainDialog::fillRelatedMenu() {
    QMenu* related = menus_["mnuRelated"];
    related->clear();
    TPageEditor* page = TPageCollector::Instance().ActiveEditorPage();
    // Untitled pages and files no longer on disk give an empty menu.
    if (page && !page->IsUntitled() && FileExists(page->FileName)) {
        const QFileInfo own(page->FileName);
        const QDir folder = own.absoluteDir();
        // Same name, any extension; the page's own file is left out.
        for (const QFileInfo& f : folder.entryInfoList({own.completeBaseName() + ".*"}, QDir::Files | QDir::Hidden, QDir::Name)) {
            // The page's own file is skipped with a case-insensitive compare.
            if (f.fileName().compare(own.fileName(), Qt::CaseInsensitive) == 0) continue;
            const QString path = f.absoluteFilePath();
            QAction* a = related->addAction(DisplayFileName(f.fileName()));
            connect(a, &QAction::triggered, this, [this, path] { OpenFileCommand(path); });
        }
    }
    // An empty related list disables its submenu entry instead of showing an empty popup.
    related->menuAction()->setEnabled(!related->isEmpty());
}

void TMainDialog::fillWindowList() {
    QMenu* menu = menus_["mnuWindow"];
    // Items from the last opening are marked with "windowListItem" and removed, so the fixed menu
    // items stay; `deleteLater` frees them once control returns to the event loop.
    for (QAction* a : menu->actions())
        if (a->property("windowListItem").toBool()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    auto& c = TPageCollector::Instance();
    if (c.PageCount() == 0) return;
    QAction* sep = menu->addSeparator();
    sep->setProperty("windowListItem", true);
    for (int i = 0; i < c.PageCount(); ++i) {
        TPageCustom* p = c.PageAt(i);
        if (!p) continue;
        // The '&' makes the page's number its keyboard accelerator; the active view's entry is
        // checked.
        QAction* a = menu->addAction(QString("&%1 %2").arg(i + 1).arg(p->Caption));
        a->setProperty("windowListItem", true);
        a->setCheckable(true);
        a->setChecked(p->View() == c.ActiveView());
        QPointer<TFormCustom> view = p->View();
        connect(a, &QAction::triggered, this, [this, view] {
            // A page closed while the menu was open leaves a null pointer, and the item then does
            // nothing.
            if (!view) return;
            area_->setActiveSubWindow(view);
            // Activating a minimised view alone would leave it minimised, so it is restored as
            // well.
            if (view->isMinimized()) view->showNormal();
        });
    }
}

}  // namespace penwick
