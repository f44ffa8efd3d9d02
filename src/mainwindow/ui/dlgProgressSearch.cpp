/*
 * Shows a modal progress dialog while a find/replace worker thread runs the job. The first show
 * starts the worker, and its reports go through TEvents, which runs each handler on the dialog's
 * thread while the worker waits. A timer notices a worker that ended without reporting completion
 * and closes the dialog then. Closing during the run pauses the worker to ask and, on Yes,
 * requests a stop. The destructor and Results() wait for the worker before it goes away or is
 * read.
 */
#include "mainwindow/ui/dlgProgressSearch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "config/ui/uLanguageUi.h"
#include "search/uSearchJob.h"
#include "widgets/uAppMessageBox.h"
#include "widgets/uFileNames.h"

namespace penwick {

namespace {
constexpr int kSearchLabel = 238;  // "&Search for:"
// Interval of the end-of-run poll, and the event slice of the destructor's wait loop.
constexpr int kPollMs = 25;
}  // namespace

// The worker's events, handed over to the dialog's thread; the worker waits for each to be handled
// there, so nothing the handlers touch is shared while it runs.
class TDialogProgressSearch::TEvents : public TFindReplaceEvents {
public:
    explicit TEvents(TDialogProgressSearch* dialog) : dialog_(dialog) {}

    void OnFile(const std::string& path, const TFindCounts& counts) override {
        onMain([&] { dialog_->onFile(path, counts); });
    }
    bool IsOpenWithUnsavedChanges(const std::string& path) override {
        bool unsaved = false;
        onMain([&] { unsaved = dialog_->IsOpenWithUnsavedChanges && dialog_->IsOpenWithUnsavedChanges(path); });
        return unsaved;
    }
    void OnFileRewritten(const std::string& path) override {
        onMain([&] {
            if (dialog_->FileRewritten) dialog_->FileRewritten(path);
        });
    }
    void OnDone(const TFindCounts& counts) override {
        onMain([&] { dialog_->onDone(counts); });
    }

private:
    template <class F>
    void onMain(F&& f) {
        // On the dialog's own thread the handler runs directly, since a blocking queued call there
        // would deadlock. From the worker, the blocking call returns only after the handler has
        // run, which keeps the by-reference captures of path, counts and unsaved valid.
        if (QThread::currentThread() == dialog_->thread()) f();
        else QMetaObject::invokeMethod(dialog_, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }
    TDialogProgressSearch* dialog_;
};

TDialogProgressSearch::TDialogProgressSearch(QWidget* parent) : TDialogClose(parent) {
    setObjectName("DialogProgressSearch");
    auto* layout = new QVBoxLayout(pMain);
    layout->setContentsMargins(16, 12, 16, 12);
    lFile = new QLabel("Please wait...", pMain);
    lFile->setObjectName("lFile");
    lFile->setTextFormat(Qt::PlainText);
    lDir = new QLabel("analyzing...", pMain);
    lDir->setObjectName("lDir");
    lDir->setTextFormat(Qt::PlainText);
    // A long path must not widen the fixed-size dialog.
    for (QLabel* l : {lFile, lDir}) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(lFile);
    layout->addWidget(lDir);
    layout->addStretch(1);
    SetClientSize(423, 170);
    TDialogProgressSearch::ApplyTexts();
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, [this] { finishWhenEnded(); });
}

TDialogProgressSearch::~TDialogProgressSearch() {
    if (thread_ && !thread_->Finished()) {
        thread_->RequestStop();
        // Resume lets a paused worker go on and see the stop request.
        thread_->Resume();
        // The worker may be waiting for this thread to answer an event: keep answering.
        while (!thread_->Finished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
            QThread::msleep(1);
        }
    }
    thread_.reset();
}

void TDialogProgressSearch::ApplyTexts() {
    TDialogClose::ApplyTexts();
    // The single footer button stops the run, so it reads Cancel.
    btnClose->setText("&Cancel");
}

void TDialogProgressSearch::SetJob(std::vector<std::string> lines) { job_ = std::move(lines); }

void TDialogProgressSearch::CopyHeader(const QString& windowTitle, const QString& title, const QString& info) {
    setWindowTitle(windowTitle);
    lCaption->setText(title);
    lInfo->setText(info);
}

void TDialogProgressSearch::showEvent(QShowEvent* event) {
    TDialogClose::showEvent(event);
    // Showing the dialog again does not start a second run.
    if (started_) return;
    started_ = true;
    events_ = std::make_unique<TEvents>(this);
    // The worker keeps a reference to events_, so the destructor resets thread_ before events_ is
    // destroyed.
    thread_ = std::make_unique<TThreadFindReplace>(job_, *events_);
    thread_->Start();
    poll_->start();
}

void TDialogProgressSearch::onFile(const std::string& path, const TFindCounts& counts) {
    const QString name = FileNameFromBytes(path);
    lFile->setText(DisplayFileName(QFileInfo(name).fileName()));
    lDir->setText(DisplayFileName(QFileInfo(name).path()));
    lCaption->setText(
        QString::fromStdString(SearchRunTitle(TLanguage::Text(kSearchLabel).toStdString(), thread_->FindText())));
    lInfo->setText(QString::fromStdString(FoundMatchesText(counts)));
}

void TDialogProgressSearch::onDone(const TFindCounts& counts) {
    lInfo->setText(QString::fromStdString(FoundMatchesText(counts)));
    completed_ = true;
    ended_ = true;
    poll_->stop();
    // Calls QDialog::done directly, skipping this class's done(), which would ask whether to
    // cancel.
    QDialog::done(mrCancel);
}

void TDialogProgressSearch::finishWhenEnded() {
    if (!thread_ || !thread_->Finished()) return;
    poll_->stop();
    // Wait joins the finished thread. If onDone already closed the dialog, nothing is left to do;
    // otherwise a stopped run, or one that ended without reporting done, closes it with completed_
    // still false.
    thread_->Wait();
    if (ended_) return;
    ended_ = true;
    QDialog::done(mrCancel);
}

void TDialogProgressSearch::reject() { done(mrCancel); }

void TDialogProgressSearch::done(int result) {
    // With the run over or never started, closing needs no question.
    if (ended_ || !thread_) {
        QDialog::done(result);
        return;
    }
    if (stopping_) return;  // already told to stop; closes when the worker has ended
    thread_->Pause();
    const int answer = AppMessageBox("Do you really want to cancel?", TMsgButtons::YesNo, TMsgIcon::Question);
    // ended_ is checked again because the run may have ended while the question was open. Either
    // way the dialog stays open here; after a stop request, finishWhenEnded closes it once the
    // worker has ended.
    if (answer == mrYes && !ended_) {
        stopping_ = true;
        thread_->RequestStop();
    }
    thread_->Resume();
}

// Before the worker exists, these return empty values.
TFindCounts TDialogProgressSearch::Counts() const { return thread_ ? thread_->Counts() : TFindCounts{}; }
std::string TDialogProgressSearch::FindText() const { return thread_ ? thread_->FindText() : std::string(); }
std::string TDialogProgressSearch::FatalError() const { return thread_ ? thread_->FatalError() : std::string(); }

std::vector<TFindResult> TDialogProgressSearch::Results() const {
    if (!thread_) return {};
    // Because it waits for the worker, calling Results while a run is still going blocks until the
    // run ends.
    thread_->Wait();
    return thread_->Results();
}

}  // namespace penwick
