/*
 * A print-preview dialog over a QPrintPreviewWidget: a TPrintEngine built from the application's
 * print options paints the page source each time the widget asks, and the menus, toolbar, context
 * menu and keys all drive the same actions. prepare builds the engine and sets up the printer. The
 * preview is first drawn on the first show and redrawn by Rebuild after a printer or page setup.
 * Paint errors are collected in failure_ during the update and shown afterwards. updateStatus
 * keeps the status text, the window title and the checked zoom action in step with the preview.
 */
#include "printing/ui/dlgPrintPrev.h"

#include <QAction>
#include <QActionGroup>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "config/uApplicationOptions.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/uPageSource.h"
#include "printing/ui/uPrintEngine.h"
#include "printing/ui/uPrintJob.h"
#include "widgets/uAppMessageBox.h"

namespace penwick {

namespace {

// Zoom choices: 0 whole page, -1 page width, else percent.
const int kZooms[] = {0, -1, 25, 50, 100, 200, 400};

}  // namespace

TFPrint::TFPrint(TPageSource* page, QWidget* parent) : QDialog(parent), page_(page) {
    setObjectName("TFPrint");
    setProperty("HelpKeyword", "menu_file_printpre");
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QMenuBar(this);
    bar->setObjectName("mbPreview");
    layout->setMenuBar(bar);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName("tbPreview");
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar);

    preview_ = new QPrintPreviewWidget(&printer_, this);
    preview_->setObjectName("Preview");
    preview_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(preview_, 1);
    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName("StatusBar");
    status_ = new QLabel(statusBar);
    status_->setObjectName("stPage");
    statusBar->addWidget(status_, 1);
    layout->addWidget(statusBar);

