#pragma once
// Go to line: one box holding a line number, driven by Enter (go) and Escape (stay). It sits at
// the main window's lower left, just above the status bar, out of the way of the text.
#include <QDialog>

class QLineEdit;

namespace penwick {

class TDialogGoto : public QDialog {
    Q_OBJECT
public:
    // `currentLine` is shown selected, so typing replaces it.
    TDialogGoto(QWidget* parent, int currentLine);

    // The line asked for: the box read as a number, the current line when it is not one.
    int Line() const;
    // Where the dialog goes: 5 pixels in from the window's left edge, its bottom 5 pixels above
    // the status bar's top (both in screen coordinates), for a dialog of that frame size.
    static QPoint Placement(const QRect& window, int statusBarTop, const QSize& dialog);
    // Places the dialog so when it shows, once its frame is known.
    void PlaceAbove(const QRect& window, int statusBarTop);

    QLineEdit* eNewLine;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int current_;
    QRect window_;
    int statusBarTop_ = 0;
};

}  // namespace penwick
