/*
 * Builds the frame of a modal dialog from three stacked panels: a fixed-height header with an
 * icon, a bold caption and a description placed by hand, a stretching client panel with a sunken
 * line along its bottom, and a fixed-height footer whose layout packs buttons to the right. Header
 * texts come from language-table indexes kept in fields and are applied again on every
 * languageChanged signal. While the dialog is shown it filters events for the whole application,
 * so Escape reaches EscapeButton from any of its controls. Placement is read from the settings on
 * the first show and written on every hide.
 */
#include "mainwindow/ui/dlgSimple.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/uVersion.h"
#include "config/uRegistryEx.h"
#include "config/ui/uLanguageUi.h"
#include "mainwindow/ui/uPanelHeader.h"

// Resources compiled into a static library are only registered when something asks for them.
static void initDialogResources() { Q_INIT_RESOURCE(dialogs); }

namespace penwick {

namespace {

// Header geometry in logical pixels: the icon at x 15 is 48 wide and ends at 63, so the caption at
// x 74 leaves an 11-pixel gap.
constexpr int kHeaderHeight = 67;
constexpr int kFooterHeight = 39;
constexpr int kIconSize = 48;
constexpr QPoint kIconPos{15, 8};
constexpr QPoint kCaptionPos{74, 9};
constexpr int kInfoTop = 24;
constexpr int kHeaderRightMargin = 8;
constexpr int kBevelMargin = 10;
constexpr int kButtonWidth = 74;
constexpr int kButtonHeight = 23;
constexpr int kButtonTop = 8;
constexpr int kButtonGap = 6;

// The label gets the Text foreground role, so its colour follows the header band's palette rather
// than the window's.
QLabel* headerLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Language texts are shown as they stand, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::Text);
    return label;
}

// Footer buttons keep the frame's standard size; the styles' own minimum (wider) does not apply,
// and a caption that needs more room widens the button instead of being clipped.
class TFooterButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // Width is the design's 74 pixels or the caption plus 20 pixels of padding, whichever is
    // larger: a caption 70 pixels wide gives 90. TextShowMnemonic keeps an '&' from counting. The
    // height is always 23.
    QSize sizeHint() const override {
        constexpr int padding = 20;
        const int textWidth = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
        return QSize(qMax(kButtonWidth, textWidth + padding), kButtonHeight);
    }
    // Equal to sizeHint so that a layout can never squeeze the button below its caption's width.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

}  // namespace

TDialogSimple::TDialogSimple(QWidget* parent) : QDialog(parent) {
    static const bool resourcesReady = (initDialogResources(), true);
    (void)resourcesReady;

    setObjectName("TDialogSimple");
    // Only a title bar, a system menu and a close button are requested; minimise and maximise are
    // not among the hints.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    pHeader = new TPanelHeader(this);
    pHeader->setObjectName("pHeader");
    pHeader->setFixedHeight(kHeaderHeight);
    // Header children have no layout: the icon sits at a fixed spot, and layoutHeader places the
    // two labels whenever the header is resized.
    Image1 = new QLabel(pHeader);
    Image1->setObjectName("Image1");
    Image1->setGeometry(QRect(kIconPos, QSize(kIconSize, kIconSize)));
    Image1->setAlignment(Qt::AlignCenter);
    lCaption = headerLabel(pHeader, "lCaption");
    QFont bold = lCaption->font();
    bold.setBold(true);
    lCaption->setFont(bold);
    lInfo = headerLabel(pHeader, "lInfo");

    pMain = new QWidget(this);
    pMain->setObjectName("pMain");
    // The bevel has no layout either; layoutBevel keeps it on pMain's bottom edge.
    bvlBottom = new QFrame(pMain);
    bvlBottom->setObjectName("bvlBottom");
    bvlBottom->setFrameShape(QFrame::HLine);
    bvlBottom->setFrameShadow(QFrame::Sunken);

    pFooter = new QWidget(this);
    pFooter->setObjectName("pFooter");
    pFooter->setFixedHeight(kFooterHeight);
    footerLayout_ = new QHBoxLayout(pFooter);
    footerLayout_->setContentsMargins(kBevelMargin, kButtonTop, kBevelMargin, kFooterHeight - kButtonTop - kButtonHeight);
    footerLayout_->setSpacing(kButtonGap);
    // The stretch comes first, so every button AddFooterButton appends lands to its right and the
    // row stays right-aligned.
    footerLayout_->addStretch(1);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(pHeader);
    // Only pMain takes stretch; the header and footer keep their fixed heights when the dialog
    // grows.
    frame->addWidget(pMain, 1);
    frame->addWidget(pFooter);

    // These filters relayout the header and the bevel; they are separate from the application-wide
    // filter that showEvent installs.
    pHeader->installEventFilter(this);
    pMain->installEventFilter(this);

    SetHeaderIcon(QIcon(":/dialogs/simple.svg"));
    // Applies the default client size of 423 x 300 as a fixed size.
    SetResizable(false);

    // The virtual call lets derived dialogs retranslate their own controls; `this` as context ends
    // the connection when the dialog is destroyed.
    connect(&TLanguage::Instance(), &TLanguage::languageChanged, this, [this] { ApplyTexts(); });
    ApplyTexts();
}

