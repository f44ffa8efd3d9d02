#pragma once
// The column ruler above a text page's editor: column numbers every ten columns aligned with the
// text (it follows the gutter width, the font and horizontal scrolling), the caret's column and
// the right edge. Pressing and dragging on it moves the right edge; releasing reports the column.
#include <QWidget>
#include <functional>

class QsciScintilla;

namespace penwick {

class TRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;

    // textLeft tells where the first text column starts in the editor, margins included.
    TRuler(QsciScintilla* editor, std::function<int()> textLeft, QWidget* parent = nullptr);

    // The caret's column, 0-based (the ruler marks it).
    void SetCursorColumn(int column);
    int CursorColumn() const { return cursor_; }
    // The column under an x position of the ruler, 0-based, never below 0.
    int ColumnAt(int x) const;
    // The x position where a 0-based column starts.
    int XOfColumn(int column) const;

signals:
    // The right edge was dragged to this column (sent on release).
    void rightEdgeMoved(int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double charWidth() const;
    void dragTo(int x);

    QsciScintilla* editor_;
    std::function<int()> textLeft_;
    int cursor_ = 0;
    bool dragging_ = false;
};

}  // namespace penwick
