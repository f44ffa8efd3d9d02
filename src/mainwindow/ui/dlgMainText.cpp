// The main window's commands that call the text page's own operations.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QColorDialog>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStatusBar>
#include <QUuid>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

#include "widgets/uAppMessageBox.h"
#include "widgets/uClipboard.h"
#include "widgets/uFileNames.h"
#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/frmSource.h"
#include "documents/ui/uFoldApplier.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uHexEditor.h"
#include "documents/ui/uPageHex.h"
#include "documents/ui/uPageSource.h"
#include "documents/uTextDocument.h"
#include "editing/uRtfReader.h"
#include "base/uFileIO.h"
#include <QApplication>
#include "mainwindow/ui/dlgGoto.h"
#include "mainwindow/ui/dlgHelp.h"
#include "mainwindow/ui/dlgMain.h"

namespace penwick {

namespace {

// One HTML command. Snippet goes to InsertWithCaretMark, or to InsertTag when Lines is set.
struct HtmlSnippet {
    const char* Name;
    const char* Caption;
    const char* Snippet;
    bool Lines;  // the selected lines become list items
};

// Each row is bound in the loop near the end of bindTextPageCommands. Bullets and Numbering are
// the only rows with Lines set.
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

// May return null; every caller checks it.
TPageSource* activeText() { return TPageCollector::Instance().ActiveTextPage(); }

// Runs the action only while a text page is active. It does the same as the onText helper inside
// bindTextPageCommands, but the other member functions can use it too.
template <typename F>
auto onTextPage(F f) {
    return [f] {
        if (TPageSource* p = activeText()) f(p);
    };
}

}  // namespace

// The date in the locale's short format, with the time added unless it is exactly midnight. The
// pattern removes runs of t with optional brackets and the spaces before them, so a format like
// "HH:mm:ss t" becomes "HH:mm:ss".
QString InsertDateTimeText(const QDateTime& when) {
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0)) {
        // The long time format without its time-zone field.
        QString format = locale.timeFormat(QLocale::LongFormat);
        format.remove(QRegularExpression("\\s*\\(?t+\\)?"));
        text += " " + locale.toString(when.time(), format.trimmed());
    }
    return text;
}

