#include "mainwindow/ui/dlgSearchRegular.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgSearchText.h"
#include "search/uTextSearch.h"
#include "widgets/uAppMessageBox.h"

namespace penwick {

TDialogSearchRegular::TDialogSearchRegular(QWidget* parent) : TDialogClose(parent) {
    setObjectName("TDialogSearchRegular");
    SetPlacementName("DialogSearchRegular");
    auto* grid = new QGridLayout(pMain);
    grid->setContentsMargins(8, 8, 8, 8);
    lblExpression = new QLabel("Regular &Expression:", pMain);
    cbSearchText = CreateHistoryBox(pMain, "cbSearchText");
    lblExpression->setBuddy(cbSearchText);
    btnRegExp = new QToolButton(pMain);
    btnRegExp->setObjectName("btnRegExp");
    btnRegExp->setText(">");
    lblResult = new QLabel("Result:", pMain);
    mRes = new QPlainTextEdit(pMain);
    mRes->setObjectName("mRes");
    mRes->setReadOnly(true);
    mRes->setLineWrapMode(QPlainTextEdit::NoWrap);
    lblResult->setBuddy(mRes);
    grid->addWidget(lblExpression, 0, 0, 1, 2);
    grid->addWidget(cbSearchText, 1, 0);
    grid->addWidget(btnRegExp, 1, 1);
    grid->addWidget(lblResult, 2, 0, 1, 2);
    grid->addWidget(mRes, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);

    popRegExp = CreatePatternMenu(this, cbSearchText, {});
    connect(btnRegExp, &QToolButton::clicked, this,
            [this] { popRegExp->popup(btnRegExp->mapToGlobal(QPoint(btnRegExp->width(), 0))); });

    // Find comes before Close and is the button Enter presses.
    btnFind = AddFooterButton("Find", "btnFind");
    btnFind->setDefault(true);
    btnClose->setDefault(false);
    connect(btnFind, &QPushButton::clicked, this, [this] { Find(); });

    QStringList history;
    for (const std::string& s : SplitHistory(ApplicationOptions().Search().TextHistory())) history << QString::fromStdString(s);
    SetComboEntries(cbSearchText, history);

    SetResizable(true);
    SetClientSize(449, 301);
    setMinimumSize(449, 301);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    SetHeaderTexts(81, 289);
    TDialogSearchRegular::ApplyTexts();
    cbSearchText->setFocus();
}

TDialogSearchRegular::~TDialogSearchRegular() {
    TSearchOptions& o = ApplicationOptions().Search();
    std::vector<std::string> history;
    for (const QString& s : ComboEntries(cbSearchText)) history.push_back(s.toStdString());
    o.SetTextHistory(JoinHistory(history));
    o.Save();
}

void TDialogSearchRegular::ApplyTexts() {
    TDialogClose::ApplyTexts();
    if (TLanguage::IsEmpty()) return;
    // The title is the command's caption without any of its dots.
    const QString title = TLanguage::Text(81).remove('.');
    setWindowTitle(WindowCaption(title));
    lCaption->setText(title);
    lblExpression->setText(TLanguage::Text(244) + ":");
    lblResult->setText(TLanguage::Text(248));
    btnFind->setText(TLanguage::Text(76));
}

int TDialogSearchRegular::Find() {
    mRes->clear();
    int count = 0;
    if (TPageSource* page = TPageCollector::Instance().ActiveTextPage()) {
        const std::string pattern = cbSearchText->currentText().toStdString();
        try {
            TTextSearcher searcher({pattern, true, true, false});
            const std::string text = page->EditorBytes();
            QString out;
            ForEachMatch(searcher, text, 0, text.size(), [&](const TMatchRange& m) {
                out += QString::fromUtf8(text.data() + m.Start, static_cast<qsizetype>(m.End - m.Start));
                out += '\n';
                ++count;
                return true;
            });
            if (!out.isEmpty()) out.chop(1);
            mRes->setPlainText(out);
        } catch (const ESearchError& e) {
            mRes->clear();
            AppMessageBox(QString::fromStdString(SearchErrorText(e)), TMsgButtons::OK, TMsgIcon::Error);
            return 0;
        }
    }
    AppMessageBox(QStringLiteral("Found %1 matches").arg(count), TMsgButtons::OK, TMsgIcon::None);
    return count;
}

}  // namespace penwick
