#pragma once
// Replace in Files: Search in Files with a replacement text and its history; its job rewrites
// the files it matches.
#include "mainwindow/ui/dlgSearchInFiles.h"

namespace penwick {

class TDialogReplaceInFiles : public TDialogSearchInFiles {
    Q_OBJECT
public:
    explicit TDialogReplaceInFiles(QWidget* parent = nullptr);

    void LoadFrom(const TSearchOptions& options) override;
    void StoreTo(TSearchOptions& options) const override;
    void ApplyTexts() override;

    QLabel* lblReplaceText;
    QComboBox* cbReplaceText;

protected:
    TSearchJobChoices choices() const override;
};

}  // namespace penwick
