#pragma once
// The Replace dialog (the Find dialog with a replacement text and Replace All) and the question
// asked for each match of a replacement run.
#include "mainwindow/ui/dlgSearchText.h"

class QLabel;

namespace penwick {

// The modal result of Replace All in the Replace dialog.
constexpr int mrReplaceAll = 6;

class TDialogReplaceText : public TDialogSearchText {
    Q_OBJECT
public:
    explicit TDialogReplaceText(QWidget* parent = nullptr);

    void LoadFrom(const TSearchOptions& options) override;
    void StoreTo(TSearchOptions& options) const override;
    void ApplyTexts() override;

    QComboBox* cbReplaceText;
    QLabel* lblReplaceText;
    QPushButton* btnReplaceAll;

protected:
    void updateHistories() override;
    QString helpTopic() const override { return QStringLiteral("menu_search_replace"); }
};

// "Replace this occurence of ...?" with Yes (6), No (7), Yes to all (10) and Cancel (2).
class TDialogConfirmReplace : public QDialog {
    Q_OBJECT
public:
    enum { mrYes = 6, mrNo = 7, mrYesToAll = 10 };
    TDialogConfirmReplace(const QString& matched, QWidget* parent = nullptr);

    // Where the dialog goes, on the screen: beside the match, below it unless the match's line
    // ends in the lower third of the view, then above it; centred on a view not wider than it.
    static QPoint Placement(const QRect& view, const QPoint& match, int lineHeight, const QSize& dialog);

    QLabel* lblConfirmation;
    QPushButton* btnReplace;
    QPushButton* btnSkip;
    QPushButton* btnReplaceAll;
    QPushButton* btnCancel;
};

}  // namespace penwick
