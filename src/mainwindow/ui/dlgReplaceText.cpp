/*
 * Builds the Replace dialog on top of the Find dialog, together with the per-match confirmation
 * dialog. The Replace dialog adds a replacement history box in grid row 1 and a Replace All footer
 * button that closes with mrReplaceAll. Its load, store and history updates run the base versions
 * first and then handle the replacement text. The confirmation dialog closes with the result of
 * the button pressed, and Placement computes where it appears relative to the match.
 */
#include "mainwindow/ui/dlgReplaceText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "config/uSearchOptions.h"
#include "config/ui/uLanguageUi.h"
#include "search/uTextSearch.h"

namespace penwick {

TDialogReplaceText::TDialogReplaceText(QWidget* parent) : TDialogSearchText(parent) {
    setObjectName("TDialogReplaceText");
    SetPlacementName("DialogReplaceText");
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    lblReplaceText = new QLabel("&Replace with:", pMain);
    cbReplaceText = CreateHistoryBox(pMain, "cbReplaceText");
    lblReplaceText->setBuddy(cbReplaceText);
    grid_->addWidget(lblReplaceText, 1, 0);
    grid_->addWidget(cbReplaceText, 1, 1);
    setTabOrder(cbSearchText, cbReplaceText);

    btnReplaceAll = AddFooterButton("Replace &All", "btnReplaceAll");
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { done(mrReplaceAll); });
    SetClientSize(423, 330);
    SetHeaderTexts(80, 287);
    TDialogReplaceText::ApplyTexts();
}

void TDialogReplaceText::ApplyTexts() {
    TDialogSearchText::ApplyTexts();
    if (TLanguage::IsEmpty()) return;
    const QString t = TLanguage::Text(239);
    // An empty translation keeps the English label.
    if (!t.isEmpty()) lblReplaceText->setText(t);
}

void TDialogReplaceText::LoadFrom(const TSearchOptions& o) {
    TDialogSearchText::LoadFrom(o);
    cbReplaceText->setEditText(QString::fromStdString(o.ReplaceText()));
    QStringList entries;
    // The stored history is a single string; SplitHistory and JoinHistory convert between it and
    // the box entries.
    for (const std::string& s : SplitHistory(o.ReplaceTextHistory())) entries << QString::fromStdString(s);
    SetComboEntries(cbReplaceText, entries);
}

void TDialogReplaceText::StoreTo(TSearchOptions& o) const {
    TDialogSearchText::StoreTo(o);
    o.SetReplaceText(cbReplaceText->currentText().toStdString());
    std::vector<std::string> history;
    for (const QString& s : ComboEntries(cbReplaceText)) history.push_back(s.toStdString());
    o.SetReplaceTextHistory(JoinHistory(history));
}

void TDialogReplaceText::updateHistories() {
    TDialogSearchText::updateHistories();
    PutInHistoryBox(cbReplaceText, cbReplaceText->currentText());
}

TDialogConfirmReplace::TDialogConfirmReplace(const QString& matched, QWidget* parent) : QDialog(parent) {
    setObjectName("TDialogConfirmReplace");
    setWindowTitle("Confirm replace");
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblConfirmation = new QLabel(QStringLiteral("Replace this occurence of \"%1\"?").arg(matched), this);
    lblConfirmation->setObjectName("lblConfirmation");
    lblConfirmation->setTextFormat(Qt::PlainText);
    lblConfirmation->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(lblConfirmation, 1);
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text, int result) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // No button is auto-default, so only Yes, made the default below, answers Enter.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    btnReplace = button("btnReplace", "&Yes", mrYes);
    btnSkip = button("btnSkip", "&No", mrNo);
    btnReplaceAll = button("btnReplaceAll", "Yes to &all", mrYesToAll);
    // Cancel closes with 2 (Rejected is 0), the value the header gives for Cancel.
    btnCancel = button("btnCancel", "Cancel", QDialog::Rejected + 2);
    btnReplace->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setFixedWidth(360);
}

QPoint TDialogConfirmReplace::Placement(const QRect& view, const QPoint& match, int lineHeight, const QSize& dialog) {
    int x = 0;
    // A view no wider than the dialog centres it: for a view 300 wide at left 100 and a dialog 360
    // wide, x = 100 - 30 = 70.
    if (view.width() <= dialog.width()) {
        x = view.left() - (dialog.width() - view.width()) / 2;
    } else {
        x = match.x();
        // Otherwise the dialog starts at the match and is pulled left so its right edge stays
        // inside the view.
        if (x + dialog.width() > view.left() + view.width()) x = view.left() + view.width() - dialog.width();
    }
    // Two thirds of the view height, rounded to nearest by the +1 before integer division and
    // computed in 64 bits so the doubling cannot overflow; a 100-pixel view gives 67.
    const int twoThirds = static_cast<int>((static_cast<long long>(view.height()) * 2 + 1) / 3);
    // If the bottom of the match's line lies below that mark, the dialog goes 4 pixels above the
    // match; otherwise it goes 4 pixels below the line.
    const int y = match.y() + lineHeight > view.top() + twoThirds ? match.y() - dialog.height() - 4
                                                                  : match.y() + lineHeight + 4;
    return {x, y};
}

}  // namespace penwick
