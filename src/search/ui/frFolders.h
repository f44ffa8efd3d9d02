#pragma once
// An ordered list a person arranges (a multi-select list with Up, Down, Add and Remove on a small
// toolbar, a popup and keys), and the folder list of the search-in-files dialogs built on it.
#include <QWidget>
#include <functional>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QToolBar;

namespace penwick {

class TFrameOrderedList : public QWidget {
    Q_OBJECT
public:
    explicit TFrameOrderedList(QWidget* parent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    // Appends an item, makes it the current one, updates the commands and reports the change.
    void AddItem(const QString& text);

    // Every selected item but one at the top moves one place up (top-down), staying selected;
    // Down is the mirror image. Remove deletes every selected item. Each updates the commands and
    // reports the change.
    void MoveUp();
    void MoveDown();
    void RemoveSelected();
    // Remove while something is selected; Up also needs the first item unselected, Down the last.
    void UpdateButtons();

    // The list, its commands (also enabled or disabled as a whole with the frame's other
    // controls by the owner) and its popup.
    QListWidget* lstItems;
    QToolBar* tbItems;
    QMenu* popItems;
    QAction* tbiMoveUp;
    QAction* tbiMoveDown;
    QAction* tbiAdd;
    QAction* tbiRemove;

signals:
    // After every add, remove and move.
    void Changed();

protected:
    // What Add does; the plain list adds nothing.
    virtual void addItem() {}
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Right button on an item: Ctrl toggles it, Shift selects from the current item to it, else it
    // alone is selected.
    void rightClick(QListWidgetItem* item, Qt::KeyboardModifiers modifiers);
};

class TFrameFolders : public TFrameOrderedList {
    Q_OBJECT
public:
    explicit TFrameFolders(QWidget* parent = nullptr);

    // Asks for a folder starting at `start` (titled "Add Folder", with a button that makes a new
    // folder); empty when cancelled. Tests answer it instead of a person.
    std::function<QString(const QString& start)> AskFolder;

protected:
    void addItem() override;
};

}  // namespace penwick
