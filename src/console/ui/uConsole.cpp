/*
 * Runs one shell command per run and shows what it writes in a dock panel. TConsole starts the
 * user's shell in a session of its own, feeds it the command and a line end, closes its input, and
 * passes on the merged output until the shell ends, then ends the rest of its process group.
 * TConsolePanel keeps the current run in runner_ and feeds its bytes into the TConsoleScreen
 * model. A single-shot 40 ms timer then patches the QPlainTextEdit with only the lines the model
 * reports as changed. A run that is replaced or stopped is disconnected, signalled and deleted
 * once it finishes.
 */
#include "console/ui/uConsole.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <csignal>
#include <unistd.h>

#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/uEditorControlQsci.h"

namespace penwick {

namespace {

// The grace period between SIGTERM and SIGKILL, used both by killLater and by the destructor's
// waits.
constexpr int kKillAfterMs = 2000;
// How often the output area catches up with a run that writes a lot; the screen model takes every
// byte at once, the widget only sees the result.
constexpr int kRefreshMs = 40;

// Signal 0 only tests whether any process of the group exists; a negative pid names the group, and
// 0 is refused because kill(0, …) would address this program's own group.
bool groupAlive(pid_t group) { return group > 0 && ::kill(-group, 0) == 0; }

// SIGKILL for what is left of the group after the grace period; runs even when the run's object is
// gone by then.
void killLater(pid_t group) {
    if (group <= 0) return;
    // qApp is the timer's context, and the group id is captured by value, so the lambda needs
    // nothing of the TConsole.
    QTimer::singleShot(kKillAfterMs, qApp, [group] {
        if (groupAlive(group)) ::kill(-group, SIGKILL);
    });
}

}  // namespace

// ---- the run ------------------------------------------------------------------------------------

TConsole::TConsole(QObject* parent) : QObject(parent), process_(new QProcess(this)) {
    // Standard error is interleaved into standard output, so the one readyReadStandardOutput
    // connection sees everything.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // A session of its own: no controlling terminal to read from, and a process group we can end.
    process_->setChildProcessModifier([] { ::setsid(); });
    connect(process_, &QProcess::readyReadStandardOutput, this, &TConsole::readOutput);
    connect(process_, &QProcess::finished, this, [this] {
        // Drains what the shell wrote last, so it is emitted before Finished.
        readOutput();
        done_ = true;
        // Background jobs of the run end with it.
        endGroup();
        emit Finished();
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is reported here; a crash still ends through finished, and done_
        // keeps Finished from coming twice.
        if (error != QProcess::FailedToStart || done_) return;
        done_ = true;
        emit Failed(QString("The shell %1 could not be started: %2").arg(process_->program(), process_->errorString()));
        emit Finished();
    });
}

TConsole::~TConsole() {
    // Nothing emitted while waiting below reaches the lambdas, so no Failed or Finished comes from
    // an object being destroyed.
    disconnect(process_, nullptr, this, nullptr);
    if (group_ > 0 && (process_->state() != QProcess::NotRunning || groupAlive(group_))) {
        // The program is going (or the run's owner is): the same grace period, waited for here.
        ::kill(-group_, SIGTERM);
        // Each wait is bounded, so the destructor blocks for at most about 5 s: 2 s for the shell,
        // 2 s for the rest of the group polled every 20 ms, and 1 s after SIGKILL.
        process_->waitForFinished(kKillAfterMs);
        QDeadlineTimer deadline(kKillAfterMs);
        while (groupAlive(group_) && !deadline.hasExpired()) QThread::msleep(20);
        if (groupAlive(group_)) ::kill(-group_, SIGKILL);
        process_->waitForFinished(1000);
    }
}

QString TConsole::ShellProgram() {
    const QString shell = qEnvironmentVariable("SHELL");
    // An unset or empty $SHELL falls back to /bin/sh.
    return shell.isEmpty() ? QStringLiteral("/bin/sh") : shell;
}

void TConsole::Start(const QByteArray& command) {
    process_->setProgram(ShellProgram());
    // No arguments, so the shell reads its commands from standard input, which the lines below
    // fill.
    process_->setArguments({});
    process_->start(QIODevice::ReadWrite);
    // On failure group_ stays 0, so neither endGroup nor the destructor signals anything.
    if (!process_->waitForStarted(-1)) return;  // errorOccurred has said why
    // After setsid the shell's pid is also its process group id.
    group_ = static_cast<pid_t>(process_->processId());
    process_->write(command);
    process_->write("\n");
    // End of input after the command makes the shell exit once it has run it; a command reading
    // standard input gets end of file.
    process_->closeWriteChannel();
}

void TConsole::Stop() {
    // Output is still read and thrown away afterwards, so the pipe does not fill while the group
    // is ending.
    stopped_ = true;
    endGroup();
}

bool TConsole::Running() const { return !done_ && process_->state() != QProcess::NotRunning; }

void TConsole::readOutput() {
    const QByteArray bytes = process_->readAllStandardOutput();
    if (!bytes.isEmpty() && !stopped_) emit Output(bytes);
}

void TConsole::endGroup() {
    if (!groupAlive(group_)) return;
    ::kill(-group_, SIGTERM);
    // The SIGKILL follows even if this TConsole has been deleted by then.
    killLater(group_);
}

// ---- the panel ----------------------------------------------------------------------------------

TConsolePanel::TConsolePanel(QWidget* parent) : QDockWidget(parent) {
    setObjectName("winConsole");
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setWindowTitle(TLanguage::Text(TTextId::ConsoleOutput));

    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QToolBar(body);
    bar->setObjectName("tbConsole");
    bar->setFloatable(false);
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    command_ = new QComboBox(bar);
    command_->setObjectName("eConsoleCommand");
    command_->setEditable(true);
    // Entries come only from the history through ShowHistory, never from what Enter typed.
    command_->setInsertPolicy(QComboBox::NoInsert);
    command_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    command_->setProperty("HelpKeyword", "console_commands");
    // Filters both the combo box and its line edit, because with the edit focused the keys reach
    // the line edit.
    command_->installEventFilter(this);
    command_->lineEdit()->installEventFilter(this);
    connect(command_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // Enter does nothing while a run is going.
        if (running_) return;
        SetFocusAfterRun();
        StartRun(command_->currentText());
    });
    bar->addWidget(command_);
    layout->addWidget(bar);