// As their uses here show, the third lambda given to bind decides whether the command is enabled
// and the fourth gives its check mark. Commands that change view settings flip the page's setting,
// and most also store and save it as the new option.
void TMainDialog::bindTextPageCommands() {
    // onText gives a command that does nothing without a text page; textIs gives a test that is
    // false without one.
    auto onText = [](auto f) {
        return [f] {
            if (TPageSource* p = activeText()) f(p);
        };
    };
    auto textIs = [](auto f) {
        return [f] {
            TPageSource* p = activeText();
            return p && f(p);
        };
    };
    // Captures by reference. That holds because it is only called right here while
    // bindTextPageCommands runs.
    auto caseCommand = [&](const char* name, TCaseChange mode) {
        bind(name, onText([mode](TPageSource* p) { p->ChangeCase(mode); }));
    };
    caseCommand("actFormatUpperCase", TCaseChange::Upper);
    caseCommand("actFormatLowerCase", TCaseChange::Lower);
    caseCommand("actFormatTitleCase", TCaseChange::Title);
    caseCommand("actFormatToggleCase", TCaseChange::Toggle);
    bind("actEditRemoveSpaceLines", onText([](TPageSource* p) { p->RemoveEmptyLines(); }));
    bind("actEditTabToSpace", onText([](TPageSource* p) { p->TabsToSpaces(); }));
    bind("actEditSpaceToTabs", onText([](TPageSource* p) { p->SpacesToTabs(); }));
    bind("actEditBeautyHTML", onText([](TPageSource* p) { p->HtmlReformat(); }));
    bind("actEditHTMLText", onText([](TPageSource* p) { p->HtmlToText(); }));
    bind("actEditIncIndent", onText([](TPageSource* p) { p->Indent(); }));
    // Whatever throws, the command ends without a message.
    bind("actEditCopyAsHTML", onText([](TPageSource* p) {
        try {
            SetClipboardUnicode(QString::fromStdString(p->ExportSelectionHtml()));
        } catch (const std::exception&) {
        }
    }));
    // Only the page's own column mode changes; no option is stored.
    bind("actFormatColumnMode", onText([](TPageSource* p) { p->SetColumnMode(!p->ColumnMode()); }), {},
         textIs([](TPageSource* p) { return p->ColumnMode(); }));
    // Exports need the text page (a byte page has no exporter) that may be written.
    auto exportable = textIs([](TPageSource* p) { return !p->IsReadOnly(); });
    bind("actFileExportRTF", [this] { exportPage("rtf"); }, exportable);
    bind("actFileExportHTML", [this] { exportPage("htm"); }, exportable);
    bind("actFileExportTEX", [this] { exportPage("tex"); }, exportable);

    bind("actEditCodeCompletion", onText([](TPageSource* p) { p->ShowCodeCompletion(ApplicationOptions().DataFolder()); }));

    // Import: a new untitled page with the document's text, or its HTML highlighted as HTML.
    auto import = [this](bool asHtml) {
        return [this, asHtml] {
            const QString name = AskRtfFileName ? AskRtfFileName()
                                                : QFileDialog::getOpenFileName(this, QString(), QString(), "RTF files (*.rtf)");
            if (name.isEmpty()) return;
            std::string rtf;
            try {
                rtf = ReadWholeFile(FileNameBytes(name));
            } catch (const std::exception& e) {
                AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
                return;
            }
            // The wait cursor covers only the conversion.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const std::string text = asHtml ? RtfToHtml(rtf, DisplayFileName(QFileInfo(name).fileName()).toStdString()) : RtfToText(rtf);
            QApplication::restoreOverrideCursor();
            // When no new page is made, the converted text is dropped.
            TPageSource* page = TPageCollector::Instance().NewTextPage();
            if (!page) return;
            page->SetLineBreakStyle(0);
            // Replacing the empty selection of the new page puts the whole converted text in.
            page->ReplaceSelection(QString::fromStdString(text));
            page->SetHighlighter(asHtml ? 2 : 0);
            updateStatus();
        };
    };
    bind("actFileImportRtfText", import(false));
    bind("actFileImportRTF", import(true));

    // Insert.
    bind("actEditInsertColor", onText([this](TPageSource* p) {
        // Inserts the colour as "#RRGGBB" in upper case, so red 255, green 128, blue 0 gives
        // "#FF8000". An invalid colour, as from a cancelled dialog, inserts nothing.
        const QColor color = AskColor ? AskColor() : QColorDialog::getColor(Qt::white, this);
        if (color.isValid())
            p->ReplaceSelection(QString("#%1%2%3")
                                    .arg(color.red(), 2, 16, QChar('0'))
                                    .arg(color.green(), 2, 16, QChar('0'))
                                    .arg(color.blue(), 2, 16, QChar('0'))
                                    .toUpper());
    }));
    bind("actEditInsertCurrentFileName", onText([](TPageSource* p) { p->InsertFileName(); }));
    bind("actEditDateTime", onText([](TPageSource* p) { p->ReplaceSelection(InsertDateTimeText(QDateTime::currentDateTime())); }));
    bind("actEditInsertGUID", onText([](TPageSource* p) {
        // Upper-case text inside braces, replacing the selection.
        p->ReplaceSelection(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    }));
    bind("actEditInsertFile", onText([this](TPageSource* p) {
        const QString name = AskInsertFileName ? AskInsertFileName() : QFileDialog::getOpenFileName(this);
        // An empty name, a folder or a missing path inserts nothing.
        if (name.isEmpty() || !QFileInfo(name).isFile()) return;
        // Decoded as opening the file would decode it: marks, UTF-8, then the ANSI code page.
        TTextDocument doc;
        try {
            doc.LoadFromFile(FileNameBytes(name));
        } catch (const std::exception& e) {
            // On a load error the page's selection is left untouched.
            AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
            return;
        }
        p->ReplaceSelection(QString::fromStdString(doc.Text()));
    }));

    // View: the editor submenu.
    bind("actFormatWordWrap", onText([](TPageSource* p) {
        // Sets this page and stores the value as the saved default.
        const bool on = !p->WordWrap();
        p->SetWordWrap(on);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetWordWrap(on);
        options.Save();
    }), {}, textIs([](TPageSource* p) { return p->WordWrap(); }));
    // Only this page's highlighting changes; nothing is stored.
    bind("actHighlighter", onText([](TPageSource* p) { p->SetHighlighting(!p->Highlighting()); }), {},
         textIs([](TPageSource* p) { return p->Highlighting(); }));
    bind("actFormatSpecChar", onText([](TPageSource* p) {
        TQsciEditorControl& control = p->Form()->Control();
        // The option set is copied, changed and written back in one SetOptions call, then stored.
        TEditorOptionSet set = control.Options();
        const bool on = !set.Has(TEditorOption::ShowSpecialChars);
        set.Set(TEditorOption::ShowSpecialChars, on);
        control.SetOptions(set);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetShowSpecialChars(on);
        options.Save();
    }), {}, textIs([](TPageSource* p) { return p->Form()->Control().Options().Has(TEditorOption::ShowSpecialChars); }));
    bind("actViewRuler", onText([](TPageSource* p) {
        const bool on = !p->Form()->RulerVisible();
        p->Form()->SetRulerVisible(on);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetShowRuler(on);
        options.Save();
    }), {}, textIs([](TPageSource* p) { return p->Form()->RulerVisible(); }));
    // Works on any editor page, not only text pages. The command saves the gutter options right
    // after the page changes its gutter, and stores no value itself.
    bind("actFormatShowGutter", [] {
        if (TPageEditor* p = TPageCollector::Instance().ActiveEditorPage()) {
            p->SetGutterVisible(!p->GetGutterVisible());
            ApplicationOptions().Gutter().Save();
        }
    }, {}, [] {
        TPageEditor* p = TPageCollector::Instance().ActiveEditorPage();
        return p && p->GetGutterVisible();
    });
    // Enabled only while the gutter shows. The check mark needs both the gutter and line numbers
    // on. The ruler is refreshed after the change.
    bind("actFormatLineNum", onText([](TPageSource* p) {
        TQsciEditorControl& control = p->Form()->Control();
        const bool on = !control.GutterShowLineNumbers();
        control.SetGutterShowLineNumbers(on);
        p->Form()->RefreshRuler();
        TGutterOptions& options = ApplicationOptions().Gutter();
        options.SetShowNumbers(on);
        options.Save();
    }), textIs([](TPageSource* p) { return p->GetGutterVisible(); }),
         textIs([](TPageSource* p) { return p->GetGutterVisible() && p->Form()->Control().GutterShowLineNumbers(); }));
    bind("actViewIndentGuides", onText([](TPageSource* p) {
        const bool on = !p->Editor()->indentationGuides();
        p->Editor()->setIndentationGuides(on);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetIndentGuides(on);
        options.Save();
    }), {}, textIs([](TPageSource* p) { return p->Editor()->indentationGuides(); }));
    // Folding: the levels are kept by the fold applier whether the margin shows or not.
    auto foldingOn = textIs([](TPageSource* p) { return p->Form()->Control().CodeFolding(); });
    // Enabled only while the gutter shows. On switching folding on, the fold applier is asked for
    // the levels after the margin is shown.
    bind("actViewCodeFolding", onText([](TPageSource* p) {
        TQsciEditorControl& control = p->Form()->Control();
        const bool on = !control.CodeFolding();
        control.SetCodeFolding(on);
        // Hiding the margin expands every block first: nothing may stay hidden without a way back.
        TFoldApplier::ShowFoldMargin(p->Editor(), on);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetCodeFolding(on);
        options.Save();
        if (on) TFoldApplier::Instance().Request(p->Editor());
    }), textIs([](TPageSource* p) { return p->GetGutterVisible(); }), foldingOn);
    // Collapse All and Expand All are enabled only while folding is on.
    bind("actViewCollapseAll", onText([](TPageSource* p) { TFoldApplier::Instance().FoldAll(p->Editor(), true); }),
         foldingOn);
    bind("actViewUncollapseAll", onText([](TPageSource* p) { TFoldApplier::Instance().FoldAll(p->Editor(), false); }),
         foldingOn);

    // The HTML snippets.
    for (const HtmlSnippet& h : kHtmlSnippets) {
        // The snippet and the Lines flag are copied into each command, so the lambda does not hold
        // a reference to the table row.
        const QString snippet = QString::fromUtf8(h.Snippet);
        const bool lines = h.Lines;
        bind(h.Name, onText([snippet, lines](TPageSource* p) {
            if (lines) p->InsertTag(snippet, "\t<li>", "</li>");
            else p->InsertWithCaretMark(snippet);
        }));
    }
    // The browser gets the file only after a save that succeeded.
    bind("actHTMLBrowse", onText([this](TPageSource* p) {
        // A modified page is saved first, and a failed or refused save stops here. Afterwards only
        // a titled, unmodified page opens as a local file URL.
        if (p->IsModified() && !SavePage(p)) return;
        if (!p->IsUntitled() && !p->IsModified()) QDesktopServices::openUrl(QUrl::fromLocalFile(p->FileName));
    }));

    // F8 in an editor opens the colour-scheme menu; files dropped on an editor open as pages.
    TFormSource::SchemeMenuProvider = [this] { return schemeMenu_; };
    TFormSource::OpenFileHandler = [this](const QString& file) { OpenFileCommand(file); };
}

void TMainDialog::bindViewCommands() {
    // Qt hides a visible window when its flags change, so the geometry is kept and put back, and
    // the window is shown again if it was visible. The flag follows the action's checked state.
    bind("actFormatAlwaysTop", [this] {
        const QRect bounds = geometry();
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, actions_["actFormatAlwaysTop"]->isChecked());
        setGeometry(bounds);
        if (visible) show();
    });
    bind("actFormatFullScreen", [this] { toggleFullScreen(); }, {}, [this] { return fullScreen_; });
    // The font commands are enabled on text and byte pages alike.
    auto textOrBytes = [] { return activeText() != nullptr || TPageCollector::Instance().ActiveHexPage() != nullptr; };
    bind("actViewIncFont", [this] { changeFontSize(+1); }, textOrBytes);
    bind("actViewDecFont", [this] { changeFontSize(-1); }, textOrBytes);
    bind("actFormatBrack", onTextPage([](TPageSource* p) { p->Editor()->moveToMatchingBrace(); }));
    // The dialog starts at the caret line. It is placed above the status bar's top edge, or above
    // the window's bottom edge when the status bar is hidden. When accepted, the chosen line is
    // scrolled to the centre.
    bind("actEditGotoLine", [this] {
        TPageSource* p = activeText();
        if (!p) return;
        TDialogGoto dialog(this, p->CaretLine());
        dialog.adjustSize();
        const int statusTop = statusBar()->isVisible() ? statusBar()->mapToGlobal(QPoint(0, 0)).y()
                                                      : frameGeometry().bottom();
        dialog.PlaceAbove(frameGeometry(), statusTop);
        if (DialogShown) DialogShown(&dialog);
        if (dialog.exec() == QDialog::Accepted) p->GotoLineCentred(dialog.Line());
    });
    // This view only, and not stored: the check mark says the caret stops at line ends.
    bind("actFormatAutoDown", onTextPage([](TPageSource* p) {
        TQsciEditorControl& control = p->Form()->Control();
        TEditorOptionSet set = control.Options();
        set.Set(TEditorOption::ScrollPastEol, !set.Has(TEditorOption::ScrollPastEol));
        control.SetOptions(set);
    }), {}, [] {
        TPageSource* p = activeText();
        // Checked when scrolling past the line end is off.
        return p && !p->Form()->Control().Options().Has(TEditorOption::ScrollPastEol);
    });
}

