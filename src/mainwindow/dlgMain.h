#pragma once
#include <QMainWindow>

namespace penwick {

// The main window: the frame that holds the pages, menus, toolbars and panels.
class TMainDialog : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainDialog(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool firstShowDone_ = false;
};

}  // namespace penwick
