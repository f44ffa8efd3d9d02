// The main window's commands that call the text page's own operations.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

#include "widgets/uAppMessageBox.h"
#include "widgets/uClipboard.h"
#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"

namespace penwick {

namespace {

struct TextCommand {
    const char* Name;
    int Text;  // language text, -1 for none
    const char* English;
};

// Captions of the commands built here, in the order they are listed.
const TextCommand kTextCommands[] = {
    {"actFormatUpperCase", 54, "Uppercase"},
    {"actFormatLowerCase", 56, "Lowercase"},
    {"actFormatTitleCase", 58, "Titlecase"},
    {"actFormatToggleCase", 60, "Togglecase"},
    {"actEditRemoveSpaceLines", -1, "Delete Blank Lines"},
    {"actEditTabToSpace", 62, "Tab to Space"},
    {"actEditSpaceToTabs", 64, "Space to Tab"},
    {"actEditBeautyHTML", 381, "Beauty HTML"},
    {"actEditHTMLText", 66, "HTML to Text"},
    {"actEditCopyAsHTML", 383, "Copy as HTML"},
    {"actEditIncIndent", -1, "Indent"},
    {"actFileExportRTF", 16, "Save as RTF..."},
    {"actFileExportHTML", 17, "Save as HTML..."},
    {"actFileExportTEX", 18, "Save as LaTeX..."},
    {"actFormatWordWrap", 90, "Word Wrap"},
    {"actFormatSpecChar", 93, "Show Hidden Characters"},
    {"actViewRuler", 384, "Ruler"},
    {"actFormatShowGutter", 91, "Show Gutter"},
    {"actFormatLineNum", 92, "Show Line Numers in Gutter"},
};

struct HtmlSnippet {
    const char* Name;
    const char* Caption;
    const char* Snippet;
    bool Lines;  // the selected lines become list items
};

const HtmlSnippet kHtmlSnippets[] = {
    {"actHTMLBold", "HTML Bold", "<b>|</b>", false},
    {"actHTMLItalic", "HTML Italic", "<i>|</i>", false},
    {"actHTMLUnderline", "HTML Underline", "<u>|</u>", false},
    {"actHTMLAlignLeft", "HTML Align Left", "<p align=\"left\">|</p>", false},
    {"actHTMLAlignCenter", "HTML Align Center", "<p align=\"center\">|</p>", false},
    {"actHTMLAlignRight", "HTML Align Right", "<p align=\"right\">|</p>", false},
    {"actHTMLAlignJustify", "HTML Align Justify", "<p align=\"justify\">|</p>", false},
    {"actHTMLIndents", "HTML Increase Indents", "<p dir=\"ltr\" style=\"margin-left: 20px; margin-right: 0px\">|</p>", false},
    {"actHTMLBullets", "HTML Bullets", "<ul>\r\n|</ul>", true},
    {"actHTMLNumbering", "HTML Numbering", "<ol>\r\n|</ol>", true},
    {"actHTMLAnchor", "HTML Anchor", "<a name=\"|\"></a>", false},
    {"actHTMLComment", "HTML Comment", "<!--|-->", false},
    {"actHTMLImage", "HTML Image", "<img src=\"|\">", false},
    {"actHTMLForm", "HTML Form", "<form name=\"\" action=\"\" method=\"post\">\r\n|\r\n</form>", false},
    {"actHTMLButton", "HTML Button", "<input type=\"button\" |>", false},
    {"actHTMLTextField", "HTML Text Field", "<input type=\"text\" |>", false},
    {"actHTMLPasswordField", "HTML Password Field", "<input type=\"password\" |>", false},
    {"actHTMLHidden", "HTML Hidden", "<input type=\"hidden\" |>", false},
    {"actHTMLTextArea", "HTML Text Area", "<textarea>|</textarea>", false},
    {"actHTMLCheckBox", "HTML Checkbox", "<input type=\"checkbox\" name=\"|\" value=\"\">", false},
    {"actHTMLRadionButton", "HTML Radion Button", "<input type=\"radio\" name=\"|\" value=\"\">", false},
    {"actHTMLImageButton", "HTML Image Button", "<input type=\"image\" src=\"|\">", false},
};

QString textOr(int n, const char* english) {
    const QString t = n >= 0 ? TLanguage::Text(n) : QString();
    return t.isEmpty() ? QString::fromUtf8(english) : t;
}

TPageSource* activeText() { return TPageCollector::Instance().ActiveTextPage(); }

}  // namespace

void TMainDialog::buildTextPageCommands() {
    auto onText = [](auto f) {
        return [f] {
            if (TPageSource* p = activeText()) f(p);
        };
    };
    auto caseCommand = [&](const char* name, QKeySequence keys, TCaseChange mode) {
        makeAction(name, keys, onText([mode](TPageSource* p) { p->ChangeCase(mode); }));
    };
    caseCommand("actFormatUpperCase", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_U), TCaseChange::Upper);
    caseCommand("actFormatLowerCase", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_L), TCaseChange::Lower);
    caseCommand("actFormatTitleCase", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_T), TCaseChange::Title);
    caseCommand("actFormatToggleCase", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Y), TCaseChange::Toggle);
    makeAction("actEditRemoveSpaceLines", {}, onText([](TPageSource* p) { p->RemoveEmptyLines(); }));
    makeAction("actEditTabToSpace", {}, onText([](TPageSource* p) { p->TabsToSpaces(); }));
    makeAction("actEditSpaceToTabs", {}, onText([](TPageSource* p) { p->SpacesToTabs(); }));
    makeAction("actEditBeautyHTML", {}, onText([](TPageSource* p) { p->HtmlReformat(); }));
    makeAction("actEditHTMLText", {}, onText([](TPageSource* p) { p->HtmlToText(); }));
    makeAction("actEditIncIndent", {}, onText([](TPageSource* p) { p->Indent(); }));
    makeAction("actEditCopyAsHTML", {}, onText([](TPageSource* p) {
        try {
            SetClipboardUnicode(QString::fromStdString(p->ExportSelectionHtml()));
        } catch (const std::exception&) {
        }
    }));
    makeAction("actFileExportRTF", {}, [this] { exportPage("rtf"); });
    makeAction("actFileExportHTML", {}, [this] { exportPage("htm"); });
    makeAction("actFileExportTEX", {}, [this] { exportPage("tex"); });

    makeAction("actFormatWordWrap", QKeySequence(Qt::Key_F2), onText([](TPageSource* p) {
        const bool on = !p->WordWrap();
        p->SetWordWrap(on);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetWordWrap(on);
        options.Save();
    }))->setCheckable(true);
    makeAction("actFormatSpecChar", {}, onText([](TPageSource* p) {
        TQsciEditorControl& control = p->Form()->Control();
        TEditorOptionSet set = control.Options();
        const bool on = !set.Has(TEditorOption::ShowSpecialChars);
        set.Set(TEditorOption::ShowSpecialChars, on);
        control.SetOptions(set);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetShowSpecialChars(on);
        options.Save();
    }))->setCheckable(true);
    makeAction("actViewRuler", {}, onText([](TPageSource* p) {
        const bool on = !p->Form()->RulerVisible();
        p->Form()->SetRulerVisible(on);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetShowRuler(on);
        options.Save();
    }))->setCheckable(true);
    makeAction("actFormatShowGutter", {}, [] {
        if (TPageEditor* p = TPageCollector::Instance().ActiveEditorPage()) {
            p->SetGutterVisible(!p->GetGutterVisible());
            ApplicationOptions().Gutter().Save();
        }
    })->setCheckable(true);
    makeAction("actFormatLineNum", {}, onText([](TPageSource* p) {
        TQsciEditorControl& control = p->Form()->Control();
        const bool on = !control.GutterShowLineNumbers();
        control.SetGutterShowLineNumbers(on);
        p->Form()->RefreshRuler();
        TGutterOptions& options = ApplicationOptions().Gutter();
        options.SetShowNumbers(on);
        options.Save();
    }))->setCheckable(true);

    // Edit: the convert submenu and copy as HTML.
    editMenu_->addSeparator();
    editMenu_->addAction(actions_["actEditCopyAsHTML"]);
    convertMenu_ = editMenu_->addMenu(QString());
    convertMenu_->setObjectName("mnuConvert");
    for (const char* n : {"actFormatUpperCase", "actFormatLowerCase", "actFormatTitleCase", "actFormatToggleCase"})
        convertMenu_->addAction(actions_[n]);
    convertMenu_->addSeparator();
    for (const char* n : {"actEditRemoveSpaceLines", "actEditTabToSpace", "actEditSpaceToTabs"}) convertMenu_->addAction(actions_[n]);
    convertMenu_->addSeparator();
    for (const char* n : {"actEditBeautyHTML", "actEditHTMLText"}) convertMenu_->addAction(actions_[n]);

    // File: the export submenu before the close commands.
    exportMenu_ = new QMenu(fileMenu_);
    exportMenu_->setObjectName("mnuExport");
    for (const char* n : {"actFileExportRTF", "actFileExportHTML", "actFileExportTEX"}) exportMenu_->addAction(actions_[n]);
    fileMenu_->insertMenu(actions_["actFileClose"], exportMenu_);
    fileMenu_->insertSeparator(actions_["actFileClose"]);

    // View: the editor submenu.
    editorMenu_ = viewMenu_->addMenu(QString());
    editorMenu_->setObjectName("mnuViewEditor");
    for (const char* n : {"actFormatWordWrap", "actFormatSpecChar", "actViewRuler", "actFormatShowGutter", "actFormatLineNum"})
        editorMenu_->addAction(actions_[n]);

    // Search: the bookmark submenus, ten numbers each.
    toggleBookmarkMenu_ = searchMenu_->addMenu(QString());
    toggleBookmarkMenu_->setObjectName("mnuToggleBookmarks");
    gotoBookmarkMenu_ = searchMenu_->addMenu(QString());
    gotoBookmarkMenu_->setObjectName("mnuGotoBookmarks");
    for (int n = 0; n < TPageSource::kBookmarkCount; ++n) {
        QAction* t = toggleBookmarkMenu_->addAction(QString());
        t->setObjectName(QString("actToggleBookmark%1").arg(n));
        t->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | (Qt::Key_0 + n)));
        t->setData(n);
        addAction(t);
        actions_.insert(t->objectName(), t);
        connect(t, &QAction::triggered, this, [this, n] {
            if (TPageSource* p = activeText()) p->ToggleBookmark(n);
            updateBookmarkMenu();
        });
        QAction* g = gotoBookmarkMenu_->addAction(QString());
        g->setObjectName(QString("actGotoBookmark%1").arg(n));
        g->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + n)));
        g->setData(n);
        g->setEnabled(false);
        addAction(g);
        actions_.insert(g->objectName(), g);
        connect(g, &QAction::triggered, this, [n] {
            if (TPageSource* p = activeText()) p->GotoBookmark(n);
        });
    }

    // The HTML snippets: a toolbar (hidden until asked for) and the same commands in a menu.
    auto* htmlBar = new QToolBar(this);
    htmlBar->setObjectName("ToolbarHTML");
    htmlBar->setWindowTitle("HTML");
    htmlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    htmlMenu_ = formatMenu_->addMenu("HTML");
    htmlMenu_->setObjectName("mnuHTML");
    for (const HtmlSnippet& h : kHtmlSnippets) {
        const QString snippet = QString::fromUtf8(h.Snippet);
        const bool lines = h.Lines;
        QAction* a = makeAction(h.Name, {}, onText([snippet, lines](TPageSource* p) {
            if (lines) p->InsertTag(snippet, "\t<li>", "</li>");
            else p->InsertWithCaretMark(snippet);
        }));
        a->setText(h.Caption);
        htmlMenu_->addAction(a);
        htmlBar->addAction(a);
    }
    QAction* browse = makeAction("actHTMLBrowse", {}, onText([this](TPageSource* p) {
        if (p->IsModified() && !SavePage(p)) return;
        if (!p->IsUntitled()) QDesktopServices::openUrl(QUrl::fromLocalFile(p->FileName));
    }));
    browse->setText("View in Browser");
    htmlMenu_->addSeparator();
    htmlMenu_->addAction(browse);
    htmlBar->addAction(browse);
    addToolBar(Qt::TopToolBarArea, htmlBar);
    htmlBar->hide();

    // F8 in an editor opens the colour-scheme menu; files dropped on an editor open as pages.
    TFormSource::SchemeMenuProvider = [this] { return schemeMenu_; };
    TFormSource::OpenFileHandler = [this](const QString& file) { OpenFileCommand(file); };
}