TDialogSimple::~TDialogSimple() {
    // The application filter exists only while the dialog is shown; this removes it when the
    // dialog is destroyed while still visible.
    if (filtering_) qApp->removeEventFilter(this);
}

// Every occurrence is removed, not only trailing ones: the command title "Zoom 1.5x..." becomes
// "Zoom 15x".
QString TDialogSimple::TitleFromText(const QString& text, TTitleSource source) {
    QString title = text;
    title.remove(source == TTitleSource::MenuCaption ? QChar('&') : QChar('.'));
    return title;
}

QString TDialogSimple::WindowCaption(const QString& title) {
    return QString::fromStdString(Version().ProductTitle) + " - " + title;
}

void TDialogSimple::SetHeaderTexts(int titleIndex, int infoIndex, TTitleSource source) {
    // Kept so that a later ApplyTexts, after a language change, reads the same entries in the new
    // language.
    titleIndex_ = titleIndex;
    infoIndex_ = infoIndex;
    titleSource_ = source;
    // Not the virtual ApplyTexts: a derived constructor may call this before its own controls exist.
    TDialogSimple::ApplyTexts();
}

// The language indexes are left as they are, so if SetHeaderTexts set them earlier, a later
// language change overwrites these texts.
void TDialogSimple::SetHeaderTitle(const QString& title, const QString& info) {
    setWindowTitle(WindowCaption(title));
    lCaption->setText(title);
    lInfo->setText(info);
}

void TDialogSimple::ApplyTexts() {
    if (TLanguage::IsEmpty()) return;
    // Each index is handled on its own; a -1 keeps whatever the label already shows.
    if (titleIndex_ >= 0) {
        const QString title = TitleFromText(TLanguage::Text(titleIndex_), titleSource_);
        setWindowTitle(WindowCaption(title));
        lCaption->setText(title);
    }
    if (infoIndex_ >= 0) lInfo->setText(TLanguage::Text(infoIndex_));
}

// The icon is kept so that applyIcon can draw it again at each show, for the pixel ratio in effect
// at that time.
void TDialogSimple::SetHeaderIcon(const QIcon& icon) {
    icon_ = icon;
    applyIcon();
}

