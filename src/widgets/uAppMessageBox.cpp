#include "widgets/uAppMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "base/uVersion.h"

namespace penwick {

namespace {
TMessageBoxHook& hook() {
    static TMessageBoxHook h;
    return h;
}
}  // namespace

void SetMessageBoxHook(TMessageBoxHook h) { hook() = std::move(h); }

int AppMessageBox(const QString& text, TMsgButtons buttons, TMsgIcon icon, const QString& caption) {
    const QString title = caption.isEmpty() ? QString::fromStdString(Version().ProductTitle) : caption;
    if (hook()) return hook()(text, title, buttons);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
        case TMsgIcon::None: break;
        case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
        case TMsgButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
        case TMsgButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok: return mrOK;
        case QMessageBox::Yes: return mrYes;
        case QMessageBox::No: return mrNo;
        default: return mrCancel;
    }
}

}  // namespace penwick
