#include "mainwindow/ui/dlgSearchRegular.h"

#include <QAbstractListModel>
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgSearchText.h"
#include "search/uTextSearch.h"
#include "widgets/uAppMessageBox.h"
#include "widgets/uClipboard.h"

namespace penwick {

namespace {

// The rows of the result list as byte ranges of a copy of the text searched; a row's string is
// made when the view asks for it.
class TMatchRows : public QAbstractListModel {
public:
    using TRow = std::pair<std::size_t, std::size_t>;
    using QAbstractListModel::QAbstractListModel;

    void Reset(std::string text, std::vector<TRow> rows) {
        beginResetModel();
        text_ = std::move(text);
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
        return Row(index.row());
    }
    QString Row(int row) const {
        const TRow& r = rows_[static_cast<std::size_t>(row)];
        return QString::fromUtf8(text_.data() + r.first, static_cast<qsizetype>(r.second - r.first));
    }

private:
    std::string text_;
    std::vector<TRow> rows_;
};

// The rows a match shows as: its text cut at each line break (CR LF, CR or LF).
void appendRows(std::string_view text, const TMatchRange& m, std::vector<TMatchRows::TRow>& rows) {
    std::size_t from = m.Start;
    for (std::size_t i = m.Start; i < m.End; ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        rows.emplace_back(from, i);
        if (text[i] == '\r' && i + 1 < m.End && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    rows.emplace_back(from, m.End);
}

}  // namespace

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
    mRes = new QListView(pMain);
    mRes->setObjectName("mRes");
    mRes->setModel(new TMatchRows(mRes));
    mRes->setUniformItemSizes(true);
    mRes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mRes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* copy = new QAction(mRes);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    mRes->addAction(copy);
    connect(copy, &QAction::triggered, this, [this] {
        QModelIndexList picked = mRes->selectionModel()->selectedRows();
        if (picked.isEmpty()) return;
        std::sort(picked.begin(), picked.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        const auto* rows = static_cast<const TMatchRows*>(mRes->model());
        QStringList lines;
        for (const QModelIndex& i : picked) lines << rows->Row(i.row());
        SetClipboardUnicode(lines.join('\n'));
    });
    lblResult->setBuddy(mRes);
    grid->addWidget(lblExpression, 0, 0, 1, 2);
    grid->addWidget(cbSearchText, 1, 0);
    grid->addWidget(btnRegExp, 1, 1);
    grid->addWidget(lblResult, 2, 0, 1, 2);
    grid->addWidget(mRes, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);

    popRegExp = CreatePatternMenu(this, cbSearchText, {});
    ConnectPatternButton(btnRegExp, popRegExp);

    // Find comes before Close and is the button Enter presses.
    btnFind = AddFooterButton("Find", "btnFind");
    btnFind->setDefault(true);
    btnClose->setDefault(false);
    connect(btnFind, &QPushButton::clicked, this, [this] { Find(); });

    SetHistoryEntries(cbSearchText, ApplicationOptions().Search().TextHistory());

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
    o.SetTextHistory(HistoryEntries(cbSearchText));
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
    auto* rows = static_cast<TMatchRows*>(mRes->model());
    rows->Reset({}, {});
    int count = 0;
    if (TPageSource* page = TPageCollector::Instance().ActiveTextPage()) {
        const std::string pattern = cbSearchText->currentText().toStdString();
        try {
            TTextSearcher searcher({pattern, true, true, false});
            std::string text = page->EditorBytes();
            std::vector<TMatchRows::TRow> found;
            ForEachMatch(searcher, text, 0, text.size(), [&](const TMatchRange& m) {
                appendRows(text, m, found);
                ++count;
                return true;
            });
            rows->Reset(std::move(text), std::move(found));
        } catch (const ESearchError& e) {
            AppMessageBox(QString::fromStdString(SearchErrorText(e)), TMsgButtons::OK, TMsgIcon::Error);
            return 0;
        }
    }
    AppMessageBox(QStringLiteral("Found %1 matches").arg(count), TMsgButtons::OK, TMsgIcon::None);
    return count;
}

}  // namespace penwick
