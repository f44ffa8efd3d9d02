#pragma once
// What the window tests share: files written and read back whole, questions answered in order,
// and commands run the way a person runs them.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtTest>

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

}  // namespace penwick::test
