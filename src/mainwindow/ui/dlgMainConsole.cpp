// The main window's console: the bottom panel, its commands, and the panel following the pages.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>

#include "config/uApplicationOptions.h"
#include "console/ui/uConsole.h"
#include "documents/ui/uMDI.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "mainwindow/ui/dlgMain.h"

namespace penwick {

void TMainDialog::bindConsoleCommands() {
    console_ = new TConsolePanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, console_);
    console_->hide();
    // The options take the panel's own look as their defaults, then what is stored.
    TConsoleOptions& options = ApplicationOptions().Console();
    options.ReadFrom(*console_);
    options.Load();
    options.ApplyTo(*console_);
    console_->History().LoadFromRegistry();
    console_->ShowHistory();

    auto focusPage = [this] {
        if (TPageSource* text = TPageCollector::Instance().ActiveTextPage()) text->Editor()->setFocus();
        else if (QWidget* control = TMDI::Instance().ActiveControl()) control->setFocus();
    };
    console_->FocusEditor = focusPage;
    console_->Closed = [this, focusPage] {
        activateWindow();
        focusPage();
    };

    // Toggles the panel: a visible panel is asked to close, a hidden one is shown and then told
    // which page to follow. The show has to come first, because followPageInConsole does nothing
    // while the panel is hidden. The last lambda reports the visible state.
    bind("actViewConsole", [this] {
        if (!console_->isHidden()) {
            // Refused while a command runs.
            console_->close();
            return;
        }
        console_->show();
        followPageInConsole(TPageCollector::Instance().ActiveEditorPage());
    }, {}, [this] { return !console_->isHidden(); });
    // Run sends whatever the command box holds and is enabled only while nothing runs. Stop is
    // enabled only while something runs, so at any moment exactly one of the two is enabled.
    bind("actFormatRunConsole", [this] {
        console_->SetFocusAfterRun();
        console_->StartRun(console_->CommandBox()->currentText());
    }, [this] { return !console_->Running(); });
    bind("actFormatStopConsole", [this] { console_->Stop(); }, [this] { return console_->Running(); });
    // Reads both actions back from actions_, so it has to follow the two bind calls above.
    console_->SetActions(actions_["actFormatRunConsole"], actions_["actFormatStopConsole"]);

    // Ctrl+` moves focus to the command box from anywhere in the main window.
    auto* toBox = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft), this);
    toBox->setObjectName("scConsoleCommand");
    connect(toBox, &QShortcut::activated, this, [this] { console_->FocusCommandBox(); });
}

// Does nothing while the panel is missing or hidden. With no page, following is switched off. An
// untitled page is followed with an empty folder. Otherwise the folder is the file's absolute
// directory in local file-name bytes, for example "/home/u/a.txt" gives "/home/u".
void TMainDialog::followPageInConsole(TPageEditor* page) {
    if (!console_ || console_->isHidden()) return;
    if (!page) {
        console_->FollowPage(false, {});
        return;
    }
    const QByteArray folder = page->IsUntitled() ? QByteArray()
                                                 : QFile::encodeName(QFileInfo(page->FileName).absolutePath());
    console_->FollowPage(true, folder);
}

}  // namespace penwick