void TMainDialog::applyTextPageTexts() {
    for (const TextCommand& c : kTextCommands)
        if (QAction* a = actions_.value(c.Name)) a->setText(textOr(c.Text, c.English));
    convertMenu_->setTitle(textOr(51, "Convert"));
    exportMenu_->setTitle(textOr(15, "Export"));
    editorMenu_->setTitle(textOr(119, "Editor"));
    toggleBookmarkMenu_->setTitle(textOr(82, "Toggle Bookmarks"));
    gotoBookmarkMenu_->setTitle(textOr(83, "Goto Bookmarks"));
    const QList<QAction*> toggles = toggleBookmarkMenu_->actions(), gotos = gotoBookmarkMenu_->actions();
    for (int n = 0; n < toggles.size(); ++n) toggles[n]->setText(textOr(85, "Toggle Bookmark %d").replace("%d", QString::number(n)));
    for (int n = 0; n < gotos.size(); ++n) gotos[n]->setText(textOr(86, "Goto Bookmark %d").replace("%d", QString::number(n)));
}

void TMainDialog::updateBookmarkMenu() {
    TPageSource* p = activeText();
    const QList<QAction*> gotos = gotoBookmarkMenu_->actions();
    for (int n = 0; n < gotos.size(); ++n) gotos[n]->setEnabled(p && p->IsBookmarkSet(n));
}

