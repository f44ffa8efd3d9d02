#pragma once
// The print preview window: the pages of a text page as they will print, with page commands,
// zoom choices (toolbar drop-down, View menu and context menu alike), print, and the printer and
// page setups, after either of which the pages are laid out again.
//
// Keys: Home / End first and last page, Up / Down previous and next page (the view also scrolls
// 30 pixels that way), "+" and "-" zoom by 10 points (400% at most; below 35% "-" gives 25%),
// keypad "*" the whole page, Ctrl+P print, Esc close.
#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPrintPreviewWidget;

namespace penwick {

class TPageSource;
class TPrintEngine;

class TFPrint : public QDialog {
    Q_OBJECT
public:
    // Lays `page` out with the stored print options. The page must outlive the window.
    explicit TFPrint(TPageSource* page, QWidget* parent = nullptr);
    ~TFPrint() override;

    // Page Setup from the preview: the main window shows its dialog; true when it was confirmed.
    std::function<bool()> PageSetup;

    int CurrentPage() const;
    int PageCount() const;
    void SetCurrentPage(int page);
    // The zoom in percent of the page's real size.
    int ZoomPercent() const;
    QAction* Command(const QString& name) const;
    QPrintPreviewWidget* Preview() const { return preview_; }
    QLabel* StatusPanel() const { return status_; }
    QMenu* ContextMenu() const { return contextMenu_; }
    // Lays the pages out again from the stored options and the page's text.
    void Rebuild();
    void ApplyTexts();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void prepare();
    void updateStatus();
    void setZoomPercent(int percent);
    void step(int delta, int scroll);
    QAction* addCommand(const char* name, const QKeySequence& key, const std::function<void()>& run);

    TPageSource* page_;
    std::unique_ptr<TPrintEngine> engine_;
    QPrinter printer_{QPrinter::HighResolution};
    QPrintPreviewWidget* preview_;
    QLabel* status_;
    QMenu* contextMenu_;
    QMenu* fileMenu_;
    QMenu* viewMenu_;
    QMenu* zoomMenu_;
    QActionGroup* zoomGroup_;
    QString failure_;
    bool shownOnce_ = false;
};

}  // namespace penwick
