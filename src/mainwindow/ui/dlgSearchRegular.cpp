#include "mainwindow/ui/dlgSearchRegular.h"

#include <QAbstractListModel>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <string_view>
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

// The rows of the result list: the matched texts, cut at their line breaks, back to back in one
// buffer, and where each row ends in it. Only the matched bytes are kept (not the text searched,
// which may change or go while the list is shown); a row's string is made when the view asks.
class TMatchRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    struct TRows {
        std::string Bytes;
        std::vector<std::size_t> Ends;  // row i is Bytes[Ends[i - 1], Ends[i]) (from 0 for row 0)

        // A match as the rows it shows as: its text cut at each line break (CR LF, CR or LF); a
        // match that ends with a break ends with an empty row.
        void Append(std::string_view text, const TMatchRange& m) {
            std::size_t from = m.Start;
            for (std::size_t i = m.Start; i < m.End; ++i) {
                if (text[i] != '\r' && text[i] != '\n') continue;
                add(text.substr(from, i - from));
                if (text[i] == '\r' && i + 1 < m.End && text[i + 1] == '\n') ++i;
                from = i + 1;
            }
            add(text.substr(from, m.End - from));
        }

    private:
        void add(std::string_view row) {
            Bytes += row;
            Ends.push_back(Bytes.size());
        }
    };

    void Reset(TRows rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.Ends.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount({})) return {};
        return Row(index.row());
    }
    QString Row(int row) const {
        const auto r = static_cast<std::size_t>(row);
        const std::size_t from = r ? rows_.Ends[r - 1] : 0;
        return QString::fromUtf8(rows_.Bytes.data() + from, static_cast<qsizetype>(rows_.Ends[r] - from));
    }

private:
    TRows rows_;
};

// The result list: a table of one column without headers or grid, which looks like a list box and
// lays a million rows out at once (its rows share one height, where a list view walks every row to
// place it). Rows are as high as a list box's; Home and End go to the first and the last row.
class TResultList : public QTableView {
public:
    explicit TResultList(QWidget* parent) : QTableView(parent) {
        horizontalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        setShowGrid(false);
        setWordWrap(false);
        setTabKeyNavigation(false);
        setSelectionBehavior(SelectRows);
        setSelectionMode(ExtendedSelection);
        setEditTriggers(NoEditTriggers);
        fitRowHeight();
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveHome || action == MoveEnd) modifiers |= Qt::ControlModifier;
        return QTableView::moveCursor(action, modifiers);
    }
    void changeEvent(QEvent* e) override {
        QTableView::changeEvent(e);
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) fitRowHeight();
    }

private:
    // The height the item delegate gives a row of text.
    void fitRowHeight() {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xy");
        const int height = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
        verticalHeader()->setMinimumSectionSize(height);
        verticalHeader()->setDefaultSectionSize(height);
    }
};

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
    mRes = new TResultList(pMain);
    mRes->setObjectName("mRes");
    mRes->setModel(new TMatchRows(mRes));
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
    rows->Reset({});
    int count = 0;
    if (TPageSource* page = TPageCollector::Instance().ActiveTextPage()) {
        const std::string pattern = cbSearchText->currentText().toStdString();
        try {
            TTextSearcher searcher({pattern, true, true, false});
            // The editor's own bytes, not a copy of them: nothing runs in between that could edit
            // the page while the matches are collected.
            const std::string_view text = page->EditorView();
            TMatchRows::TRows found;
            ForEachMatch(searcher, text, 0, text.size(), [&](const TMatchRange& m) {
                found.Append(text, m);
                ++count;
                return true;
            });
            rows->Reset(std::move(found));
        } catch (const ESearchError& e) {
            AppMessageBox(QString::fromStdString(SearchErrorText(e)), TMsgButtons::OK, TMsgIcon::Error);
            return 0;
        }
    }
    AppMessageBox(QStringLiteral("Found %1 matches").arg(count), TMsgButtons::OK, TMsgIcon::None);
    return count;
}

}  // namespace penwick
