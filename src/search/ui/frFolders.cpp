/*
 * Builds a list frame a person can reorder. One set of QActions drives the toolbar buttons, the
 * keys and the right-button popup, so enabling or disabling an action in UpdateButtons changes all
 * three at once. Every command and every selection change ends in UpdateButtons, and each edit
 * ends in Changed. TFrameFolders only supplies what Add does: it asks for a folder through a hook
 * or a Qt dialog and appends the answer.
 */
#include "search/ui/frFolders.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace penwick {

TFrameOrderedList::TFrameOrderedList(QWidget* parent) : QWidget(parent) {
    setObjectName("TFrameOrderedList");
    tbItems = new QToolBar(this);
    tbItems->setObjectName("tbItems");
    tbItems->setIconSize(QSize(16, 16));
    tbItems->setToolButtonStyle(Qt::ToolButtonIconOnly);
    lstItems = new QListWidget(this);
    lstItems->setObjectName("lstItems");
    lstItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstItems->setContextMenuPolicy(Qt::NoContextMenu);  // the right button is handled below
    // The filter sits on the viewport, not the list, because mouse presses over the items arrive
    // at the viewport.
    lstItems->viewport()->installEventFilter(this);

    auto command = [this](const char* name, const char* text, QKeySequence keys, QStyle::StandardPixmap icon,
                          auto slot) {
        auto* a = new QAction(style()->standardIcon(icon), text, this);
        a->setObjectName(name);
        a->setShortcut(keys);
        // The keys act while the keyboard is anywhere in the frame, not in the whole dialog.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        // The action is also added to the frame itself, so its shortcut works with the focus
        // anywhere in the frame and not only in the toolbar.
        addAction(a);
        tbItems->addAction(a);
        return a;
    };
    tbiMoveUp = command("tbiMoveUp", "&Up", QKeySequence(Qt::CTRL | Qt::Key_Up), QStyle::SP_ArrowUp, [this] { MoveUp(); });
    tbiMoveDown = command("tbiMoveDown", "&Down", QKeySequence(Qt::CTRL | Qt::Key_Down), QStyle::SP_ArrowDown,
                          [this] { MoveDown(); });
    tbItems->addSeparator();
    tbiAdd = command("tbiAdd", "&Add", QKeySequence(Qt::Key_Insert), QStyle::SP_FileDialogNewFolder, [this] { addItem(); });
    tbiRemove = command("tbiRemove", "&Remove", QKeySequence(Qt::Key_Delete), QStyle::SP_DialogDiscardButton,
                        [this] { RemoveSelected(); });

    popItems = new QMenu(this);
    popItems->setObjectName("popItems");
    // The popup holds the same actions, so its entries follow the toolbar's enabled state and show
    // the same keys.
    popItems->addActions({tbiMoveUp, tbiMoveDown});
    popItems->addSeparator();
    popItems->addActions({tbiAdd, tbiRemove});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tbItems);
    layout->addWidget(lstItems, 1);

    connect(lstItems, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // This sets the starting state: in an enabled, empty list only Add is enabled.
    UpdateButtons();
}

QStringList TFrameOrderedList::Items() const {
    QStringList out;
    for (int i = 0; i < lstItems->count(); ++i) out << lstItems->item(i)->text();
    return out;
}

void TFrameOrderedList::SetItems(const QStringList& items) {
    lstItems->clear();
    lstItems->addItems(items);
    // Loading items this way emits no Changed, unlike the edit commands.
    UpdateButtons();
}

void TFrameOrderedList::AddItem(const QString& text) {
    lstItems->addItem(text);
    // NoUpdate makes the new row current without selecting it or clearing the selection, so the
    // command states keep following the existing selection.
    lstItems->setCurrentRow(lstItems->count() - 1, QItemSelectionModel::NoUpdate);
    UpdateButtons();
    emit Changed();
}

