#pragma once
// The results a modal dialog or message box closes with, as callers compare them. One definition,
// so dialogs and message boxes can be used from one file.
namespace penwick {

// OK is 1 (QDialog::Accepted); Cancel and Close are 2.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

}  // namespace penwick