    // Runs during preview updates; the error is held in failure_ and shown once after the update
    // instead of from inside painting.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        QString error;
        if (engine_ && !engine_->Paint(*printer, &error)) failure_ = error;
    });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &TFPrint::updateStatus);

    // Stepping back by the page count always clamps to page 1. Prev and Next also scroll the view
    // by 30 pixels.
    QAction* first = addCommand("FirstCmd", Qt::Key_Home, [this] { step(-PageCount(), 0); });
    QAction* prev = addCommand("PrevCmd", Qt::Key_Up, [this] { step(-1, -30); });
    QAction* next = addCommand("NextCmd", Qt::Key_Down, [this] { step(1, 30); });
    QAction* last = addCommand("LastCmd", Qt::Key_End, [this] { step(PageCount(), 0); });
    QAction* print = addCommand("PrintCmd", QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        bool cancelled = false;
        // cancelled is not read afterwards; only a non-empty error opens a message box.
        const QString error = PrintWithDialog(*engine_, ApplicationOptions().Print(), page_->Caption, this, &cancelled);
        if (!error.isEmpty()) AppMessageBox(error, TMsgButtons::OK, TMsgIcon::Error);
    });
    QAction* printerSetup = addCommand("ActPrintSetup", {}, [this] {
        // The preview is rebuilt only when the setup reports a change.
        if (RunPrinterSetup(ApplicationOptions().Print(), this)) Rebuild();
    });
    QAction* pageSetup = addCommand("actFilepageSetup", {}, [this] {
        // PageSetup may be unset, and then the command does nothing.
        if (PageSetup && PageSetup()) Rebuild();
    });
    QAction* close = addCommand("actClose", Qt::Key_Escape, [this] { reject(); });

    // The same zoom actions serve the toolbar's drop-down, the View menu and the context menu.
    zoomGroup_ = new QActionGroup(this);
    // ExclusiveOptional allows no zoom action to be checked, which happens when the +/- keys reach
    // a percent that is not listed, such as 110.
    zoomGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    zoomMenu_ = new QMenu(this);
    zoomMenu_->setObjectName("pmZoom");
    for (int z : kZooms) {
        // Whole page and page width start without text until ApplyTexts names them.
        QAction* a = zoomGroup_->addAction(z > 0 ? QString("%1%").arg(z) : QString());
        a->setObjectName(z == 0 ? "ZoomWholePage" : z < 0 ? "ZoomPageWidth" : QString("Zoom%1").arg(z));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, z] {
            if (z == 0) preview_->fitInView();
            else if (z < 0) preview_->fitToWidth();
            else setZoomPercent(z);
        });
        zoomMenu_->addAction(a);
    }
    auto* zoomButton = new QToolButton(toolbar);
    zoomButton->setObjectName("ZoomCmd");
    zoomButton->setMenu(zoomMenu_);
    zoomButton->setPopupMode(QToolButton::InstantPopup);

    for (QAction* a : {first, prev, next, last}) toolbar->addAction(a);
    toolbar->addSeparator();
    toolbar->addWidget(zoomButton);
    toolbar->addSeparator();
    toolbar->addAction(print);
    toolbar->addAction(close);

    fileMenu_ = bar->addMenu(QString());
    fileMenu_->setObjectName("mnuPreviewFile");
    fileMenu_->addAction(printerSetup);
    fileMenu_->addAction(pageSetup);
    fileMenu_->addAction(print);
    fileMenu_->addSeparator();
    fileMenu_->addAction(close);
    viewMenu_ = bar->addMenu(QString());
    viewMenu_->setObjectName("mnuPreviewView");
    for (QAction* a : {first, prev, next, last}) viewMenu_->addAction(a);
    viewMenu_->addSeparator();
    viewMenu_->addActions(zoomGroup_->actions());

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName("pmPreview");
    contextMenu_->addActions(zoomGroup_->actions());
    connect(preview_, &QPrintPreviewWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu_->popup(preview_->mapToGlobal(at)); });

    // "+", "-" and keypad "*" with and without the keypad flag, as keyboards send them.
    auto key = [this](QKeySequence k, std::function<void()> run) {
        // Unnamed shortcut actions built the same way as addCommand's, added to the dialog so they
        // work without being in a menu.
        auto* a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    // Zoom in adds 10, capped at 400 (395 gives 400). Zoom out subtracts 10 but not below 25: 50
    // gives 40, and 34 or 35 gives 25.
    auto zoomIn = [this] { setZoomPercent(std::min(400, ZoomPercent() + 10)); };
    auto zoomOut = [this] { setZoomPercent(ZoomPercent() >= 35 ? ZoomPercent() - 10 : 25); };
    key(Qt::Key_Plus, zoomIn)->setObjectName("ZoomIn");
    key(Qt::KeypadModifier | Qt::Key_Plus, zoomIn);
    key(Qt::Key_Minus, zoomOut)->setObjectName("ZoomOut");
    key(Qt::KeypadModifier | Qt::Key_Minus, zoomOut);
    key(Qt::KeypadModifier | Qt::Key_Asterisk, [this] { preview_->fitInView(); })->setObjectName("ZoomWhole");

    // The engine is ready before the texts are set; nothing is painted until the first show.
    prepare();
    ApplyTexts();
    resize(900, 700);
}

TFPrint::~TFPrint() = default;

// The object name lets ApplyTexts find the action through Command. Adding it to the dialog makes
// its shortcut work anywhere in the window.
QAction* TFPrint::addCommand(const char* name, const QKeySequence& key, const std::function<void()>& run) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, run);
    addAction(a);
    return a;
}

// Searches all descendants by object name; returns nullptr when none matches.
QAction* TFPrint::Command(const QString& name) const { return findChild<QAction*>(name); }

