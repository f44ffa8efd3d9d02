#pragma once
// The expression workbench: every text an expression matches in the active text page, one match
// after another, with their count. It reads the page and never changes it.
#include "mainwindow/ui/dlgClose.h"

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace penwick {

class TDialogSearchRegular : public TDialogClose {
    Q_OBJECT
public:
    // Loads the search history; closing stores it back (the expressions tried are not added).
    explicit TDialogSearchRegular(QWidget* parent = nullptr);
    ~TDialogSearchRegular() override;

    void ApplyTexts() override;
    // Lists the matches in the active text page and reports how many there are (an invalid
    // expression: its message instead). Returns the count.
    int Find();

    QComboBox* cbSearchText;
    QToolButton* btnRegExp;
    QMenu* popRegExp;
    QPlainTextEdit* mRes;
    QPushButton* btnFind;
    QLabel* lblExpression;
    QLabel* lblResult;
};

}  // namespace penwick
