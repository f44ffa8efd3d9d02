#pragma once
// The Find dialog and the pattern popup it shares with the Replace dialog and the expression
// workbench. The dialog only edits choices: the main window reads them back into the search options
// and runs the search.
#include <QString>
#include <QStringList>
#include <string>

#include "mainwindow/ui/dlgOkCancel.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QToolButton;

namespace penwick {

class TSearchOptions;

// The popup of expression fragments for `box`: each item puts its fragment in place of the box's
// selected text, with the cursor inside brackets and braces; `after` runs afterwards.
QMenu* CreatePatternMenu(QWidget* parent, QComboBox* box, std::function<void()> after);
// Pops `menu` up at the right edge of `button` on each click.
void ConnectPatternButton(QToolButton* button, QMenu* menu);
// The first row of the search dialogs in `grid`: "&Search for:", the text's history box and the
// button for the pattern popup beside it.
struct TSearchTextRow {
    QLabel* Label;
    QComboBox* Box;
    QToolButton* PatternButton;
};
TSearchTextRow AddSearchTextRow(QGridLayout* grid, QWidget* parent, const char* boxName);
// The entries of an editable box's list, top first, and the list set from entries.
QStringList ComboEntries(const QComboBox* box);
void SetComboEntries(QComboBox* box, const QStringList& entries);
// The list set from a stored history (texts joined by CR LF), and the stored form of the list.
void SetHistoryEntries(QComboBox* box, const std::string& history);
std::string HistoryEntries(const QComboBox* box);
// An editable box whose list only the history rules change (typing and Enter never add to it).
QComboBox* CreateHistoryBox(QWidget* parent, const char* name);
// Moves `text` to the top of the box's list (one entry per text whatever its case) and shows it.
void PutInHistoryBox(QComboBox* box, const QString& text);

class TDialogSearchText : public TDialogOkCancel {
    Q_OBJECT
public:
    explicit TDialogSearchText(QWidget* parent = nullptr);

    // The controls from the options: direction, case, from caret, selected only, expression,
    // the search text, its history and whole words.
    virtual void LoadFrom(const TSearchOptions& options);
    // Where the search text comes from when the dialog opens: while `clipboardPrefill` holds and
    // nothing is selected, a one-line clipboard text; else a one-line selection (searched from the
    // caret); else nothing, and "selected only" follows whether there is a selection. Afterwards
    // an empty box takes the newest history entry.
    void Prefill(bool clipboardPrefill, bool hasSelection, const QString& selected, const QString& clipboard);
    // The choices back into the options (the histories cut to ten entries).
    virtual void StoreTo(TSearchOptions& options) const;

    void ApplyTexts() override;

    QComboBox* cbSearchText;
    QToolButton* btnRegExp;
    QMenu* popRegExp;
    QCheckBox* cbSearchCaseSensitive;
    QCheckBox* cbSearchWholeWords;
    QCheckBox* cbSearchFromCursor;
    QCheckBox* cbSearchSelectedOnly;
    QCheckBox* cbSearchRegular;
    QGroupBox* gbOptions;
    QGroupBox* rgSearchDirection;
    QRadioButton* rbForward;
    QRadioButton* rbBackward;
    QLabel* lblSearchText;

public slots:
    // OK: the box texts go to the top of their histories first.
    void accept() override;

protected:
    virtual void updateHistories();
    // F1 opens the topic of the focused control, or the dialog's own.
    void keyPressEvent(QKeyEvent* event) override;
    virtual QString helpTopic() const { return QStringLiteral("menu_search_find"); }
    QGridLayout* grid_;
};

}  // namespace penwick
