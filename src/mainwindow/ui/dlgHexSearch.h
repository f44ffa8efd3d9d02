#pragma once
// The Find and Replace dialogs of a byte page: the text dialogs' frame, boxes and histories, with
// the options that only text has (whole words, selection, expressions) left out, and a "Hex bytes"
// box: the texts are then hex byte pairs rather than characters of the page's translation.
#include "mainwindow/ui/dlgReplaceText.h"

namespace penwick {

class TDialogHexTextSearch : public TDialogSearchText {
    Q_OBJECT
public:
    explicit TDialogHexTextSearch(QWidget* parent = nullptr);
    QCheckBox* cbHexBytes;
};

class TDialogHexTextReplace : public TDialogReplaceText {
    Q_OBJECT
public:
    explicit TDialogHexTextReplace(QWidget* parent = nullptr);
    QCheckBox* cbHexBytes;
};

}  // namespace penwick
