#include "config/ui/uLanguageUi.h"

#include <QMetaObject>
#include <QThread>

#include "config/uLanguage.h"

namespace penwick {

TLanguage& TLanguage::Instance() {
    static TLanguage* instance = new TLanguage();  // lives to the end of the process, like the table
    return *instance;
}

TLanguage::TLanguage() {
    // The core tells us after any successful load, from whichever thread loaded; windows live on
    // the main thread, so a load elsewhere reaches them through the event loop.
    listenerId_ = AddLanguageListener([this] {
        if (QThread::currentThread() == thread())
            emit languageChanged();
        else
            QMetaObject::invokeMethod(this, &TLanguage::languageChanged, Qt::QueuedConnection);
    });
}

TLanguage::~TLanguage() { RemoveLanguageListener(listenerId_); }

QString TLanguage::Text(int n) { return QString::fromStdString(LangText(n)); }

QString TLanguage::Text(TTextId id) {
    return QString::fromStdString(LangTextOrBuiltIn(static_cast<int>(id)));
}

bool TLanguage::IsEmpty() { return LanguageTableEmpty(); }

QString TLanguage::ChangeLanguage(const QString& dataFolder, const QString& name) {
    return QString::fromStdString(penwick::ChangeLanguage(dataFolder.toStdString(), name.toStdString()));
}

}  // namespace penwick
