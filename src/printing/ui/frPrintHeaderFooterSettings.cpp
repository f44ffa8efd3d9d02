/*
 * Edits one header or footer: three text fields for the left, centre and right parts, a toolbar
 * that inserts page macros and sets the look of whole lines, and the ticks and colour buttons for
 * shading, rule line, box and mirrored placement. Load turns each stored part into lines with
 * HeaderFooterLines and puts them into its field with SetLines. Store reads the lines back with
 * LinesOf and writes them with HeaderFooterRtf. Each colour button keeps its colour in a "color"
 * property, which is shown as a swatch and read back on Store. The toolbar is enabled only while
 * one of the three fields has the focus, so every command works on that field.
 */
#include "printing/ui/frPrintHeaderFooterSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>

#include "documents/ui/uEditorControlQsci.h"
#include "config/ui/uLanguageUi.h"

namespace penwick {

namespace {

// Header and footer lines print in this family whatever the field shows.
const char* const kFamily = "Arial";

// Packs red into the low byte, green into the middle byte and blue above them, so QColor(255, 128,
// 0) becomes 0x0080FF.
TColor fromQColor(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// The "color" property is the only place the button's colour is kept: chooseColor starts from it
// and Store reads it back.
void showColor(QPushButton* button, const QColor& color) {
    button->setProperty("color", color);
    QPixmap swatch(32, 12);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// A size of zero or below falls back to 10 points. The family is always kFamily, so a line's look
// comes only from size, weight, italic and underline.
QTextCharFormat formatOf(const THeaderFooterLine& line) {
    QTextCharFormat f;
    f.setFontFamilies({QString::fromLatin1(kFamily)});
    f.setFontPointSize(line.Size > 0 ? line.Size : 10);
    f.setFontWeight(line.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(line.Italic);
    f.setFontUnderline(line.Underline);
    return f;
}

// Text is a language text id that ApplyTexts uses as the button caption; Macro is inserted into
// the field exactly as written.
struct TMacroCommand {
    const char* Name;
    int Text;
    const char* Macro;
};
const TMacroCommand kMacros[] = {
    {"actPageNum", 322, "$PAGENUM$"}, {"actPageCount", 323, "$PAGECOUNT$"}, {"actTime", 324, "$TIME$"},
    {"actDate", 325, "$DATE$"},       {"actTitle", 326, "$TITLE$"},
};

}  // namespace

TFramePrintHeaderFooterSettings::TFramePrintHeaderFooterSettings(QWidget* parent) : QWidget(parent) {
    setObjectName("TFramePrintHeaderFooterSettings");
    auto* grid = new QGridLayout(this);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("tbHeaderFooter");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const TMacroCommand& m : kMacros) {
        QAction* a = toolbar_->addAction(QString());
        a->setObjectName(m.Name);
        const char* macro = m.Macro;
        // `macro` points into the static table, so the pointer stays valid for as long as the
        // connection exists.
        connect(a, &QAction::triggered, this, [this, macro] { insertMacro(macro); });
    }
    toolbar_->addSeparator();
    QAction* font = toolbar_->addAction("Font...");
    font->setObjectName("actFont");
    connect(font, &QAction::triggered, this, [this] {
        QTextEdit* field = focusedPart();
        if (!field) return;
        // For a line with text, the start font is taken from a cursor that selects the first
        // character, because a cursor reports the format of the character before its position. An
        // empty line has no character, so the block's own format is used.
        QFont start = field->textCursor().block().charFormat().font();
        if (!field->textCursor().block().text().isEmpty()) {
            QTextCursor c(field->textCursor().block());
            c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            start = c.charFormat().font();
        }
        QFont chosen = start;
        // When AskFont is set it replaces the font dialog; both paths leave the picked font in
        // `chosen` and report whether it was accepted.
        const bool ok = AskFont ? AskFont(chosen) : [&] {
            bool accepted = false;
            chosen = QFontDialog::getFont(&accepted, start, this);
            return accepted;
        }();
        if (!ok) return;
        // Only size, weight, italic and underline are taken from the chosen font, and the family
        // is left alone. A font given in pixels reports a point size of -1, so it falls back to 10
        // points.
        changeLine([&chosen](QTextCharFormat& f) {
            f.setFontPointSize(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 10);
            f.setFontWeight(chosen.bold() ? QFont::Bold : QFont::Normal);
            f.setFontItalic(chosen.italic());
            f.setFontUnderline(chosen.underline());
        });
    });
    // Each toggle flips the line's current state. Any weight at or above Bold counts as bold and
    // goes back to Normal.
    const struct {
        const char* Name;
        const char* Text;
        std::function<void(QTextCharFormat&)> Toggle;
    } styles[] = {
        {"actBold", "B", [](QTextCharFormat& f) { f.setFontWeight(f.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold); }},
        {"actItalic", "I", [](QTextCharFormat& f) { f.setFontItalic(!f.fontItalic()); }},
        {"actUnderline", "U", [](QTextCharFormat& f) { f.setFontUnderline(!f.fontUnderline()); }},
    };
    for (const auto& s : styles) {
        QAction* a = toolbar_->addAction(s.Text);
        a->setObjectName(s.Name);
        auto toggle = s.Toggle;
        connect(a, &QAction::triggered, this, [this, toggle] { changeLine(toggle); });
    }
    grid->addWidget(toolbar_, 0, 0, 1, 3);

    const char* names[3] = {"reLeft", "reCenter", "reRight"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        // Dropping the "re" prefix gives the label names "lLeft", "lCenter" and "lRight", which
        // ApplyTexts looks up.
        label->setObjectName(QString("l") + (names[i] + 2));
        grid->addWidget(label, 1, i);
        parts_[i] = new QTextEdit(this);
        parts_[i]->setObjectName(names[i]);
        parts_[i]->setLineWrapMode(QTextEdit::NoWrap);
        // Pasted text takes the look of the line it lands in: a part keeps one look per line.
        parts_[i]->setAcceptRichText(false);
        parts_[i]->setTabChangesFocus(true);
        // SetLines reads this alignment back after clearing the field and applies it to every line
        // again.
        parts_[i]->setAlignment(i == 0 ? Qt::AlignLeft : i == 1 ? Qt::AlignHCenter : Qt::AlignRight);
        label->setBuddy(parts_[i]);
        grid->addWidget(parts_[i], 2, i);
    }
    chkShadow = new QCheckBox(this);
    chkShadow->setObjectName("chkShadow");
    chkLine = new QCheckBox(this);
    chkLine->setObjectName("chkLine");
    chkMirror = new QCheckBox(this);
    chkMirror->setObjectName("chkMirror");
    chkBox = new QCheckBox(this);
    chkBox->setObjectName("chkBox");
    btnShadedColor = new QPushButton(this);
    btnShadedColor->setObjectName("btnShadedColor");
    btnLineColor = new QPushButton(this);
    btnLineColor->setObjectName("btnLineColor");
    connect(btnShadedColor, &QPushButton::clicked, this, [this] { chooseColor(btnShadedColor); });
    connect(btnLineColor, &QPushButton::clicked, this, [this] { chooseColor(btnLineColor); });
    grid->addWidget(chkShadow, 3, 0);
    grid->addWidget(btnShadedColor, 3, 1, Qt::AlignLeft);
    grid->addWidget(chkLine, 4, 0);
    grid->addWidget(btnLineColor, 4, 1, Qt::AlignLeft);
    grid->addWidget(chkMirror, 5, 0);
    grid->addWidget(chkBox, 5, 1);
    grid->setRowStretch(2, 1);

    // The toolbar works only while a part has the focus; its buttons do not take the focus away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget*) { updateCommands(); });
    updateCommands();
    ApplyTexts();
}

QAction* TFramePrintHeaderFooterSettings::Command(const char* name) const {
    return toolbar_->findChild<QAction*>(QString::fromLatin1(name));
}

void TFramePrintHeaderFooterSettings::ApplyTexts() {
    // Command looks the actions up by the object names the constructor gave them, so it finds one
    // for every entry of kMacros.
    for (const TMacroCommand& m : kMacros) Command(m.Name)->setText(TLanguage::Text(TTextId(m.Text)));
    const int parts[3] = {315, 316, 317};
    const char* labels[3] = {"lLeft", "lCenter", "lRight"};
    for (int i = 0; i < 3; ++i)
        if (auto* l = findChild<QLabel*>(labels[i])) l->setText(TLanguage::Text(TTextId(parts[i])));
    chkShadow->setText(TLanguage::Text(TTextId(318)));
    chkLine->setText(TLanguage::Text(TTextId(319)));
    chkMirror->setText(TLanguage::Text(TTextId(320)));
    chkBox->setText(TLanguage::Text(TTextId(321)));
}

// Returns null when none of the three fields has the focus; every toolbar command then does
// nothing.
QTextEdit* TFramePrintHeaderFooterSettings::focusedPart() const {
    for (QTextEdit* p : parts_)
        if (p->hasFocus()) return p;
    return nullptr;
}

void TFramePrintHeaderFooterSettings::updateCommands() {
    const bool on = focusedPart() != nullptr;
    // The font and style actions are disabled along with the macro actions, not only the macros.
    for (QAction* a : toolbar_->actions()) a->setEnabled(on);
}

void TFramePrintHeaderFooterSettings::insertMacro(const char* macro) {
    if (QTextEdit* field = focusedPart()) field->textCursor().insertText(QString::fromLatin1(macro));
}

// If the caret sits anywhere in "Page $PAGENUM$" and Bold is pressed, the look of the first
// character is read, made bold, and written over the whole line. The caret then goes back to its
// place.
void TFramePrintHeaderFooterSettings::changeLine(const std::function<void(QTextCharFormat&)>& change) {
    QTextEdit* field = focusedPart();
    if (!field) return;
    // The caret position is saved because `line` moves on its own cursor, and the field's cursor
    // is replaced at the end.
    const int caret = field->textCursor().position();
    QTextCursor line(field->textCursor().block());
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The line's look is that of its first character (of the block itself when it is empty).
    QTextCharFormat f = line.block().charFormat();
    if (line.hasSelection()) {
        QTextCursor first(line.block());
        first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        f = first.charFormat();
    }
    change(f);
    line.setCharFormat(f);
    // Setting the block's char format as well keeps the look on an empty line and on text later
    // typed at the start of the line.
    line.setBlockCharFormat(f);
    QTextCursor back(field->document());
    back.setPosition(caret);
    back.setCharFormat(f);
    field->setTextCursor(back);
    // Without this, text typed after the change would take the format of the character before the
    // caret and not the new look.
    field->setCurrentCharFormat(f);
}

void TFramePrintHeaderFooterSettings::chooseColor(QPushButton* button) {
    const QColor start = button->property("color").value<QColor>();
    // When AskColor is set it replaces the colour dialog. An invalid result (cancel) leaves the
    // button and its stored colour unchanged.
    const QColor c = AskColor ? AskColor(start) : QColorDialog::getColor(start, this);
    if (c.isValid()) showColor(button, c);
}

std::vector<THeaderFooterLine> TFramePrintHeaderFooterSettings::LinesOf(const QTextEdit* field) {
    std::vector<THeaderFooterLine> lines;
    const QTextDocument* doc = field->document();
    // An empty document gives no lines at all, not one empty line.
    if (doc->isEmpty()) return lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        QTextCharFormat f = b.charFormat();
        // Reads the look the same way as changeLine: from the first character, or from the block
        // when the line is empty.
        if (!b.text().isEmpty()) {
            QTextCursor first(b);
            first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            f = first.charFormat();
        }
        THeaderFooterLine l;
        l.Text = b.text().toStdString();
        l.Bold = f.fontWeight() >= QFont::Bold;
        l.Italic = f.fontItalic();
        l.Underline = f.fontUnderline();
        // The point size is rounded to the nearest whole number, so 10.5 becomes 11. A size of
        // zero or below becomes 10.
        l.Size = f.fontPointSize() > 0 ? int(f.fontPointSize() + 0.5) : 10;
        lines.push_back(l);
    }
    // A trailing empty line prints nothing: it is not kept.
    while (!lines.empty() && lines.back().Text.empty()) lines.pop_back();
    return lines;
}

// The first line fills the block that clear() leaves behind, and each later line opens a new
// block. Giving each block the line's char format keeps the look on empty lines too.
void TFramePrintHeaderFooterSettings::SetLines(QTextEdit* field, const std::vector<THeaderFooterLine>& lines) {
    field->clear();
    QTextCursor c(field->document());
    const Qt::Alignment align = field->alignment();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QTextCharFormat f = formatOf(lines[i]);
        if (i > 0) c.insertBlock();
        c.setBlockCharFormat(f);
        c.insertText(QString::fromStdString(lines[i].Text), f);
    }
    // Selecting everything makes setAlignment act on all the new blocks, so every line takes the
    // part's alignment again.
    field->selectAll();
    field->setAlignment(align);
    QTextCursor start(field->document());
    field->setTextCursor(start);
    // With no lines, the caret gets the default look (10 points, plain), so text typed into an
    // empty part starts from that look.
    field->setCurrentCharFormat(formatOf(lines.empty() ? THeaderFooterLine{} : lines.front()));
}

void TFramePrintHeaderFooterSettings::Load(const TPrintOptions::TFrameOptions& frame) {
    const std::string* parts[3] = {&frame.Left, &frame.Center, &frame.Right};
    // Parts are filled in the order left, centre, right, matching parts_[0..2].
    for (int i = 0; i < 3; ++i) SetLines(parts_[i], HeaderFooterLines(*parts[i]));
    chkShadow->setChecked(frame.Shaded);
    chkLine->setChecked(frame.Line);
    chkMirror->setChecked(frame.MirrorPosition);
    chkBox->setChecked(frame.Box);
    showColor(btnShadedColor, QColorOf(frame.ShadedColor));
    showColor(btnLineColor, QColorOf(frame.LineColor));
}

void TFramePrintHeaderFooterSettings::Store(TPrintOptions::TFrameOptions& frame) const {
    std::string* parts[3] = {&frame.Left, &frame.Center, &frame.Right};
    // The three parts are stored in the same order as Load reads them, and each field's lines are
    // converted back to rich text.
    for (int i = 0; i < 3; ++i) *parts[i] = HeaderFooterRtf(LinesOf(parts_[i]));
    frame.Shaded = chkShadow->isChecked();
    frame.Line = chkLine->isChecked();
    frame.MirrorPosition = chkMirror->isChecked();
    frame.Box = chkBox->isChecked();
    frame.ShadedColor = fromQColor(btnShadedColor->property("color").value<QColor>());
    frame.LineColor = fromQColor(btnLineColor->property("color").value<QColor>());
}

}  // namespace penwick