// Entering full screen saves the geometry and window state, then hides the visible toolbars and
// the status bar and remembers which ones it hid. Leaving shows only those again and restores the
// state. The saved geometry is set back only if the old state was neither maximized nor full
// screen, since setting it would undo those states.
void TMainDialog::toggleFullScreen() {
    if (!fullScreen_) {
        normalBounds_ = geometry();
        normalState_ = windowState();
        hiddenForFullScreen_.clear();
        for (QToolBar* bar : findChildren<QToolBar*>())
            if (bar->isVisible()) hiddenForFullScreen_ << bar;
        if (statusBar()->isVisible()) hiddenForFullScreen_ << statusBar();
        for (QWidget* w : hiddenForFullScreen_) w->hide();
        fullScreen_ = true;
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        fullScreen_ = false;
        for (QWidget* w : hiddenForFullScreen_)
            if (w) w->show();
        hiddenForFullScreen_.clear();
        setWindowState(normalState_);
        if (!(normalState_ & (Qt::WindowMaximized | Qt::WindowFullScreen))) setGeometry(normalBounds_);
    }
}

// Both kinds of page stay between 6 and 50 points.
void TMainDialog::changeFontSize(int step) {
    if (TPageHex* hex = TPageCollector::Instance().ActiveHexPage()) {
        // This view only: 1 point up below 50, 1 down above 6.
        const int points = hex->Editor()->FontPointSize();
        if ((step > 0 && points < 50) || (step < 0 && points > 6)) hex->Editor()->SetFontPointSize(points + step);
        return;
    }
    TPageSource* p = activeText();
    if (!p) return;
    QsciScintilla* ed = p->Editor();
    // The view's zoom adds points to every style and the line numbers alike; the stored options keep
    // their font.
    const int points = p->Form()->Control().Font().Size + static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    if (step > 0 && points >= 50) return;
    if (step < 0 && points < 7) return;
    ed->SendScintilla(QsciScintillaBase::SCI_SETZOOM, ed->SendScintilla(QsciScintillaBase::SCI_GETZOOM) + step);
    p->Form()->RefreshRuler();
}

