#include "documents/ui/frmHex.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QScrollBar>

#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageHex.h"
#include "widgets/uFileNames.h"

namespace penwick {

THexGrid::THexGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void THexGrid::setData(QByteArray data) {
    data_ = std::move(data);
    updateScrollBars();
    viewport()->update();
}

void THexGrid::setOffsetVisible(bool visible) {
    offsetVisible_ = visible;
    viewport()->update();
}

int THexGrid::lineHeight() const { return fontMetrics().height(); }

void THexGrid::updateScrollBars() {
    const qint64 lines = (data_.size() + kBytesPerLine - 1) / kBytesPerLine;
    const int visible = std::max(1, viewport()->height() / lineHeight());
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<qint64>(0, lines - visible)));
    verticalScrollBar()->setPageStep(visible);
    const int width = fontMetrics().horizontalAdvance(QString(10 + kBytesPerLine * 4 + 4, 'W'));
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void THexGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void THexGrid::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.setFont(font());
    const int h = lineHeight();
    const int cw = fontMetrics().horizontalAdvance('0');
    const int first = verticalScrollBar()->value();
    const int rows = viewport()->height() / h + 1;
    const int x0 = -horizontalScrollBar()->value() + cw / 2;
    static const char* digits = "0123456789ABCDEF";
    for (int r = 0; r < rows; ++r) {
        const qint64 offset = (static_cast<qint64>(first) + r) * kBytesPerLine;
        if (offset >= data_.size()) break;
        const int y = r * h + fontMetrics().ascent();
        int x = x0;
        if (offsetVisible_) {
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(x, y, QString("%1").arg(offset, 8, 16, QChar('0')).toUpper());
            x += cw * 10;
        }
        QString hex, text;
        for (int i = 0; i < kBytesPerLine; ++i) {
            const qint64 at = offset + i;
            if (at < data_.size()) {
                const auto b = static_cast<unsigned char>(data_[static_cast<qsizetype>(at)]);
                hex += QChar(digits[b >> 4]);
                hex += QChar(digits[b & 15]);
                text += (b >= 32 && b < 127) ? QChar(b) : QChar('.');
            } else {
                hex += "  ";
            }
            hex += (i % 2 == 1) ? "  " : "";
        }
        p.setPen(palette().color(QPalette::Text));
        p.drawText(x, y, hex);
        p.drawText(x + cw * (kBytesPerLine * 3 + 2), y, text);
    }
}

TFormHex::TFormHex(QWidget* parent) : TFormCustom(parent), grid_(new THexGrid(this)) {
    setObjectName("TFormHex");
    grid_->setObjectName("HexEditor");
    setWidget(grid_);
}

void TFormHex::StoreState() {
    TPageEditor* page = EditorPage();
    if (page && FileExists(page->FileName) && TPageCollector::Instance().FileClosed)
        TPageCollector::Instance().FileClosed(page->FileName);
}

}  // namespace penwick
