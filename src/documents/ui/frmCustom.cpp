#include "documents/ui/frmCustom.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QIcon>
#include <QMenu>
#include <QTabBar>

#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageEditor.h"

// The program's own pictures live in a resource of this static library: make sure they are linked.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace penwick {

TFormCustom::TFormCustom(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    // The view's system menu (shown in the menu bar while maximised) carries the program's icon.
    static const QIcon icon = [] {
        initAppResources();
        return QIcon(":/app/penwick.svg");
    }();
    setWindowIcon(icon);
    // Keys belong to the main window's commands (Ctrl+W closes, Ctrl+F4 is a script's): the
    // system menu's own shortcuts would take them first.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions()) action->setShortcuts({});
}

TFormCustom::~TFormCustom() {
    if (page_ && page_->OnViewClosed) page_->OnViewClosed(this);
    page_.reset();
}

void TFormCustom::BindPage(std::unique_ptr<TPageCustom> page) {
    if (page_ || !page) return;
    page_ = std::move(page);
    page_->setView(this);
}

TPageEditor* TFormCustom::EditorPage() const { return dynamic_cast<TPageEditor*>(page_.get()); }

int TFormCustom::TabItem() const {
    QTabBar* bar = TPageCollector::Instance().TabBar();
    if (!bar) return -1;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(this)) return i;
    return -1;
}

void TFormCustom::RemoveTab() {
    const int i = TabItem();
    if (i >= 0) TPageCollector::Instance().TabBar()->removeTab(i);
}

void TFormCustom::SelectTab() {
    const int i = TabItem();
    if (i >= 0) TPageCollector::Instance().TabBar()->setCurrentIndex(i);
}

void TFormCustom::CloseWithoutPrompt() {
    skipPrompt_ = true;
    close();
    skipPrompt_ = false;
}

void TFormCustom::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->ignore();
        return;
    }
    closing_ = true;
    const bool mayClose = skipPrompt_ || TPageCollector::Instance().QueryClose(this);
    closing_ = false;
    if (!mayClose) {
        event->ignore();
        return;
    }
    StoreState();
    RemoveTab();
    QMdiSubWindow::closeEvent(event);
}

void TFormCustom::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(isMaximized() ? QString() : caption_);
}

void TFormCustom::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) setWindowTitle(isMaximized() ? QString() : caption_);
}

void TFormCustom::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

}  // namespace penwick
