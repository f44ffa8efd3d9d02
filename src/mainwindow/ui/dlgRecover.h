#pragma once
// The question at start-up after this program ended without closing: which pages it can bring
// back. Restore (the default button) restores them all; Discard deletes the snapshots; closing the
// dialog otherwise (Escape, the window's close button) decides nothing, and they are offered again
// at the next start.
#include "mainwindow/ui/dlgOkCancel.h"

class QTreeWidget;

namespace penwick {

struct TRecoveryOffer;

class TDialogRecover : public TDialogOkCancel {
    Q_OBJECT
public:
    // The result of Discard; Restore gives mrOk, anything else mrCancel.
    static constexpr int kDiscard = 3;

    explicit TDialogRecover(const TRecoveryOffer& offer, QWidget* parent = nullptr);
    QTreeWidget* List() const { return lvPages; }
    QPushButton* RestoreButton() const { return btnOK; }
    QPushButton* DiscardButton() const { return btnCancel; }

protected:
    // Escape must not delete anything: it closes the dialog undecided.
    QPushButton* EscapeButton() const override { return nullptr; }

private:
    QTreeWidget* lvPages;
};

}  // namespace penwick
