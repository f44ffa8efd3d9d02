#pragma once
#include <QString>

namespace penwick {

// Unicode text on the system clipboard.
void SetClipboardUnicode(const QString& text);
QString GetClipboardUnicode();
bool ClipboardHasText();

}  // namespace penwick
