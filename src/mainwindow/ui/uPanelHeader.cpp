#include "mainwindow/ui/uPanelHeader.h"

#include <QPainter>

namespace penwick {

TPanelHeader::TPanelHeader(QWidget* parent) : QWidget(parent) {
    // Labels on the band take the base colour's text colour, so a dark palette stays readable.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
}

void TPanelHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(0, h - 2, w, 1, palette().color(QPalette::Dark));
    p.fillRect(0, h - 1, w, 1, palette().color(QPalette::Window));
}

}  // namespace penwick
