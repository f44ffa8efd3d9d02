#pragma once
// The UI face of the message table: texts as QString, and a signal when the table is replaced.
//
// Every window that shows language texts connects `languageChanged` to its own ApplyTexts, so a
// language change re-labels the open windows at once, whoever loaded the new table.
#include <QObject>
#include <QString>

#include "config/uTextIds.h"

namespace penwick {

class TLanguage : public QObject {
    Q_OBJECT
public:
    // The process-wide instance, created on first use (on the main thread).
    static TLanguage& Instance();

    // Message n of the table in use; empty outside the table or before a table is loaded.
    static QString Text(int n);
    // A named entry: the table in use, else the built-in English entry (an empty or short table
    // never leaves a caption or a message blank).
    static QString Text(TTextId id);
    // True until a table has been loaded: windows then keep their captions as they are.
    static bool IsEmpty();

    // Loads the language `name` from the data folder's language files (as listed by the settings)
    // and returns the path now in use, or an empty text when it could not be loaded.
    QString ChangeLanguage(const QString& dataFolder, const QString& name);

signals:
    // The table was replaced; emitted on the thread that owns this object.
    void languageChanged();

private:
    TLanguage();
    ~TLanguage() override;
    int listenerId_ = 0;
};

}  // namespace penwick
