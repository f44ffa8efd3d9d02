#include "documents/ui/frmHex.h"

#include <QMenu>

#include "config/uApplicationOptions.h"
#include "documents/ui/uHexEditor.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageHex.h"
#include "widgets/uFileNames.h"

namespace penwick {

std::function<QMenu*()> TFormHex::PopupMenuProvider;

TFormHex::TFormHex(QWidget* parent) : TFormCustom(parent), hex_(new THexEditor(this)) {
    setObjectName("TFormHex");
    setWindowTitle("Hex Editor");
    hex_->setObjectName("Hex");
    // The control's own settings are the defaults; the stored options replace them where present
    // (the option group read them over the same defaults; counts out of range stay default).
    ApplicationOptions().HexEditor().ApplyTo(*hex_);
    hex_->SetOffsetVisible(ApplicationOptions().Gutter().Show());
    setWidget(hex_);
    setFocusProxy(hex_);
    hex_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(hex_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = PopupMenuProvider ? PopupMenuProvider() : nullptr) menu->popup(hex_->viewport()->mapToGlobal(at));
    });
    connect(hex_, &THexEditor::stateChanged, this, [this] {
        // The caption changes only with the modified flag; caret moves leave it alone.
        if (TPageHex* page = HexPage(); page && page->IsModified() != page->Caption.startsWith('*')) page->UpdateCaption();
        emit statusChanged(this);
    });
}

TPageHex* TFormHex::HexPage() const { return dynamic_cast<TPageHex*>(Page()); }

void TFormHex::StoreState() {
    TPageEditor* page = EditorPage();
    if (page && FileExists(page->FileName) && TPageCollector::Instance().FileClosed)
        TPageCollector::Instance().FileClosed(page->FileName);
}

}  // namespace penwick
