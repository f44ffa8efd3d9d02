/*
 * A small line-number dialog: it opens with the current line selected and accepts on Enter. Line
 * reports the typed number, and PlaceAbove puts the dialog just above the main window's status
 * bar.
 */
#include "mainwindow/ui/dlgGoto.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "config/ui/uLanguageUi.h"
#include "mainwindow/ui/dlgMain.h"

namespace penwick {

TDialogGoto::TDialogGoto(QWidget* parent, int currentLine) : QDialog(parent), current_(currentLine) {
    setObjectName("TDialogGoto");
    const QString title = TLanguage::Text(84);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Go to Line Number...") : title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    eNewLine = new QLineEdit(this);
    eNewLine->setObjectName("eNewLine");
    eNewLine->setText(QString::number(currentLine));
    eNewLine->selectAll();
    layout->addWidget(eNewLine);
    // Enter and Escape are the buttons: the line edit hands Enter to the dialog, which accepts.
    connect(eNewLine, &QLineEdit::returnPressed, this, &QDialog::accept);
    setFixedWidth(240);
    eNewLine->setFocus();
}

int TDialogGoto::Line() const {
    bool ok = false;
    // Text that is not a whole number, such as "" or "12a", gives back the line the dialog opened
    // with.
    const int n = eNewLine->text().trimmed().toInt(&ok);
    return ok ? n : current_;
}

QPoint TDialogGoto::Placement(const QRect& window, int statusBarTop, const QSize& dialog) {
    // Example: a window left of 100, a status bar top of 600 and a dialog height of 60 give (105,
    // 535), which is 5 pixels in from the left and 5 above the bar.
    return {window.left() + 5, statusBarTop - 5 - dialog.height()};
}

void TDialogGoto::PlaceAbove(const QRect& window, int statusBarTop) {
    window_ = window;
    statusBarTop_ = statusBarTop;
    move(Placement(window, statusBarTop, frameGeometry().size()));
}

void TDialogGoto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The place is computed again once shown, using the frame size in effect then; window_ stays
    // invalid when PlaceAbove was never called, so nothing moves.
    if (window_.isValid()) move(Placement(window_, statusBarTop_, frameGeometry().size()));
}

void TDialogGoto::keyPressEvent(QKeyEvent* event) {
    // F1 opens the help topic through the main window when that is the parent, and is swallowed
    // otherwise.
    if (event->key() == Qt::Key_F1) {
        if (auto* main = qobject_cast<TMainDialog*>(parentWidget())) main->ShowHelp("edit_gotoline");
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace penwick
