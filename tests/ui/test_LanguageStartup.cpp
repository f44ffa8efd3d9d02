/*
 * Checks that showing the main window for the first time loads a language file chosen from the
 * installer value stored in the registry. It also checks that the path of that file is written
 * back to `Lang` in the registry and in the application options.
 */
#include <QtTest>

#include "QtTestMain.h"
#include "base/uPaths.h"
#include "config/uApplicationOptions.h"
#include "config/uLanguage.h"
#include "config/uRegistryEx.h"
#include "mainwindow/ui/dlgMain.h"

using namespace penwick;

class TestLanguageStartup : public QObject {
    Q_OBJECT
private slots:
    // The main window's first show picks the installer's language from the (freshly seeded) data
    // folder and records the file in `Lang`.
    void firstShowLoadsTheLanguage() {
        {
            // The registry key is written in its own scope, so the writer is destroyed before the
            // window that reads it is built.
            TRegistryEx reg;
            QVERIFY(reg.OpenKey(kMainKey, true));
            QVERIFY(reg.WriteText("InstLang", "1031"));
        }
        // Confirms that no language is loaded yet, so the text checked below can only come from
        // the window's first show.
        QVERIFY(LanguageTableEmpty());
        TMainDialog w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const std::string german = DefaultDataFolder() + "language/German.lng";
        QCOMPARE(LoadedLanguagePath(), german);
        QCOMPARE(QString::fromStdString(LangText(220)), QString::fromUtf8("Schließen"));
        TRegistryEx check;
        QVERIFY(check.OpenKeyReadOnly(kMainKey));
        QCOMPARE(check.ReadString("Lang"), german);
        QCOMPARE(ApplicationOptions().General().Lang(), german);
    }
};

PENWICK_QTEST_MAIN(TestLanguageStartup)
#include "test_LanguageStartup.moc"
