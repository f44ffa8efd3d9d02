/*
 * Builds the Find dialog and the helpers it shares with other search dialogs: the popup of
 * expression fragments, and editable boxes whose drop-down lists hold a search history. The main
 * window is expected to call LoadFrom, then Prefill, show the dialog and, after OK, call StoreTo.
 * On OK, accept first moves the typed text to the top of the list, so StoreTo writes that list
 * back as the history. ApplyTexts swaps the English captions set in the constructor for the loaded
 * language's texts, keeping the English one wherever a text is missing.
 */
#include "mainwindow/ui/dlgSearchText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/uSearchOptions.h"
#include "config/ui/uLanguageUi.h"
#include "mainwindow/ui/dlgMain.h"
#include "search/uTextSearch.h"

namespace penwick {

namespace {

// Language text `n`, or the English caption when the language has no text for it; for example, an
// empty text 240 leaves "C&ase sensitivity".
QString textOr(int n, const char* english) {
    const QString t = TLanguage::Text(n);
    return t.isEmpty() ? QString::fromUtf8(english) : t;
}

std::vector<std::string> toStd(const QStringList& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

QStringList fromStd(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list) out << QString::fromStdString(s);
    return out;
}

}  // namespace

// Items are grouped by the tens of their tag, and a separator goes in wherever the group changes.
// For example, tag 2 (group 0) followed by tag 10 (group 1) gets a separator. `group` starts at 0,
// so no separator comes before the first item.
QMenu* CreatePatternMenu(QWidget* parent, QComboBox* box, std::function<void()> after) {
    struct Item {
        int Tag;
        const char* Caption;
        const char* Fragment;
        int Back;  // characters the cursor moves back after the insertion
    };
    // `Back` puts the cursor inside what was inserted: for "[]", 1 step back lands between the
    // brackets; for "{,}", 2 steps back land before the comma, ready for n.
    static const Item kItems[] = {
        {0, "Any Character", ".", 0},          {1, "Character inside Range", "[]", 1},
        {2, "Character outside Range", "[^]", 1}, {10, "Start of Line", "^", 0},
        {11, "End of Line", "$", 0},           {20, "Match zero or more", "*", 0},
        {21, "Match one or more", "+", 0},     {22, "Match n times", "{}", 1},
        {23, "Match n to m times", "{,}", 2},  {30, "Alphanumeric", "\\w", 0},
        {31, "Non Alphanumeric", "\\W", 0},    {32, "Number", "\\d", 0},
        {33, "Non Numeric", "\\D", 0},         {40, "Any Space", "\\s", 0},
        {41, "Non Space", "\\S", 0},
    };
    auto* menu = new QMenu(parent);
    menu->setObjectName("popRegExp");
    int group = 0;
    for (const Item& item : kItems) {
        if (item.Tag / 10 != group) menu->addSeparator();
        group = item.Tag / 10;
        QAction* a = menu->addAction(QString::fromUtf8(item.Caption));
        a->setData(item.Tag);
        const QString fragment = QString::fromUtf8(item.Fragment);
        const int back = item.Back;
        // Captures are by value because the loop variables die before any click. `box` is the
        // context object, so the connection ends when the box is destroyed.
        QObject::connect(a, &QAction::triggered, box, [box, fragment, back, after] {
            QLineEdit* edit = box->lineEdit();
            edit->insert(fragment);
            // Passing false moves the cursor without extending a selection.
            for (int i = 0; i < back; ++i) edit->cursorBackward(false);
            // Focus goes back to the box, which the popup took it from.
            box->setFocus();
            if (after) after();
        });
    }
    return menu;
}

QStringList ComboEntries(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// The current edit text is read first and set again after the list is rebuilt, so replacing the
// entries never loses what was typed.
void SetComboEntries(QComboBox* box, const QStringList& entries) {
    const QString text = box->currentText();
    box->clear();
    box->addItems(entries);
    box->setEditText(text);
}

QComboBox* CreateHistoryBox(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // With NoInsert, Enter never adds the typed text to the list; only PutInHistoryBox and
    // SetComboEntries change it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setMinimumContentsLength(20);
    return box;
}

void PutInHistoryBox(QComboBox* box, const QString& text) {
    // An empty text never enters the history.
    if (text.isEmpty()) return;
    std::vector<std::string> history = toStd(ComboEntries(box));
    PutInHistory(history, text.toStdString());
    box->clear();
    // Rebuilding the list clears the edit text, so the text is shown again afterwards.
    box->addItems(fromStd(history));
    box->setEditText(text);
}

TDialogSearchText::TDialogSearchText(QWidget* parent) : TDialogOkCancel(parent) {
    setObjectName("TDialogSearchText");
    SetPlacementName("DialogSearchText");
    // `grid_` is protected, so subclasses can add rows. Row 1 is left free between the search row
    // and the options. Row 3 takes any extra height and column 1 any extra width, so the box
    // widens.
    grid_ = new QGridLayout(pMain);
    grid_->setContentsMargins(8, 8, 8, 8);

    lblSearchText = new QLabel("&Search for:", pMain);
    cbSearchText = CreateHistoryBox(pMain, "cbSearchText");
    lblSearchText->setBuddy(cbSearchText);
    btnRegExp = new QToolButton(pMain);
    btnRegExp->setObjectName("btnRegExp");
    btnRegExp->setText(">");
    // The button takes focus only by Tab. A click leaves focus, with its cursor and selection, in
    // the box that the fragment goes into.
    btnRegExp->setFocusPolicy(Qt::TabFocus);
    grid_->addWidget(lblSearchText, 0, 0);
    grid_->addWidget(cbSearchText, 0, 1);
    grid_->addWidget(btnRegExp, 0, 2);

    gbOptions = new QGroupBox("Options", pMain);
    gbOptions->setObjectName("gbOptions");
    auto* opts = new QVBoxLayout(gbOptions);
    auto check = [&](const char* name, const char* text) {
        auto* c = new QCheckBox(text, gbOptions);
        c->setObjectName(name);
        opts->addWidget(c);
        return c;
    };
    cbSearchCaseSensitive = check("cbSearchCaseSensitive", "C&ase sensitivity");
    cbSearchWholeWords = check("cbSearchWholeWords", "&Whole words only");
    cbSearchFromCursor = check("cbSearchFromCursor", "Search from &caret");
    cbSearchSelectedOnly = check("cbSearchSelectedOnly", "&Selected text only");
    cbSearchRegular = check("cbSearchRegular", "Regular &Expression");

    rgSearchDirection = new QGroupBox("Direction", pMain);
    rgSearchDirection->setObjectName("rgSearchDirection");
    auto* dir = new QVBoxLayout(rgSearchDirection);
    rbForward = new QRadioButton("&Forward", rgSearchDirection);
    rbForward->setObjectName("rbForward");
    rbBackward = new QRadioButton("&Backward", rgSearchDirection);
    rbBackward->setObjectName("rbBackward");
    rbForward->setChecked(true);
    dir->addWidget(rbForward);
    dir->addWidget(rbBackward);
    dir->addStretch();

    grid_->addWidget(gbOptions, 2, 0, 1, 2);
    grid_->addWidget(rgSearchDirection, 2, 2);
    grid_->setRowStretch(3, 1);
    grid_->setColumnStretch(1, 1);

    // Inserting any fragment also ticks "Regular Expression", since the text is now a pattern.
    popRegExp = CreatePatternMenu(this, cbSearchText, [this] { cbSearchRegular->setChecked(true); });
    connect(btnRegExp, &QToolButton::clicked, this, [this] {
        // The popup opens at the button's top-right corner, given in screen coordinates.
        popRegExp->popup(btnRegExp->mapToGlobal(QPoint(btnRegExp->width(), 0)));
    });

    SetClientSize(423, 300);
    SetHeaderTexts(76, 286);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The qualified call runs this class's texts; during construction a subclass override would
    // not run anyway.
    TDialogSearchText::ApplyTexts();
    cbSearchText->setFocus();
}

void TDialogSearchText::ApplyTexts() {
    TDialogOkCancel::ApplyTexts();
    // When TLanguage::IsEmpty() holds, the English captions from the constructor stay.
    if (TLanguage::IsEmpty()) return;
    lblSearchText->setText(textOr(238, "&Search for:"));
    cbSearchCaseSensitive->setText(textOr(240, "C&ase sensitivity"));
    cbSearchWholeWords->setText(textOr(241, "&Whole words only"));
    cbSearchFromCursor->setText(textOr(242, "Search from &caret"));
    cbSearchSelectedOnly->setText(textOr(243, "&Selected text only"));
    cbSearchRegular->setText(textOr(244, "Regular &Expression"));
    gbOptions->setTitle(textOr(250, "Options"));
    rgSearchDirection->setTitle(textOr(245, "Direction"));
    rbForward->setText(textOr(246, "&Forward"));
    rbBackward->setText(textOr(247, "&Backward"));
}

void TDialogSearchText::LoadFrom(const TSearchOptions& o) {
    rbBackward->setChecked(o.Backwards());
    rbForward->setChecked(!o.Backwards());
    cbSearchCaseSensitive->setChecked(o.CaseSensitive());
    cbSearchFromCursor->setChecked(o.FromCaret());
    cbSearchSelectedOnly->setChecked(o.SelectionOnly());
    cbSearchRegular->setChecked(o.Regular());
    // The text is set before the list; SetComboEntries keeps the edit text, so this text survives
    // the rebuild.
    cbSearchText->setEditText(QString::fromStdString(o.Text()));
    SetComboEntries(cbSearchText, fromStd(SplitHistory(o.TextHistory())));
    cbSearchWholeWords->setChecked(o.WholeWords());
}

// For example, with `clipboardPrefill` on, no selection and clipboard "abc", the box shows "abc"
// and "from caret" is cleared. A clipboard text with a line break leaves both untouched. A
// one-line selection wins whenever there is one, even with `clipboardPrefill` on.
void TDialogSearchText::Prefill(bool clipboardPrefill, bool hasSelection, const QString& selected,
                                const QString& clipboard) {
    if (clipboardPrefill && !hasSelection) {
        if (!clipboard.isEmpty() && !clipboard.contains('\r') && !clipboard.contains('\n')) {
            cbSearchText->setEditText(clipboard);
            cbSearchFromCursor->setChecked(false);
        }
    } else if (hasSelection && !selected.contains('\r') && !selected.contains('\n')) {
        cbSearchText->setEditText(selected);
        cbSearchFromCursor->setChecked(true);
    } else {
        cbSearchFromCursor->setChecked(false);
        cbSearchSelectedOnly->setChecked(hasSelection);
    }
    // Index 0 is the top of the list, the newest entry.
    if (cbSearchText->currentText().isEmpty() && cbSearchText->count() > 0) cbSearchText->setEditText(cbSearchText->itemText(0));
    // The whole text is selected so that typing replaces it.
    cbSearchText->lineEdit()->selectAll();
}

void TDialogSearchText::StoreTo(TSearchOptions& o) const {
    o.SetBackwards(rbBackward->isChecked());
    o.SetCaseSensitive(cbSearchCaseSensitive->isChecked());
    o.SetFromCaret(cbSearchFromCursor->isChecked());
    o.SetSelectionOnly(cbSearchSelectedOnly->isChecked());
    o.SetWholeWords(cbSearchWholeWords->isChecked());
    o.SetText(cbSearchText->currentText().toStdString());
    o.SetTextHistory(JoinHistory(toStd(ComboEntries(cbSearchText))));
    o.SetRegular(cbSearchRegular->isChecked());
}

void TDialogSearchText::updateHistories() { PutInHistoryBox(cbSearchText, cbSearchText->currentText()); }

// The history is updated before the base accept closes the dialog. `updateHistories` is virtual,
// so a subclass can add its own boxes.
void TDialogSearchText::accept() {
    updateHistories();
    TDialogOkCancel::accept();
}

// F1 walks from the focused widget up to the dialog and takes the first non-empty "HelpKeyword"
// property, falling back to `helpTopic()`. Help opens only when the parent is a TMainDialog, but
// the key is consumed either way.
void TDialogSearchText::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        QString keyword;
        for (QWidget* w = focusWidget(); w && w != this && keyword.isEmpty(); w = w->parentWidget())
            keyword = w->property("HelpKeyword").toString();
        if (keyword.isEmpty()) keyword = helpTopic();
        if (auto* main = qobject_cast<TMainDialog*>(parentWidget())) main->ShowHelp(keyword);
        return;
    }
    TDialogOkCancel::keyPressEvent(event);
}

}  // namespace penwick