// Builds one toggle and one go-to action per bookmark, with shortcuts Ctrl+Shift+digit and
// Ctrl+digit. Both are added to the window and to actions_, and their texts stay empty until
// applyTextPageTexts. The go-to actions start disabled. A toggle refreshes them through
// updateBookmarkMenu.
void TMainDialog::fillBookmarkMenus() {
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
}

// The language text's "%d" becomes the bookmark's index, 0 for the first action.
void TMainDialog::applyTextPageTexts() {
    const QList<QAction*> toggles = toggleBookmarkMenu_->actions(), gotos = gotoBookmarkMenu_->actions();
    for (int n = 0; n < toggles.size(); ++n) toggles[n]->setText(TLanguage::Text(TTextId::ToggleBookmark).replace("%d", QString::number(n)));
    for (int n = 0; n < gotos.size(); ++n) gotos[n]->setText(TLanguage::Text(TTextId::GotoBookmark).replace("%d", QString::number(n)));
}

// Go-to n is enabled only when the active text page has bookmark n set, so all are disabled
// without a text page.
void TMainDialog::updateBookmarkMenu() {
    TPageSource* p = activeText();
    const QList<QAction*> gotos = gotoBookmarkMenu_->actions();
    for (int n = 0; n < gotos.size(); ++n) gotos[n]->setEnabled(p && p->IsBookmarkSet(n));
}

// The name comes from AskExportFileName when it is set, otherwise from a save dialog filtered on
// the extension. A name without a suffix gets the extension, so "notes" becomes "notes.rtf", while
// "notes.txt" stays as it is. An export error is shown in a message box.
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
        AppMessageBox(QString::fromStdString(e.what()), TMsgButtons::OK, TMsgIcon::Error, TLanguage::Text(TTextId::Error));
    }
}

}  // namespace penwick
