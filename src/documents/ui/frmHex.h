#pragma once
// The view of a byte page: a hex grid in a child window.
#include <QAbstractScrollArea>
#include <QByteArray>

#include "documents/ui/frmCustom.h"

namespace penwick {

class TPageHex;

// A read-only grid of bytes: offset, sixteen bytes in hexadecimal, the same as characters. Only the
// visible rows are painted, so large files scroll as fast as small ones.
class THexGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit THexGrid(QWidget* parent = nullptr);
    void setData(QByteArray data);
    const QByteArray& data() const { return data_; }
    void setOffsetVisible(bool visible);
    bool offsetVisible() const { return offsetVisible_; }
    static constexpr int kBytesPerLine = 16;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollBars();
    int lineHeight() const;
    QByteArray data_;
    bool offsetVisible_ = true;
};

class TFormHex : public TFormCustom {
    Q_OBJECT
public:
    explicit TFormHex(QWidget* parent = nullptr);
    THexGrid* Grid() const { return grid_; }
    void StoreState() override;

private:
    THexGrid* grid_;
};

}  // namespace penwick