void TMainDialog::updateTextPageActions(TPageSource* text) {
    auto set = [this](const char* name, bool enabled, int checked = -1) {
        QAction* a = actions_.value(name);
        if (!a) return;
        a->setEnabled(enabled);
        if (checked >= 0) a->setChecked(checked == 1);
    };
    for (const char* n : {"actFormatUpperCase", "actFormatLowerCase", "actFormatTitleCase", "actFormatToggleCase",
                          "actEditRemoveSpaceLines", "actEditTabToSpace", "actEditSpaceToTabs", "actEditBeautyHTML",
                          "actEditHTMLText", "actEditCopyAsHTML", "actEditIncIndent", "actHTMLBrowse"})
        set(n, text);
    for (const HtmlSnippet& h : kHtmlSnippets) set(h.Name, text);
    // Exports need the text page (a byte page has no exporter) that may be written.
    for (const char* n : {"actFileExportRTF", "actFileExportHTML", "actFileExportTEX"}) set(n, text && !text->IsReadOnly());
    set("actFormatWordWrap", text, text ? text->WordWrap() : 0);
    set("actFormatSpecChar", text, text ? text->Form()->Control().Options().Has(TEditorOption::ShowSpecialChars) : 0);
    set("actViewRuler", text, text ? text->Form()->RulerVisible() : 0);
    TPageEditor* page = TPageCollector::Instance().ActiveEditorPage();
    set("actFormatShowGutter", page, page ? page->GetGutterVisible() : 0);
    const bool gutter = text && text->GetGutterVisible();
    set("actFormatLineNum", gutter, gutter ? text->Form()->Control().GutterShowLineNumbers() : 0);
    for (QAction* a : toggleBookmarkMenu_->actions()) a->setEnabled(text);
    if (!text)
        for (QAction* a : gotoBookmarkMenu_->actions()) a->setEnabled(false);
}

void TMainDialog::exportPage(const QString& extension) {
    TPageSource* p = activeText();
    if (!p) return;
    static const QMap<QString, QString> filters = {{"rtf", "RTF Files (*.rtf)"},
                                                   {"htm", "HTML Documents (*.htm;*.html)"},
                                                   {"tex", "TeX Files (*.tex)"}};
    QString name = AskExportFileName ? AskExportFileName(extension)
                                     : QFileDialog::getSaveFileName(this, QString(), QString(), filters.value(extension));
    if (name.isEmpty()) return;
    if (QFileInfo(name).suffix().isEmpty()) name += "." + extension;
    try {
        p->ExportToFile(extension, name);
    } catch (const std::exception& e) {
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, textOr(150, "Error"));
    }
}

}  // namespace penwick
