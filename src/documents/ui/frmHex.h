#pragma once
// The view of a byte page: one byte editor in a child window.
#include <functional>

#include "documents/ui/frmCustom.h"

class QMenu;

namespace penwick {

class TPageHex;
class THexEditor;

class TFormHex : public TFormCustom {
    Q_OBJECT
public:
    explicit TFormHex(QWidget* parent = nullptr);
    THexEditor* Hex() const { return hex_; }
    TPageHex* HexPage() const;
    void StoreState() override;

    // The main window's hex view popup (cut, copy, paste, the hex charset submenu, find, replace,
    // full screen), shown on a right click.
    static std::function<QMenu*()> PopupMenuProvider;

signals:
    // Caret, selection, data, modified flag or translation changed: the status bar follows.
    void statusChanged(TFormHex* view);

private:
    THexEditor* hex_;
};

}  // namespace penwick
