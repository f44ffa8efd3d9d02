#pragma once
// The modal dialog a search-in-files run shows while its worker reads the files: the file being
// read and its folder, the running counts in the header, and Cancel (asking first).
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/ui/dlgClose.h"
#include "search/uThreadFindReplace.h"

class QLabel;
class QTimer;

namespace penwick {

class TDialogProgressSearch : public TDialogClose {
    Q_OBJECT
public:
    explicit TDialogProgressSearch(QWidget* parent = nullptr);
    // Never returns before the worker has ended: a worker waiting on this thread is answered
    // until then.
    ~TDialogProgressSearch() override;

    // Before the dialog is shown: the job, and the title bar, header title and description of the
    // dialog that wrote it.
    void SetJob(std::vector<std::string> lines);
    void CopyHeader(const QString& windowTitle, const QString& title, const QString& info);

    // Asked on this (the main) thread while the worker waits: whether a page holds the file with
    // unsaved changes; that a file was rewritten (its unmodified pages are read again).
    std::function<bool(const std::string& path)> IsOpenWithUnsavedChanges;
    std::function<void(const std::string& path)> FileRewritten;

    void ApplyTexts() override;

    // After the dialog has closed: whether the run ended by itself (not cancelled), its counts,
    // its find text, its fatal error (an invalid mask or expression; empty when none) and its
    // result lines in walk order.
    bool Completed() const { return completed_; }
    TFindCounts Counts() const;
    std::string FindText() const;
    std::string FatalError() const;
    std::vector<TFindResult> Results() const;

    QLabel* lFile;
    QLabel* lDir;

public slots:
    // Closing (Cancel, Escape, the window's close button) while the run goes on asks first, with
    // the worker held still; on Yes the worker stops between files and the dialog closes when it
    // has ended.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class TEvents;
    void onFile(const std::string& path, const TFindCounts& counts);
    void onDone(const TFindCounts& counts);
    void finishWhenEnded();

    std::vector<std::string> job_;
    std::unique_ptr<TEvents> events_;
    std::unique_ptr<TThreadFindReplace> thread_;
    QTimer* poll_ = nullptr;
    bool started_ = false;
    bool completed_ = false;
    bool stopping_ = false;
    bool ended_ = false;
};

}  // namespace penwick