    output_ = new QPlainTextEdit(body);
    output_->setObjectName("mConsole");
    output_->setReadOnly(true);
    output_->setUndoRedoEnabled(false);
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output_->setProperty("HelpKeyword", "console_commands");
    layout->addWidget(output_, 1);
    setWidget(body);
    body->setMinimumSize(320, 23);
    resize(width(), 142);

    // Without stored options: the system's fixed-pitch font, bold, silver on black.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font given in pixels has no point size (-1), so 10 points is used then.
    font_ = TFontRec{fixed.family().toStdString(), fixed.pointSize() > 0 ? fixed.pointSize() : 10, {.Bold = true},
                     clSilver, 1};
    background_ = clBlack;
    applyLook();

    refreshTimer_ = new QTimer(this);
    // Single-shot, so scheduleRefresh keeps at most one refresh pending.
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(kRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &TConsolePanel::refresh);
    hide();
}

TConsolePanel::~TConsolePanel() {
    command_->removeEventFilter(this);
    command_->lineEdit()->removeEventFilter(this);
    // The runs still going end here (TConsole's destructor), before the window goes.
    delete runner_.data();
}

void TConsolePanel::SetActions(QAction* run, QAction* stop) {
    run_ = run;
    stop_ = stop;
    auto* bar = findChild<QToolBar*>("tbConsole");
    // The first action is the command box's; inserting Stop and then Run before it gives the order
    // Stop, Run, command box.
    QAction* first = bar->actions().value(0);
    bar->insertAction(first, stop);
    bar->insertAction(first, run);
    // Brings the newly given actions into line with whether a run is going.
    setRunning(running_);
}

void TConsolePanel::StartRun(const QString& command) {
    history_.Add(command.toStdString());
    ShowHistory();
    // Puts the command in the box even when it did not come from the box's own text.
    command_->setEditText(command);
    startRun(command.toUtf8());
}

