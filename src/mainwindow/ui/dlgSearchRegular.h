#pragma once
// The expression workbench: every text an expression matches in the active text page, one match
// after another, with their count. It reads the page and never changes it. The list shows one row
// per line of the matches' texts (a match with line breaks in it takes a row for each of its
// lines), made only for the rows on view and placed without visiting every row, so a million
// matches list as fast as they are found; a row wider than the list ends in an ellipsis. Ctrl+C
// copies the selected rows, one line each, whole.
#include "mainwindow/ui/dlgClose.h"

class QComboBox;
class QLabel;
class QMenu;
class QTableView;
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
    QTableView* mRes;
    QPushButton* btnFind;
    QLabel* lblExpression;
    QLabel* lblResult;
};

}  // namespace penwick