void TFrameOrderedList::MoveUp() {
    // An item moves only past an unselected neighbour, so a selected block at the top stays in
    // its order instead of being shuffled.
    for (int i = 1; i < lstItems->count(); ++i) {
        // After a move, the old neighbour lands at i and is compared next. With A, B, C and only B
        // and C selected, B moves first (B, A, C), then C passes A (B, C, A), so the selected
        // block moves up as a whole.
        if (!lstItems->item(i)->isSelected() || lstItems->item(i - 1)->isSelected()) continue;
        const bool current = lstItems->currentRow() == i;
        // Taking an item out and inserting it again drops its selection and shifts the current
        // row, so both are restored after the move.
        QListWidgetItem* item = lstItems->takeItem(i);
        lstItems->insertItem(i - 1, item);
        item->setSelected(true);
        if (current) lstItems->setCurrentRow(i - 1, QItemSelectionModel::NoUpdate);
    }
    UpdateButtons();
    emit Changed();
}

void TFrameOrderedList::MoveDown() {
    // The walk runs from the bottom, so a selected block moves down together; it mirrors MoveUp's
    // pass.
    for (int i = lstItems->count() - 2; i >= 0; --i) {
        if (!lstItems->item(i)->isSelected() || lstItems->item(i + 1)->isSelected()) continue;
        const bool current = lstItems->currentRow() == i;
        QListWidgetItem* item = lstItems->takeItem(i);
        lstItems->insertItem(i + 1, item);
        item->setSelected(true);
        if (current) lstItems->setCurrentRow(i + 1, QItemSelectionModel::NoUpdate);
    }
    UpdateButtons();
    emit Changed();
}

void TFrameOrderedList::RemoveSelected() {
    // selectedItems() returns a separate list, so deleting each item, which takes it out of the
    // widget, does not disturb the loop.
    for (QListWidgetItem* item : lstItems->selectedItems()) delete item;
    UpdateButtons();
    emit Changed();
}

void TFrameOrderedList::UpdateButtons() {
    const int n = lstItems->count();
    const bool any = !lstItems->selectedItems().isEmpty();
    const bool on = lstItems->isEnabled();
    // The && chain tests any before item(0) and item(n - 1) are read, so an empty list with n of 0
    // is never indexed. isEnabled() also turns false when the frame or an ancestor is disabled.
    tbiRemove->setEnabled(on && any);
    tbiMoveUp->setEnabled(on && any && !lstItems->item(0)->isSelected());
    tbiMoveDown->setEnabled(on && any && !lstItems->item(n - 1)->isSelected());
    tbiAdd->setEnabled(on);
}

void TFrameOrderedList::rightClick(QListWidgetItem* item, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        item->setSelected(!item->isSelected());
    } else if ((modifiers & Qt::ShiftModifier) && lstItems->currentItem()) {
        const int from = lstItems->currentRow(), to = lstItems->row(item);
        lstItems->clearSelection();
        for (int i = std::min(from, to); i <= std::max(from, to); ++i) lstItems->item(i)->setSelected(true);
    } else {
        lstItems->clearSelection();
        item->setSelected(true);
        lstItems->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
    UpdateButtons();
}

bool TFrameOrderedList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstItems->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (QListWidgetItem* item = lstItems->itemAt(mouse->position().toPoint()))
                rightClick(item, mouse->modifiers());
            // The popup also opens over empty space, where the selection is left unchanged.
            // Returning true keeps the list's own press handling from changing the selection or
            // the current row.
            if (lstItems->isEnabled()) popItems->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameOrderedList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // UpdateButtons depends on the enabled state, so the commands are refreshed whenever that
    // state changes.
    if (event->type() == QEvent::EnabledChange) UpdateButtons();
}

TFrameFolders::TFrameFolders(QWidget* parent) : TFrameOrderedList(parent) { setObjectName("FrameFolders"); }

void TFrameFolders::addItem() {
    // The dialog starts at the current item's folder, or with an empty start when no item is
    // current.
    const QString start = lstItems->currentItem() ? lstItems->currentItem()->text() : QString();
    QString folder;
    if (AskFolder) {
        folder = AskFolder(start);
    } else {
        // Qt's own folder dialog (centred on the owner) offers the new-folder button.
        folder = QFileDialog::getExistingDirectory(window(), "Add Folder", start,
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    }
    // A cancelled request gives an empty string, and nothing is added.
    if (!folder.isEmpty()) AddItem(folder);
}

}  // namespace penwick
