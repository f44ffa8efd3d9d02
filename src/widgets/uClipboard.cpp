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

void SetClipboardHexBytes(const std::string& bytes, const QString& text) {
    auto* data = new QMimeData;
    data->setData(kHexClipboardFormat, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<std::string> ClipboardHexBytes() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kHexClipboardFormat)) return std::nullopt;
    const QByteArray bytes = data->data(kHexClipboardFormat);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool ClipboardHasHexBytes() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(kHexClipboardFormat);
}

}  // namespace penwick
