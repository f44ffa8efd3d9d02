/*
 * Shows search results in a dockable list and opens them. SetResults turns each TFindResult into a
 * row and keeps its path, line and column in item data roles; the path is kept only for rows with
 * a position. A double click, or Enter on the current row, reads those roles back in OpenItem and
 * passes them to the OpenResult callback. A private delegate paints every row and keeps a left
 * margin for a marker beside the selection fill.
 */
#include "search/ui/uSearchResults.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "widgets/uFileNames.h"

namespace penwick {

namespace {

constexpr int kFillLeft = 16;  // a selected item is filled from here
constexpr int kTextLeft = 20;  // the text starts here; the marker sits before it

// Items in the normal font: a selected one filled with the highlight colour beside a marker, an
// unselected one on the window colour, the focused one with a focus rectangle.
class TResultDelegate : public QStyledItemDelegate {
public:
    TResultDelegate(QObject* parent, QIcon marker) : QStyledItemDelegate(parent), marker_(std::move(marker)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        // The save and restore keep the pen and font set here from carrying over to the next row
        // drawn with the same painter.
        p->save();
        // The whole row is cleared to the base colour first, so the margin left of kFillLeft stays
        // plain while the highlight fills only the rest.
        p->fillRect(r, pal.color(QPalette::Base));
        if (selected) {
            p->fillRect(r.adjusted(kFillLeft, 0, 0, 0), pal.color(QPalette::Highlight));
            // The marker is a square no wider than the margin, centred vertically. A 20-pixel row
            // gives a 16-pixel square 2 pixels from the top; a 12-pixel row gives a 12-pixel
            // square at the top.
            const int side = std::min(r.height(), kFillLeft);
            marker_.paint(p, QRect(r.left(), r.top() + (r.height() - side) / 2, side, side));
        }
        p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        const QString text = index.data(Qt::DisplayRole).toString();
        p->drawText(r.adjusted(kTextLeft, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = r.adjusted(kFillLeft, 0, 0, 0);
            focus.state = option.state;
            focus.backgroundColor = pal.color(QPalette::Highlight);
            if (const QWidget* w = option.widget) w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, w);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The width grows by the text offset, since the text is drawn kTextLeft pixels in from the
        // row's left edge.
        s.setWidth(s.width() + kTextLeft);
        return s;
    }

private:
    QIcon marker_;
};

}  // namespace

TSearchResultsPanel::TSearchResultsPanel(QWidget* parent) : QDockWidget(parent) {
    setObjectName("winSearch");
    setWindowTitle("Search Results");
    lbLog = new QListWidget(this);
    lbLog->setObjectName("lbLog");
    // Every row is one line of text in one font, so with uniform sizes the list can measure one
    // row instead of each.
    lbLog->setUniformItemSizes(true);
    // The delegate is parented to the list, so it is deleted with it.
    lbLog->setItemDelegate(new TResultDelegate(lbLog, style()->standardIcon(QStyle::SP_ArrowRight)));
    lbLog->installEventFilter(this);
    setWidget(lbLog);
    connect(lbLog, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { OpenItem(item); });
}

void TSearchResultsPanel::SetResults(const std::vector<TFindResult>& results, const QString& caption) {
    lbLog->clear();
    for (const TFindResult& r : results) {
        auto* item = new QListWidgetItem(QString::fromStdString(r.Text), lbLog);
        // Only a line with a position opens; an error line names a file or folder but no place in it.
        if (!r.Path.empty() && r.Line > 0) item->setData(PathRole, FileNameFromBytes(r.Path));
        // Line and column are stored for every row, but OpenItem ignores them unless a path was
        // set.
        item->setData(LineRole, static_cast<qlonglong>(r.Line));
        item->setData(ColumnRole, static_cast<qlonglong>(r.Column));
    }
    setWindowTitle(caption);
}

void TSearchResultsPanel::OpenItem(QListWidgetItem* item) {
    // A blank row, whose trimmed text is empty, never opens, whatever its data.
    if (!item || item->text().trimmed().isEmpty()) return;
    const QString path = item->data(PathRole).toString();
    if (path.isEmpty() || !OpenResult) return;
    // Results hold 64-bit positions but OpenResult takes int, so -5 becomes 0 and 3000000000
    // becomes INT_MAX.
    auto clamp = [](qlonglong v) { return static_cast<int>(std::clamp<qlonglong>(v, 0, INT_MAX)); };
    OpenResult(path, clamp(item->data(LineRole).toLongLong()), clamp(item->data(ColumnRole).toLongLong()));
}

bool TSearchResultsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbLog && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenItem(lbLog->currentItem());
            // Returning true stops the key here, so the list's own Enter handling does not run as
            // well.
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

}  // namespace penwick
