#pragma once
// The hidden-languages dialog: a check list of the languages after "Text File" as the program
// started with them; the unchecked ones are hidden from the next start on.
#include <vector>

#include "mainwindow/ui/dlgOkCancel.h"

class QListWidget;

namespace penwick {

class TDialogHighlighters : public TDialogOkCancel {
    Q_OBJECT
public:
    explicit TDialogHighlighters(QWidget* parent = nullptr);
    void ApplyTexts() override;
    QListWidget* List() const { return clbHighlighters; }

    // The numbers shown unchecked when the dialog opens: those hidden at start-up until OK changed
    // them in this run.
    static const std::vector<int>& HiddenNumbers();

public slots:
    // Stores the unchecked entries as the hidden languages ("3-5-") and says when a restart is due.
    void accept() override;

private:
    QListWidget* clbHighlighters;
};

}  // namespace penwick
