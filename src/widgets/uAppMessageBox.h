#pragma once
// Message boxes captioned with the application title. Tests (and scripts) can answer them through a
// hook instead of a person, so flows that ask questions can be driven headless.
#include "widgets/uModalResult.h"
#include <QString>
#include <functional>

class QWidget;

namespace penwick {

enum class TMsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class TMsgIcon { None, Information, Question, Warning, Error };
// The answers, numbered as the classic dialog results.
enum TMsgResult { mrOK = 1, mrYes = 6, mrNo = 7 };  // mrNone and mrCancel: uModalResult.h

// Shows the box modally over the active window; `caption` empty means the application title.
int AppMessageBox(const QString& text, TMsgButtons buttons, TMsgIcon icon, const QString& caption = {});

// While set, every AppMessageBox goes to the hook instead of the screen.
using TMessageBoxHook = std::function<int(const QString& text, const QString& caption, TMsgButtons buttons)>;
void SetMessageBoxHook(TMessageBoxHook hook);

}  // namespace penwick