void TConsolePanel::FollowPage(bool hasPage, const QByteArray& folder) {
    if (running_) return;
    // An empty command gives the shell only a line end, so only the header is shown.
    if (!hasPage) startRun(QByteArray());
    else startRun(QByteArray::fromStdString(FollowFolderCommand(folder.toStdString())));
}

void TConsolePanel::startRun(const QByteArray& command) {
    // The old run is disconnected first, so its late output never reaches the cleared screen.
    releaseRunner();
    if (!command.trimmed().isEmpty() && isHidden() && ApplicationOptions().Console().AutoShow()) show();
    screen_.Clear();
    output_->clear();
    noteShown_ = false;
    // shownEnd_ 0 makes the next refresh rewrite the whole area.
    shownFirst_ = shownEnd_ = 0;
    // The header: where the run starts, and what it runs.
    screen_.WriteLine((QFile::encodeName(QDir::currentPath()) + "$ " + command).toStdString());
    auto* runner = new TConsole(this);
    runner_ = runner;
    connect(runner, &TConsole::Output, this, [this](const QByteArray& bytes) {
        screen_.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        // The model takes every byte now; the widget catches up at most every 40 ms.
        scheduleRefresh();
    });
    connect(runner, &TConsole::Failed, this, [this](const QString& message) {
        // No refresh here: Finished follows and onFinished refreshes.
        screen_.WriteLine(message.toStdString());
    });
    connect(runner, &TConsole::Finished, this, &TConsolePanel::onFinished);
    setRunning(true);
    // Shows the header before Start, which can block until the shell has started.
    refresh();
    runner->Start(command);
}

void TConsolePanel::releaseRunner() {
    if (!runner_) return;
    TConsole* old = runner_.data();
    runner_ = nullptr;
    // From here no Output or Finished of the old run reaches the panel.
    disconnect(old, nullptr, this, nullptr);
    if (old->Running()) {
        old->Stop();
        // A run still going deletes itself when its own Finished comes; an ended one goes at the
        // next event loop pass.
        connect(old, &TConsole::Finished, old, &QObject::deleteLater);
    } else {
        old->deleteLater();
    }
}

void TConsolePanel::Stop() {
    if (!running_) return;
    if (stop_) stop_->setEnabled(false);
    releaseRunner();
    // Output taken before the break is shown first, then the marker below it.
    refresh();
    screen_.WriteLine("----->BREAK");
    setRunning(false);
    refresh();
}

void TConsolePanel::onFinished() {
    // Flushes any output still pending before the panel shows the idle state.
    refresh();
    setRunning(false);
    if (focusAfterRun_) FocusCommandBox();
    emit runFinished();
}

void TConsolePanel::setRunning(bool on) {
    running_ = on;
    command_->setEnabled(!on);
    if (run_) run_->setEnabled(!on);
    if (stop_) stop_->setEnabled(on);
}

void TConsolePanel::FocusCommandBox() {
    if (!isHidden() && command_->isEnabled()) command_->setFocus(Qt::OtherFocusReason);
}

QString TConsolePanel::Text() const { return output_->toPlainText(); }

void TConsolePanel::ShowHistory() {
    const QString text = command_->currentText();
    // clear() empties the edit text too, hence the save and restore around the refill.
    command_->clear();
    for (const std::string& item : history_.Items()) command_->addItem(QString::fromStdString(item));
    command_->setEditText(text);
}

void TConsolePanel::scheduleRefresh() {
    // While a refresh is pending, more output does not push it back, so a run that writes a lot is
    // redrawn about 25 times a second.
    if (!refreshTimer_->isActive()) refreshTimer_->start();
}

