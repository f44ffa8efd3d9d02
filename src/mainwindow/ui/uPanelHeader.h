#pragma once
#include <QWidget>

namespace penwick {

// The band across the top of a dialog: filled in the base colour, with a separating line in the
// button-shadow colour along its bottom edge and the window colour below that line.
class TPanelHeader : public QWidget {
    Q_OBJECT
public:
    explicit TPanelHeader(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace penwick
