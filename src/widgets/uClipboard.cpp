#include "widgets/uClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace penwick {

void SetClipboardUnicode(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString GetClipboardUnicode() { return QGuiApplication::clipboard()->text(); }

bool ClipboardHasText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

}  // namespace penwick
