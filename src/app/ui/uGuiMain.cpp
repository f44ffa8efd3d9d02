#include "app/ui/uGuiMain.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>

#include "app/ui/uHeadlessPrint.h"
#include "app/ui/uSingleInstance.h"
#include "base/uSwitches.h"
#include "base/uVersion.h"
#include "mainwindow/ui/dlgMain.h"
#include "widgets/uFileNames.h"

static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace penwick {

namespace {

// SIGTERM and SIGINT close the main window the normal way (open files listed, settings saved)
// instead of killing the process mid-way. The handler only writes a byte; the event loop does the rest.
int gSignalFds[2] = {-1, -1};

void onSignal(int) {
    const char b = 1;
    [[maybe_unused]] auto n = ::write(gSignalFds[0], &b, 1);
}

void closeOnSignals(QWidget* window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalFds) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalFds[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char b;
        [[maybe_unused]] auto n = ::read(gSignalFds[1], &b, 1);
        window->close();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int RunGui(int argc, char* argv[]) {
    // /p prints without a window and ends; it never hands over to a running copy.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const TStartSwitches switches = WalkStartSwitches(args);
    if (switches.Print) {
        // The page printed is the active one: the file opened last.
        const std::vector<std::string> files = FileArguments(args);
        return RunHeadlessPrint(argc, argv, files.empty() ? QString() : FileNameFromBytes(files.back()), {});
    }
    QApplication app(argc, argv);
    const QString title = QString::fromStdString(Version().ProductTitle);
    QApplication::setApplicationName(title);
    QApplication::setApplicationVersion(QString::fromStdString(Version().FileVersion));
    initAppResources();
    QApplication::setWindowIcon(QIcon(":/app/penwick.svg"));

    // The arguments as the file system's bytes: QApplication::arguments() would turn a name that is
    // not UTF-8 into another name.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << FileNameFromBytes(argv[i]);

    // A second copy hands its directory and arguments to the running one and ends here; /pp
    // shows its preview in a window of its own instead, taking no part in the hand-over.
    TSingleInstance& instance = TSingleInstance::Instance();
    if (!switches.PrintPreview && !instance.CheckSingleInstance(arguments)) return instance.ExitCode();

    int rc = 0;
    {
        TMainDialog window(arguments);
        QObject::connect(&instance, &TSingleInstance::copyDataReceived, &window, &TMainDialog::HandleCopyData);
        closeOnSignals(&window);
        window.show();
        instance.StartDelivery();  // hand-overs that came during start-up open after its own files
        rc = app.exec();
    }
    instance.ReleaseSingleInstance();
    return rc;
}

}  // namespace penwick
