#include "documents/ui/uCRC32Thread.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include "base/uFileStamp.h"
#include "documents/ui/frmCustom.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageEditor.h"
#include "widgets/uAppMessageBox.h"
#include "widgets/uFileNames.h"

namespace penwick {

using Clock = std::chrono::steady_clock;

// What a look was taken of, on the main thread: the page, its file and its stamp as they were.
struct TCRC32Thread::Watch {
    QPointer<TFormCustom> View;
    TPageEditor* Page = nullptr;
    QString FileName;
    std::string Path;
    TFileStamp Stamp;

    // The page is still there, still active, and still knows its file as it did: what the look
    // found still applies to it.
    bool StillHolds() const {
        if (!View || View->EditorPage() != Page || TPageCollector::Instance().ActiveView() != View) return false;
        return Page->FileName == FileName && Page->Stamp == Stamp;
    }
};

TCRC32Thread::TCRC32Thread(QObject* parent, std::chrono::milliseconds interval, std::chrono::milliseconds settle)
    : QObject(parent), interval_(interval), settle_(settle) {}

TCRC32Thread::~TCRC32Thread() { Stop(); }

void TCRC32Thread::Start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        due_ = Clock::now() + interval_;
    }
    thread_ = std::thread([this] { run(); });
}

void TCRC32Thread::Pause() { ++pauses_; }

void TCRC32Thread::Resume() {
    if (pauses_ > 0) --pauses_;
}

void TCRC32Thread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void TCRC32Thread::CheckSoon() {
    {
        std::lock_guard lock(mutex_);
        due_ = std::min(due_, Clock::now() + std::chrono::milliseconds(200));
    }
    wake_.notify_all();
}

bool TCRC32Thread::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, duration, [this] { return stopping_; });
    return !stopping_;
}

bool TCRC32Thread::onMainThread(std::function<void()> work) {
    // The state is shared with the queued call, which may run after this thread has given up on
    // it (stopped) or never (the object is gone): nothing of this stack frame is handed over.
    struct Call {
        std::function<void()> Work;
        bool Done = false;
    };
    auto call = std::make_shared<Call>();
    call->Work = std::move(work);
    QMetaObject::invokeMethod(
        this,
        [this, call, self = QPointer<TCRC32Thread>(this)] {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            call->Work();
            if (!self) return;  // destroyed while a question was open
            {
                std::lock_guard lock(mutex_);
                call->Done = true;
            }
            wake_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return stopping_ || call->Done; });
    return call->Done;
}

void TCRC32Thread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        while (!stopping_ && Clock::now() < due_) wake_.wait_until(lock, due_);
        if (stopping_) return;
        lock.unlock();
        try {
            look();
        } catch (...) {
            // A look that fails is simply missed; the next one comes.
        }
        ++looks_;
        lock.lock();
        due_ = Clock::now() + interval_;
    }
}

void TCRC32Thread::look() {
    auto watch = std::make_shared<Watch>();
    if (!onMainThread([this, watch] {
            if (Paused()) return;
            TPageEditor* page = TPageCollector::Instance().ActiveEditorPage();
            if (!page || page->IsUntitled() || !page->View()) return;
            watch->View = page->View();
            watch->Page = page;
            watch->FileName = page->FileName;
            watch->Path = FileNameBytes(page->FileName);
            watch->Stamp = page->Stamp;
        }))
        return;
    if (!watch->Page) return;

    std::uint64_t read = 0;
    const TDiskState first = ExamineDisk(watch->Stamp, watch->Path, true, &read);
    bytesRead_ += read;
    // A file that is gone is not asked about (a save writes it again), nor one that cannot be read.
    if (first.Change == TDiskChange::Missing || first.Now.Crc.empty()) return;
    if (first.Change == TDiskChange::Same) {
        // Only touched, or its mode changed: the page's stamp takes the new metadata, so the next
        // look costs no read again.
        if (SameMetadata(first.Now, watch->Stamp)) return;
        const TFileStamp now = first.Now;
        onMainThread([watch, now] {
            if (watch->StillHolds()) watch->Page->RecordDiskState(now);
        });
        return;
    }

    // Changed: asked only when a second look a moment later finds the same file (no read when
    // nothing moved since the first).
    if (!sleepFor(settle_)) return;
    read = 0;
    const TDiskState second = ExamineDisk(first.Now, watch->Path, true, &read);
    bytesRead_ += read;
    if (second.Change != TDiskChange::Same) return;  // still being written: the next look sees it
    const TFileStamp now = second.Now;

    onMainThread([this, watch, now] {
        if (Paused() || !watch->StillHolds()) return;
        TPageEditor* page = watch->Page;
        QString question = "File " + DisplayFileName(QFileInfo(watch->FileName).fileName()) + " was changed.  Reload now?";
        const bool edited = page->IsModified();
        if (edited) question += "\n\nThis page has unsaved changes: reloading it discards them.";
        // With unsaved changes Enter keeps them.
        const int answer = AppChoiceBox(question, {"&Yes", "&No"}, edited ? 1 : 0, 1, TMsgIcon::Question);
        // The question ran an event loop: the page may have been saved, closed or left meanwhile.
        if (!watch->StillHolds()) return;
        if (answer == 0) {
            page->Reload();
            TPageCollector::Instance().RefreshTab(page);
        } else {
            // The same change is not reported again; the next one is.
            page->RecordDiskState(now);
        }
    });
}

}  // namespace penwick
