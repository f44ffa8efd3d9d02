#pragma once
// The progress of a long file open: once the open has taken half a second, a bar in the main
// window's status bar shows how far it got. While it is shown, keyboard and mouse input to every
// window is held back (no command can run on a half-read page); Escape cancels the open when the
// open may be cancelled.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <cstdint>
#include <vector>

class QProgressBar;
class QWidget;

namespace penwick {

class TOpenProgress : public QObject {
    Q_OBJECT
public:
    // `view`: a window inside the main window (its status bar shows the bar); may be null.
    TOpenProgress(QWidget* view, bool cancellable);
    ~TOpenProgress() override;

    // Reports progress; lets the windows repaint and see Escape now and then. Returns false once
    // the open is cancelled.
    bool Step(std::uint64_t done, std::uint64_t total);
    bool Cancelled() const { return cancelled_; }
    bool Shown() const { return bar_ != nullptr; }

    // Opens shorter than this show nothing.
    static constexpr int kShowAfterMs = 500;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    QPointer<QWidget> view_;
    bool cancellable_;
    bool cancelled_ = false;
    bool started_ = false;
    QElapsedTimer clock_;
    qint64 lastPump_ = 0;
    QPointer<QProgressBar> bar_;
    std::vector<QPointer<QObject>> closes_;  // windows asked to close while the open ran
};

}  // namespace penwick
