#pragma once
// The progress of a long run on a page (a file open, a replacement run): once the run has taken
// half a second, a bar in the main window's status bar shows how far it got. While it is shown,
// keyboard and mouse input to every window is held back (no command can run on a half-done page);
// Escape cancels the run when the run may be cancelled.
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

    // Runs shorter than this show nothing (tests lower it to see the bar without a slow run).
    static constexpr int kShowAfterMs = 500;
    static inline int ShowAfterMs = kShowAfterMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    QPointer<QWidget> view_;
    bool cancellable_;
    bool cancelled_ = false;
    bool started_ = false;
    QElapsedTimer clock_;
    qint64 lastPump_;
    QPointer<QProgressBar> bar_;
    std::vector<QPointer<QObject>> closes_;  // windows asked to close while the open ran
};

}  // namespace penwick
