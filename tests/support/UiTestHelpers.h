#pragma once
// What the window tests share: files written and read back whole, text pages opened from a
// private folder, questions answered in order, commands run the way a person runs them, and the
// search choices cleared between tests.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "config/uApplicationOptions.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "widgets/uAppMessageBox.h"
#include "mainwindow/ui/dlgMain.h"

namespace penwick::test {

// Writes the bytes (making the folder) and returns the file's canonical path.
inline QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    return QFileInfo(path).canonicalFilePath();
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Answers the message boxes of a test in order (Cancel when out of answers), remembering what was
// asked.
struct Answers {
    QList<int> replies;
    QStringList asked;
    Answers() {
        SetMessageBoxHook([this](const QString& text, const QString&, TMsgButtons) {
            asked << text;
            return replies.isEmpty() ? int(mrCancel) : replies.takeFirst();
        });
    }
    ~Answers() { SetMessageBoxHook(nullptr); }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;
};

// Runs a command as a person would: the update handlers have run since the last change, and a
// disabled command fails the test instead of silently doing nothing.
inline void run(TMainDialog& w, const char* action) {
    w.UpdateActions();
    QVERIFY2(w.Action(action), action);
    QVERIFY2(w.Action(action)->isEnabled(), action);
    w.Action(action)->trigger();
}

// A test class's own folder, and text pages opened from files written into it the way the Open
// command opens them. A test class takes it as its second base, after QObject.
class PageFiles {
protected:
    QTemporaryDir dir_;
    TPageCollector& c = TPageCollector::Instance();

    QString path(const QString& name) const { return dir_.filePath(name); }
    TPageSource* open(TMainDialog& w, const QString& name, const QByteArray& bytes) {
        return static_cast<TPageSource*>(w.OpenFileCommand(writeFile(path(name), bytes)));
    }
};

// Empties the texts and histories of find and replace and turns off the matching choices they
// share with search in files; the caller sets the choices its own dialogs add and saves the group.
inline TSearchOptions& clearSearchTexts() {
    TSearchOptions& o = ApplicationOptions().Search();
    o.SetText("");
    o.SetTextHistory("");
    o.SetReplaceText("");
    o.SetReplaceTextHistory("");
    o.SetRegular(false);
    o.SetCaseSensitive(false);
    o.SetWholeWords(false);
    return o;
}

}  // namespace penwick::test
