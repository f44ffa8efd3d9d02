/*
 * Shows message and choice boxes captioned with the application title, or hands them to hooks that
 * answer without a window. Each call first checks the hooks kept in two function-local statics. An
 * empty std::function there means no hook is set, so a real QMessageBox is built and run modally
 * over the active window. AppChoiceBox prefers its own hook and otherwise falls back to the
 * message-box hook, turning that hook's Yes/No/Cancel answer into a button index.
 */
#include "widgets/uAppMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "base/uVersion.h"

namespace penwick {

namespace {
// A function-local static, so it exists from its first use and stays empty until SetMessageBoxHook
// assigns one.
TMessageBoxHook& hook() {
    static TMessageBoxHook h;
    return h;
}

TChoiceBoxHook& choiceHook() {
    static TChoiceBoxHook h;
    return h;
}

QMessageBox::Icon qtIcon(TMsgIcon icon) {
    switch (icon) {
        case TMsgIcon::Information: return QMessageBox::Information;
        case TMsgIcon::Question: return QMessageBox::Question;
        case TMsgIcon::Warning: return QMessageBox::Warning;
        case TMsgIcon::Error: return QMessageBox::Critical;
        default: return QMessageBox::NoIcon;
    }
}

}  // namespace

void SetMessageBoxHook(TMessageBoxHook h) { hook() = std::move(h); }
void SetChoiceBoxHook(TChoiceBoxHook h) { choiceHook() = std::move(h); }

int AppChoiceBox(const QString& text, const QStringList& buttons, int defaultButton, int escapeButton, TMsgIcon icon,
                 const QString& caption) {
    if (choiceHook()) return choiceHook()(text, buttons, defaultButton);
    if (hook()) {
        // Answered as a Yes/No/Cancel box: Yes (or OK) is the first button, No the second, anything
        // else closes the box.
        const int r = hook()(text, caption.isEmpty() ? QString::fromStdString(Version().ProductTitle) : caption,
                             TMsgButtons::YesNoCancel);
        // Example: with buttons {"&Overwrite", "Save &As...", "Cancel"} and escapeButton 2, Yes
        // gives 0, No gives 1 and Cancel gives 2. With one button, No gives escapeButton; with
        // none, even Yes does.
        if ((r == mrYes || r == mrOK) && !buttons.isEmpty()) return 0;
        if (r == mrNo && buttons.size() > 1) return 1;
        return escapeButton;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? QString::fromStdString(Version().ProductTitle) : caption);
    box.setText(text);
    box.setIcon(qtIcon(icon));
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons[i], i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(static_cast<QPushButton*>(added[defaultButton]));
    if (escapeButton >= 0 && escapeButton < added.size()) box.setEscapeButton(added[escapeButton]);
    box.exec();
    // A button not in `added`, or no click at all, gives -1 here and is reported as escapeButton.
    const int chosen = static_cast<int>(added.indexOf(box.clickedButton()));
    return chosen < 0 ? escapeButton : chosen;
}

int AppMessageBox(const QString& text, TMsgButtons buttons, TMsgIcon icon, const QString& caption, int defaultButton) {
    const QString title = caption.isEmpty() ? QString::fromStdString(Version().ProductTitle) : caption;
    // The hook gets the resolved title, not the raw caption, and its answer is returned unchecked.
    if (hook()) return hook()(text, title, buttons);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(qtIcon(icon));
    switch (buttons) {
        case TMsgButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
        case TMsgButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case TMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // A defaultButton matching none of these, mrNone included, leaves Qt's default.
    switch (defaultButton) {
        case mrOK: box.setDefaultButton(QMessageBox::Ok); break;
        case mrYes: box.setDefaultButton(QMessageBox::Yes); break;
        case mrNo: box.setDefaultButton(QMessageBox::No); break;
        case mrCancel: box.setDefaultButton(QMessageBox::Cancel); break;
        default: break;
    }
    // Cancel and any other way of closing become mrCancel.
    switch (box.exec()) {
        case QMessageBox::Ok: return mrOK;
        case QMessageBox::Yes: return mrYes;
        case QMessageBox::No: return mrNo;
        default: return mrCancel;
    }
}

}  // namespace penwick
