#pragma once
// The console: one shell process per run (TConsole) and the bottom panel that starts runs and shows
// what they write (TConsolePanel).
#include <QByteArray>
#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <sys/types.h>

#include "config/uConsoleBox.h"
#include "console/uConsoleCommands.h"
#include "console/uConsoleScreen.h"

class QAction;
class QComboBox;
class QPlainTextEdit;
class QProcess;
class QTimer;

namespace penwick {

// One run: the user's shell ($SHELL, else /bin/sh) reading the command and then the end of its
// input, started in a session of its own so it has no controlling terminal and its process group
// can be ended as a whole. Standard output and error arrive merged, in the order written. The run
// ends when the shell process ends, whatever the output says; what the shell left running in the
// background is then ended with it.
class TConsole : public QObject {
    Q_OBJECT
public:
    explicit TConsole(QObject* parent = nullptr);
    // A run still going is ended: SIGTERM to its group, SIGKILL to what is left after 2 s.
    ~TConsole() override;

    static QString ShellProgram();

    void Start(const QByteArray& command);
    // Ends the run's process group (SIGTERM now, SIGKILL after 2 s); nothing more is reported
    // through `Output`, `Finished` still comes when the shell is gone.
    void Stop();
    bool Running() const;
    // The run's process group (the shell's process id); 0 before the start.
    pid_t Group() const { return group_; }

signals:
    void Output(const QByteArray& bytes);
    // The shell could not be started; `Finished` follows.
    void Failed(const QString& message);
    void Finished();

private:
    void readOutput();
    void endGroup();

    QProcess* process_ = nullptr;
    pid_t group_ = 0;
    bool stopped_ = false;
    bool done_ = false;
};

// The console panel ("winConsole"): a toolbar with Stop, Run and the command box over the output
// area. Idle, the command box and Run are enabled; running, only Stop is.
class TConsolePanel : public QDockWidget, public IConsoleBox {
    Q_OBJECT
public:
    explicit TConsolePanel(QWidget* parent = nullptr);
    ~TConsolePanel() override;

    // The window's Run and Stop commands, shown on the panel's toolbar.
    void SetActions(QAction* run, QAction* stop);

    // Starts a run of the command typed by the user (Run, Enter): it goes to the history.
    void StartRun(const QString& command);
    // The run that shows the panel following a page: "cd FOLDER && pwd" for a page with a file,
    // "pwd" for an untitled one (`hasPage` and an empty folder), only the header with no page. It is
    // skipped while a command runs, so the user's command is never cut off by it.
    void FollowPage(bool hasPage, const QByteArray& folder);
    // Stop: ends the run and adds "----->BREAK"; nothing of that run is shown after it.
    void Stop();
    bool Running() const { return running_; }
    // The process group of the current run; 0 when there is none.
    pid_t RunGroup() const { return runner_ ? runner_->Group() : 0; }

    // Run and Enter set this; from then on the end of a run puts the keyboard in the command box.
    void SetFocusAfterRun() { focusAfterRun_ = true; }
    bool FocusAfterRun() const { return focusAfterRun_; }
    void FocusCommandBox();

    QComboBox* CommandBox() const { return command_; }
    QPlainTextEdit* OutputArea() const { return output_; }
    // The whole text of the output area.
    QString Text() const;
    TConsoleHistory& History() { return history_; }
    // Refills the command box's list from the history.
    void ShowHistory();

    // Ctrl+Tab in the command box: the window puts the keyboard in the active page.
    std::function<void()> FocusEditor;
    // After the panel closed: the window takes the keyboard back.
    std::function<void()> Closed;

    // The output area's look, as the console options give it.
    TFontRec Font() const override { return font_; }
    void SetFont(const TFontRec& font) override;
    TColor Color() const override { return background_; }
    void SetColor(TColor color) override;

signals:
    void runFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startRun(const QByteArray& command);
    void releaseRunner();
    void setRunning(bool on);
    void onFinished();
    void scheduleRefresh();
    // Brings the output area up to the screen model, touching only what changed.
    void refresh();
    void applyLook();

    QComboBox* command_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QPointer<QAction> run_, stop_;
    QPointer<TConsole> runner_;
    TConsoleScreen screen_;
    TConsoleHistory history_;
    bool running_ = false;
    bool focusAfterRun_ = false;
    // What the output area shows: whether its first line is the dropped-lines note, and the screen
    // line number of the first line after it.
    bool noteShown_ = false;
    std::uint64_t shownFirst_ = 0;
    std::uint64_t shownEnd_ = 0;
    TFontRec font_;
    TColor background_;
};

}  // namespace penwick
