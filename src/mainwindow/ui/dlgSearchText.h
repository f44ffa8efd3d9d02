#pragma once
// The Find dialog and the pattern popup it shares with the Replace dialog and the expression
// workbench. The dialog only edits choices: the main window reads them back into the search options
// and runs the search.
#include <QString>
#include <QStringList>

#include "mainwindow/ui/dlgOkCancel.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QMenu;
class QRadioButton;
class QToolButton;

namespace penwick {

class TSearchOptions;

// The popup of expression fragments for `box`: each item puts its fragment in place of the box's
// selected text, with the cursor inside brackets and braces; `after` runs afterwards.
QMenu* CreatePatternMenu(QWidget* parent, QComboBox* box, std::function<void()> after);
// The entries of an editable box's list, top first, and the list set from entries.
QStringList ComboEntries(const QComboBox* box);
void SetComboEntries(QComboBox* box, const QStringList& entries);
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
