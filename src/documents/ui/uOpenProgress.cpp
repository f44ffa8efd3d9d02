#include "documents/ui/uOpenProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

namespace penwick {

namespace {

// How often a long run lets the event loop run.
constexpr qint64 kPumpEveryMs = 50;

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The first step past the threshold pumps at once, however soon the threshold comes.
TOpenProgress::TOpenProgress(QWidget* view, bool cancellable)
    : view_(view), cancellable_(cancellable), lastPump_(-kPumpEveryMs) {
    clock_.start();
}

TOpenProgress::~TOpenProgress() {
    if (qApp) qApp->removeEventFilter(this);
    for (const QPointer<QObject>& w : closes_)
        if (w) QTimer::singleShot(0, w.data(), [w] { if (w) QMetaObject::invokeMethod(w.data(), "close"); });
    if (bar_) {
        if (auto* status = qobject_cast<QStatusBar*>(bar_->parentWidget())) status->removeWidget(bar_);
        delete bar_.data();
    }
}

void TOpenProgress::show() {
    qApp->installEventFilter(this);
    QMainWindow* main = view_ ? qobject_cast<QMainWindow*>(view_->window()) : nullptr;
    if (!main) return;
    auto* bar = new QProgressBar();
    bar->setObjectName("OpenProgress");
    bar->setRange(0, 1000);
    bar->setMaximumWidth(240);
    bar->setMaximumHeight(16);
    bar->setTextVisible(false);
    main->statusBar()->addPermanentWidget(bar);
    bar->show();
    bar_ = bar;
}

bool TOpenProgress::Step(std::uint64_t done, std::uint64_t total) {
    if (cancelled_) return false;
    const qint64 now = clock_.elapsed();
    if (now < ShowAfterMs || now - lastPump_ < kPumpEveryMs) return true;
    lastPump_ = now;
    if (!started_) {
        started_ = true;
        show();
    }
    if (bar_) bar_->setValue(total > 0 ? static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total) : 0);
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    return !cancelled_;
}

bool TOpenProgress::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) return QObject::eventFilter(watched, event);
    // A key bound to a command is first offered as a shortcut: accepting the offer keeps the
    // command from running and has the key come as a key press, which is held back like any other.
    // Escape cancels in either form, so a command on Escape cannot swallow it.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (key && cancellable_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) cancelled_ = true;
    if (event->type() == QEvent::ShortcutOverride) event->accept();
    // A close must be refused, not just withheld (an accepted close event closes the window), and
    // asked for again once the open is over: it may come from the system (a termination signal)
    // rather than from the user, and must not be lost.
    if (event->type() == QEvent::Close) {
        event->ignore();
        // The close reaches the platform window first, then the widget: either is asked again.
        const auto* w = qobject_cast<QWidget*>(watched);
        if (qobject_cast<QWindow*>(watched) || (w && w->isWindow())) closes_.push_back(watched);
    }
    return true;
}

}  // namespace penwick