void TFPrint::ApplyTexts() {
    const struct {
        const char* Name;
        int Text;
        int Hint;
    } texts[] = {
        {"FirstCmd", 207, 208},         {"PrevCmd", 209, 210},       {"NextCmd", 211, 212},
        {"LastCmd", 213, 214},          {"PrintCmd", 216, -1},       {"ActPrintSetup", 219, -1},
        {"actFilepageSetup", 25, 26},   {"actClose", 220, -1},       {"ZoomWholePage", 217, -1},
        {"ZoomPageWidth", 218, -1},
    };
    // A missing action is skipped, and a hint of -1 leaves its tooltip as it is.
    for (const auto& t : texts)
        if (QAction* a = Command(t.Name)) {
            a->setText(TLanguage::Text(TTextId(t.Text)));
            if (t.Hint >= 0) a->setToolTip(TLanguage::Text(TTextId(t.Hint)));
        }
    if (auto* z = findChild<QToolButton*>("ZoomCmd")) z->setText(TLanguage::Text(TTextId(215)));
    fileMenu_->setTitle(TLanguage::Text(TTextId(1)));
    viewMenu_->setTitle(TLanguage::Text(TTextId(4)));
    // Run last so the window title is rebuilt in the current language.
    updateStatus();
}

void TFPrint::prepare() {
    // The page is brought up to date with the editor options before it is laid out.
    engine_ = std::make_unique<TPrintEngine>(ApplicationOptions().Print());
    engine_->SetDocument(page_);
    TPrintEngine::SetUpPrinter(printer_, ApplicationOptions().Print());
    failure_.clear();
}

void TFPrint::Rebuild() {
    prepare();
    // The update asks for painting again, which refills failure_ before it is checked below.
    preview_->updatePreview();
    SetCurrentPage(1);
    if (!failure_.isEmpty()) AppMessageBox(failure_, TMsgButtons::OK, TMsgIcon::Error);
}

void TFPrint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show draws the preview; later shows keep the pages as they were.
    if (shownOnce_) return;
    shownOnce_ = true;
    ApplyTexts();
    preview_->updatePreview();
    SetCurrentPage(1);
    if (!failure_.isEmpty()) AppMessageBox(failure_, TMsgButtons::OK, TMsgIcon::Error);
}

int TFPrint::CurrentPage() const { return preview_->currentPage(); }
int TFPrint::PageCount() const { return preview_->pageCount(); }

void TFPrint::SetCurrentPage(int page) {
    // The page is clamped to 1 through the page count, and an empty preview still gets 1 through
    // std::max.
    preview_->setCurrentPage(std::clamp(page, 1, std::max(1, PageCount())));
    updateStatus();
}

void TFPrint::step(int delta, int scroll) {
    SetCurrentPage(CurrentPage() + delta);
    // Scrolling uses the first QGraphicsView found inside the preview widget; if there is none,
    // only the page changes.
    if (scroll != 0)
        if (auto* view = preview_->findChild<QGraphicsView*>())
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + scroll);
    updateStatus();
}

// Rounded to the nearest percent: a factor of 1.234 gives 123.
int TFPrint::ZoomPercent() const { return int(std::lround(preview_->zoomFactor() * 100)); }

void TFPrint::setZoomPercent(int percent) {
    // Switching to custom zoom first keeps the factor from being overridden by a fit mode.
    preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview_->setZoomFactor(percent / 100.0);
}

void TFPrint::updateStatus() {
    const int page = CurrentPage(), count = PageCount();
    // The status text uses a fixed format rather than a language entry.
    status_->setText(QString("Page : %1 ( %2 )").arg(page).arg(count));
    setWindowTitle(TLanguage::Text(TTextId(206)) + " - " + QString("%1 ( %2 )").arg(page).arg(count));
    const int zoom = ZoomPercent();
    // The checked action follows the zoom mode; a custom zoom checks only the action named after
    // its percent, so zoom 50 checks Zoom50 and 110 checks none.
    for (QAction* a : zoomGroup_->actions()) {
        const QString n = a->objectName();
        bool on = false;
        if (n == "ZoomWholePage") on = preview_->zoomMode() == QPrintPreviewWidget::FitInView;
        else if (n == "ZoomPageWidth") on = preview_->zoomMode() == QPrintPreviewWidget::FitToWidth;
        else on = preview_->zoomMode() == QPrintPreviewWidget::CustomZoom && n == QString("Zoom%1").arg(zoom);
        a->setChecked(on);
    }
}

}  // namespace penwick
