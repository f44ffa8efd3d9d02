#include "widgets/uClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace penwick {

void SetClipboardUnicode(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString GetClipboardUnicode() { return QGuiApplication::clipboard()->text(); }

namespace {

// What the clipboard holds, asked once per change of its contents. On X11 asking means a round
// trip to the clipboard's owner, which the enabling of Paste after every key or selection change
// must not cost. The cache is dropped when the clipboard says it changed and when this program
// becomes active again (should a change have gone unreported while another program had the focus).
struct TClipboardKinds {
    bool Known = false;
    bool Text = false;
    bool HexBytes = false;
};

TClipboardKinds& clipboardKinds() {
    static TClipboardKinds kinds;
    static const bool watching = [] {
        auto forget = [] { kinds.Known = false; };
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, forget);
        QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, forget);
        return true;
    }();
    (void)watching;
    if (!kinds.Known) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        kinds.Text = data && data->hasText();
        kinds.HexBytes = data && data->hasFormat(kHexClipboardFormat);
        kinds.Known = true;
    }
    return kinds;
}

}  // namespace

bool ClipboardHasText() { return clipboardKinds().Text; }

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

bool ClipboardHasHexBytes() { return clipboardKinds().HexBytes; }

}  // namespace penwick
