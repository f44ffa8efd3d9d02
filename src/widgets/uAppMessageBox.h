#pragma once
// Message boxes captioned with the application title. Tests (and scripts) can answer them through a
// hook instead of a person, so flows that ask questions can be driven headless.
#include "widgets/uModalResult.h"
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace penwick {

enum class TMsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class TMsgIcon { None, Information, Question, Warning, Error };
// The answers, numbered as the classic dialog results.
enum TMsgResult { mrOK = 1, mrYes = 6, mrNo = 7 };  // mrNone and mrCancel: uModalResult.h

// Shows the box modally over the active window; `caption` empty means the application title.
// `defaultButton` (mrYes, mrNo, mrOK, mrCancel) is the button Enter presses; mrNone leaves Qt's.
int AppMessageBox(const QString& text, TMsgButtons buttons, TMsgIcon icon, const QString& caption = {},
                  int defaultButton = mrNone);

// A question with buttons of its own ("&Overwrite", "Save &As...", "Cancel"): the index of the
// button chosen, `escapeButton` when the box is closed. `defaultButton` is the one Enter presses.
int AppChoiceBox(const QString& text, const QStringList& buttons, int defaultButton, int escapeButton, TMsgIcon icon,
                 const QString& caption = {});

// While set, every AppMessageBox goes to the hook instead of the screen.
using TMessageBoxHook = std::function<int(const QString& text, const QString& caption, TMsgButtons buttons)>;
void SetMessageBoxHook(TMessageBoxHook hook);
// The same for AppChoiceBox: the hook answers with a button index. While only the message box
// hook is set, it answers a choice box as Yes/No/Cancel: Yes the first button, No the second,
// anything else the escape button.
using TChoiceBoxHook = std::function<int(const QString& text, const QStringList& buttons, int defaultButton)>;
void SetChoiceBoxHook(TChoiceBoxHook hook);

}  // namespace penwick