void TConsolePanel::refresh() {
    refreshTimer_->stop();
    const std::uint64_t changed = screen_.TakeChangedFrom();
    const std::uint64_t first = screen_.FirstLine(), end = screen_.EndLine();
    QScrollBar* vbar = output_->verticalScrollBar();
    // Read before editing, so only a view already at the bottom follows new output.
    const bool atEnd = vbar->value() >= vbar->maximum();
    // With 250 lines dropped, first is 250 and the note reads "[250 earlier lines are not shown]".
    const QString note = first > 0 ? QString("[%1 earlier lines are not shown]").arg(first) : QString();

    // Joins lines [from, to) with LF and no trailing LF, so each screen line is one document
    // block.
    auto lines = [this](std::uint64_t from, std::uint64_t to) {
        std::string text;
        for (std::uint64_t n = from; n < to; ++n) {
            if (n > from) text += '\n';
            text += screen_.Line(n);
        }
        return QString::fromStdString(text);
    };

    QTextDocument* doc = output_->document();
    // shownEnd_ is 0 only before the first refresh after a clear, because EndLine() is always at
    // least 1.
    if (shownEnd_ == 0 || changed < first || changed < shownFirst_) {
        // Too much changed to patch (or nothing shown yet): the kept lines as a whole.
        QString all = lines(first, end);
        if (!note.isEmpty()) all.prepend(note + '\n');
        output_->setPlainText(all);
        noteShown_ = !note.isEmpty();
    } else {
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        // The changed tail: from the first changed line to the end, written again.
        const int offset = noteShown_ ? 1 : 0;
        // With the note shown, shownFirst_ 100 and changed 130, the tail starts at block 31.
        const int from = offset + static_cast<int>(changed - shownFirst_);
        QTextBlock block = doc->findBlockByNumber(from);
        if (block.isValid()) {
            cursor.setPosition(block.position());
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        } else {
            // A changed line past the last block is appended after a new line break.
            cursor.movePosition(QTextCursor::End);
            cursor.insertText("\n");
        }
        cursor.insertText(lines(changed, end));
        // The lines dropped off the top since the last look.
        if (first > shownFirst_) {
            const int gone = static_cast<int>(first - shownFirst_);
            cursor.setPosition(doc->findBlockByNumber(offset).position());
            // With shownFirst_ 100 and first 120, the 20 blocks after the note are removed.
            cursor.setPosition(doc->findBlockByNumber(offset + gone).position(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (!note.isEmpty()) {
            cursor.setPosition(0);
            // An existing note line is replaced in place; otherwise a new first line is inserted.
            if (noteShown_) cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(noteShown_ ? note : note + '\n');
            noteShown_ = true;
        }
        cursor.endEditBlock();
    }
    shownFirst_ = first;
    shownEnd_ = end;
    // Moving the text cursor and the scroll bar keeps the newest output in view.
    if (atEnd) {
        output_->moveCursor(QTextCursor::End);
        vbar->setValue(vbar->maximum());
    }
}

void TConsolePanel::SetFont(const TFontRec& font) {
    font_ = font;
    applyLook();
}

void TConsolePanel::SetColor(TColor color) {
    background_ = color;
    applyLook();
}

void TConsolePanel::applyLook() {
    output_->setFont(QFontOf(font_));
    QPalette p = output_->palette();
    p.setColor(QPalette::Base, QColorOf(background_));
    // The font record's colour is the text colour; the background is the base colour.
    p.setColor(QPalette::Text, QColorOf(font_.Color));
    output_->setPalette(p);
}

void TConsolePanel::closeEvent(QCloseEvent* event) {
    // A running command keeps its panel: its output would have nowhere to go.
    if (running_) {
        // Ignoring the event keeps the panel open.
        event->ignore();
        return;
    }
    QDockWidget::closeEvent(event);
    // The keyboard goes back before the panel hides: left inside it, the focus would move on to the
    // next widget in the chain, which may be another page's editor, and that page would become
    // the active one.
    if (event->isAccepted() && Closed) Closed();
}

bool TConsolePanel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == command_ || watched == command_->lineEdit()) &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl alone; Ctrl+Shift+Tab passes on.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            // Ctrl+Tab here leaves for the page; the window's own Ctrl+Tab does not take it.
            event->accept();
            // ShortcutOverride is accepted only so the window's shortcut does not fire; the focus
            // moves once, on the key press.
            if (event->type() == QEvent::KeyPress && FocusEditor) FocusEditor();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

}  // namespace penwick