void TDialogSimple::applyIcon() {
    // Drawn for the screen's pixel ratio, so the icon stays sharp when the desktop is scaled.
    Image1->setPixmap(icon_.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
}

// Reapplying the current mode makes the new size take effect either as the fixed size or as the
// starting size.
void TDialogSimple::SetClientSize(int width, int height) {
    clientSize_ = QSize(width, height);
    SetResizable(resizable_);
}

void TDialogSimple::SetResizable(bool resizable) {
    resizable_ = resizable;
    if (resizable) {
        // Clears the limits that an earlier setFixedSize left behind, before resizing.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(clientSize_);
    } else {
        setFixedSize(clientSize_);
    }
    // The size grip is off in both modes.
    setSizeGripEnabled(false);
}

QPushButton* TDialogSimple::AddFooterButton(const QString& text, const char* name) {
    auto* button = new TFooterButton(text, pFooter);
    button->setObjectName(name);
    // Fixed policy makes the layout use TFooterButton's sizeHint exactly.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    footerLayout_->addWidget(button);
    return button;
}

// done with mrCancel rather than QDialog's Rejected, so the dialog's result is the modal-result
// cancel value.
void TDialogSimple::reject() { done(mrCancel); }

void TDialogSimple::layoutHeader() {
    // Text runs from x 74 to 8 pixels short of the right edge: a 423-pixel header gives 341. qMax
    // keeps the width from going negative on a narrow header.
    const int textWidth = qMax(0, pHeader->width() - kCaptionPos.x() - kHeaderRightMargin);
    const int captionHeight = lCaption->fontMetrics().height();
    lCaption->setGeometry(kCaptionPos.x(), kCaptionPos.y(), textWidth, captionHeight);
    // With a font taller than the design's, the description moves down rather than overlapping.
    const int infoTop = qMax(kInfoTop, kCaptionPos.y() + captionHeight);
    lInfo->setGeometry(kCaptionPos.x(), infoTop, textWidth, lInfo->fontMetrics().height());
}

void TDialogSimple::layoutBevel() {
    // A 2-pixel line on pMain's bottom edge, inset 10 pixels at each side: pMain 423 wide gives x
    // 10 and width 403. raise keeps it above controls added later, which is why ChildAdded also
    // triggers this.
    bvlBottom->setGeometry(kBevelMargin, pMain->height() - 2, qMax(0, pMain->width() - 2 * kBevelMargin), 2);
    bvlBottom->raise();
}

bool TDialogSimple::eventFilter(QObject* watched, QEvent* event) {
    // Events arrive here from the header and pMain through their own filters and, while the dialog
    // is shown, from every object in the application.
    if (watched == pHeader && event->type() == QEvent::Resize) {
        layoutHeader();
    } else if (watched == pMain && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        layoutBevel();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape works from every control of this dialog, even one that would swallow it (an edit
        // box, a multi-line log); popups such as an open drop-down list are windows of their own
        // and close first.
        auto* widget = qobject_cast<QWidget*>(watched);
        QPushButton* button = EscapeButton();
        if (button && widget && widget->window() == this) {
            // A disabled button still consumes Escape; nothing else happens then.
            if (button->isEnabled()) button->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDialogSimple::showEvent(QShowEvent* event) {
    // The guard prevents a second installation when showEvent runs again without a hide in
    // between.
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    // The icon and header are redone at each show, since the screen or font may have changed while
    // hidden.
    applyIcon();
    layoutHeader();
    // Placement is restored only on the first show; later shows keep where the window was left.
    if (!placed_) {
        placed_ = true;
        restorePlacement();
    }
    QDialog::showEvent(event);
}

void TDialogSimple::hideEvent(QHideEvent* event) {
    // Stored on every hide, before the application filter is removed.
    storePlacement();
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    QDialog::hideEvent(event);
}

// Stored as the placement values of the settings layout: `NormPos` holds left, top, right and
// bottom of the normal bounds; `ShowCmd` 3 for a maximised window, else 1.
void TDialogSimple::restorePlacement() {
    if (placementName_.isEmpty()) return;
    TRegistryEx reg;
    // When the key cannot be opened, the dialog keeps its default position.
    if (!reg.OpenKeyReadOnly(std::string(kMainKey) + placementName_.toStdString())) return;
    const QStringList parts = QString::fromStdString(reg.ReadTextDef("NormPos", "")).split(',');
    // Exactly four comma-separated integers are required; anything else leaves the placement
    // untouched.
    if (parts.size() != 4) return;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return;
    }
    // The stored right and bottom are exclusive (left + width), hence the -1: "100,50,523,350"
    // gives 423 x 300 at (100, 50).
    QRect r(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    if (r.width() <= 0 || r.height() <= 0) return;
    // A fixed dialog takes only the position; its size stays its own.
    if (!resizable_) r.setSize(size());
    r.setSize(r.size().expandedTo(minimumSize()));
    // The screen is chosen by the centre, then the top-left corner, then the primary screen.
    const QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen) screen = QGuiApplication::screenAt(r.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Size is bounded first, so the clamp range below is never inverted. Available width 1920
        // from x 0 and width 423 at left 1800 clamp left to 1919 - 423 + 1 = 1497.
        r.setSize(r.size().boundedTo(avail.size()));
        r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width() + 1));
        r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height() + 1));
    }
    if (resizable_) resize(r.size());
    move(r.topLeft());
    // Maximised state is restored only for resizable dialogs, and only when ShowCmd is 3.
    if (resizable_ && reg.ReadIntegerDef("ShowCmd", 1) == 3) setWindowState(windowState() | Qt::WindowMaximized);
}

void TDialogSimple::storePlacement() const {
    if (placementName_.isEmpty()) return;
    TRegistryEx reg;
    if (!reg.OpenKey(std::string(kMainKey) + placementName_.toStdString(), true)) return;
    // When maximised, the normal bounds are stored, so the next restore does not start at the
    // screen-filling size.
    const QRect r = isMaximized() ? normalGeometry() : QRect(pos(), size());
    reg.WriteIntegerValue("Flags", 0);
    reg.WriteIntegerValue("ShowCmd", isMaximized() ? 3 : 1);
    reg.WriteIntegerValue("PixelsPerInch", logicalDpiY());
    reg.WriteText("MinMaxPos", "-1,-1,-1,-1");
    // Right and bottom are written as left + width and top + height, the exclusive form that
    // restorePlacement reads back with -1.
    reg.WriteText("NormPos", QString("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height()).toStdString());
}

void TDialogSimple::changeEvent(QEvent* event) {
    // A font or style change alters the labels' line heights, so their geometry is recomputed.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) layoutHeader();
    QDialog::changeEvent(event);
}

}  // namespace penwick
