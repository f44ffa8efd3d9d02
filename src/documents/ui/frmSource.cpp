#include "documents/ui/frmSource.h"

#include <QDesktopServices>
#include <QUrl>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <cstring>
#include <iterator>

#include "config/uApplicationOptions.h"
#include "documents/uMatchPairs.h"
#include "documents/ui/dmHL.h"
#include "documents/ui/uFoldApplier.h"
#include "documents/ui/uPageCollector.h"
#include "documents/ui/uPageSource.h"
#include "documents/ui/uRuler.h"
#include "documents/ui/uStyleOnDemand.h"
#include "widgets/uFileNames.h"

namespace penwick {

using Sci = QsciScintillaBase;

std::function<QMenu*()> TFormSource::SchemeMenuProvider;
std::function<QMenu*()> TFormSource::PopupMenuProvider;
std::function<void(const QString&)> TFormSource::OpenFileHandler;

namespace {

QString& markerText() {
    static QString text;
    return text;
}

// Scintilla key codes for the removed bindings.
int qtKey(Qt::KeyboardModifiers mods, int key) { return static_cast<int>(mods) | key; }

// The widget's own accessibility interface counts the characters from the start of the text at every
// caret move; a large text gets a plain one instead (see TextReplaced).
constexpr const char* kLargeTextProperty = "penwickLargeText";

QAccessibleInterface* largeTextAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("QsciScintilla") && object && object->isWidgetType() &&
        object->property(kLargeTextProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

// The gutter's picture of bookmark n: its digit on a small yellow tag.
QImage bookmarkImage(int n) {
    QImage image(12, 13, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(255, 240, 120));
    p.drawRoundedRect(QRectF(0.5, 0.5, 11, 12), 2, 2);
    QFont f("DejaVu Sans");
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 12, 13), Qt::AlignCenter, QString::number(n));
    return image;
}

}  // namespace

TFormSource::TFormSource(QWidget* parent)
    : TFormCustom(parent), editor_(new TOnDemandEditor()), control_(std::make_unique<TQsciEditorControl>(editor_)) {
    setObjectName("TFormSource");
    editor_->setObjectName("Editor");
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = PopupMenuProvider ? PopupMenuProvider() : nullptr) menu->popup(editor_->mapToGlobal(at));
    });
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ruler_ = new TRuler(editor_, [this] { return control_->TextLeft(); }, body);
    ruler_->hide();
    layout->addWidget(ruler_);
    layout->addWidget(editor_, 1);
    setWidget(body);

    // The view's own settings, before the options are applied over them.
    editor_->setUtf8(true);
    editor_->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1);
    editor_->SendScintilla(Sci::SCI_SETMARGINLEFT, 0, 4);
    editor_->setMarginType(kMarginNumbers, QsciScintilla::NumberMargin);
    editor_->setMarginType(kMarginBookmarks, QsciScintilla::SymbolMargin);
    editor_->setMarginMarkerMask(kMarginNumbers, 0);
    editor_->setMarginMarkerMask(kMarginBookmarks, (1 << TPageSource::kBookmarkCount) - 1);
    editor_->setMarginSensitivity(kMarginNumbers, true);
    editor_->setMarginSensitivity(kMarginBookmarks, true);
    for (int n = 0; n < TPageSource::kBookmarkCount; ++n) editor_->markerDefine(bookmarkImage(n), n);
    editor_->SendScintilla(Sci::SCI_SETWRAPVISUALFLAGS, Sci::SC_WRAPVISUALFLAG_NONE);
    // The layouts of the lines shown are kept: a caret move repaints two lines without measuring
    // their text again, which through Qt's text layout is most of what a key costs.
    editor_->SendScintilla(Sci::SCI_SETLAYOUTCACHE, Sci::SC_CACHE_PAGE);
    editor_->setEdgeColor(palette().color(QPalette::Button));
    // Indicators paint under the text, so the text itself stays readable in its own colours.
    struct Ind {
        int number;
        TColor color;
    };
    for (const Ind& ind : {Ind{kIndicatorMarker, 0x0000FFFF}, Ind{kIndicatorPairFound, 0x00FFE090},
                           Ind{kIndicatorPairAlone, 0x0000FFFF}}) {
        editor_->SendScintilla(Sci::SCI_INDICSETSTYLE, ind.number, Sci::INDIC_STRAIGHTBOX);
        editor_->SendScintilla(Sci::SCI_INDICSETFORE, ind.number, static_cast<long>(ind.color));
        editor_->SendScintilla(Sci::SCI_INDICSETALPHA, ind.number, 255);
        editor_->SendScintilla(Sci::SCI_INDICSETOUTLINEALPHA, ind.number, 255);
        editor_->SendScintilla(Sci::SCI_INDICSETUNDER, ind.number, 1);
    }
    // Installed after the widget's own factory, so it is asked first.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(largeTextAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setupKeys();
    ApplyOptions();
    editor_->setModified(false);

    editor_->installEventFilter(this);
    editor_->viewport()->installEventFilter(this);
    styler_ = new TStyleOnDemand(editor_, [this] {
        const TPageSource* page = SourcePage();
        return page && page->IsLoading();
    });
    static_cast<TOnDemandEditor*>(editor_)->SetStyler(styler_);

    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this](int, int index) {
        ruler_->SetCursorColumn(index);
        emit statusChanged(this);
    });
    connect(editor_, &QsciScintilla::modificationChanged, this, [this] {
        if (auto* page = SourcePage()) page->UpdateCaption();
        emit statusChanged(this);
    });
    connect(editor_, &QsciScintilla::textChanged, this, [this] { control_->UpdateGutterWidth(); });
    connect(editor_, &Sci::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
                TPageSource* page = SourcePage();
                if (!page) return;
                if (quietEdits_) {
                    // Told before the change, without its text: a deletion's text is still there, an
                    // insertion's is counted once it is in (at the next change or question).
                    FlushPendingInserts();
                    // The text changes (textChanged stays silent in this mode): the page is edited.
                    if ((type & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)) && !page->IsLoading())
                        page->NoteEdited();
                    if (type & Sci::SC_MOD_BEFOREINSERT) {
                        pendingInsert_ = {position, length};
                        lengthBeforeInsert_ = editor_->SendScintilla(Sci::SCI_GETLENGTH);
                    } else if ((type & Sci::SC_MOD_BEFOREDELETE) && length > 0 && !page->IsLoading()) {
                        page->NoteTextChange(position, reinterpret_cast<const char*>(editor_->SendScintilla(
                                                 Sci::SCI_GETRANGEPOINTER, position, length)),
                                             length, false);
                    }
                } else if (type & Sci::SC_MOD_INSERTTEXT) {
                    page->NoteTextChange(position, text, length, true);
                } else if (type & Sci::SC_MOD_DELETETEXT) {
                    page->NoteTextChange(position, text, length, false);
                }
            });
    connect(editor_, &Sci::SCN_UPDATEUI, this, [this](int updated) {
        FlushPendingInserts();
        if (updated & (Sci::SC_UPDATE_H_SCROLL)) ruler_->update();
        UpdateHighlights();
    });
    connect(editor_, &Sci::SCN_ZOOM, this, [this] { RefreshRuler(); });
    connect(editor_, &QsciScintilla::marginClicked, this,
            [this](int margin, int line, Qt::KeyboardModifiers) { onMarginClicked(margin, line); });
    connect(editor_, &Sci::SCN_URIDROPPED, this, [](const QUrl& url) {
        const QString file = FileNameFromUrl(url);
        if (FileExists(file) && OpenFileHandler) OpenFileHandler(file);
    });
    connect(ruler_, &TRuler::rightEdgeMoved, this, [this](int column) {
        control_->SetRightEdge(column);
        TEditorOptions& options = ApplicationOptions().Editor();
        options.SetRightEghte(column);
        options.Save();
    });
}

TFormSource::~TFormSource() = default;

TPageSource* TFormSource::SourcePage() const { return static_cast<TPageSource*>(EditorPage()); }

void TFormSource::setupKeys() {
    // Bindings that belong to the main window's commands here, or that this editor does not have.
    QsciCommandSet* commands = editor_->standardCommands();
    for (int key : {qtKey(Qt::AltModifier, Qt::Key_Backspace), qtKey(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_Backspace),
                    qtKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L),
                    qtKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_U),
                    qtKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_T),
                    qtKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_N),
                    qtKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C)}) {
        while (QsciCommand* cmd = commands->boundTo(key)) {
            if (cmd->key() == key) cmd->setKey(0);
            else cmd->setAlternateKey(0);
        }
    }
    auto shortcut = [this](const QKeySequence& keys, std::function<void()> run) {
        auto* s = new QShortcut(keys, editor_);
        s->setContext(Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, [run = std::move(run)] { run(); });
    };
    auto caseChange = [this](TCaseChange mode) {
        return [this, mode] {
            if (TPageSource* p = SourcePage()) p->ChangeCase(mode);
        };
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U), caseChange(TCaseChange::Upper));
    shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), caseChange(TCaseChange::Lower));
    shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T), caseChange(TCaseChange::Title));
    shortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I), caseChange(TCaseChange::Toggle));
    // Alt+C (rectangular selection) and Ctrl+Space (the highlighter's completion list) are the main
    // window's commands: a second shortcut here on the same keys would leave both keys dead.
}

void TFormSource::ApplyOptions() {
    TApplicationOptions& options = ApplicationOptions();
    // Unset colours are blended from the background once and kept (and saved) from then on.
    options.Editor().ResolveAutomaticColors();
    options.Gutter().ResolveAutomaticColors(options.Editor().Background());
    options.Editor().ApplyTo(*control_);
    options.Gutter().ApplyTo(*control_);
    SetRulerVisible(options.Editor().ShowRuler());
    RefreshRuler();
    UpdateHighlights();
}

void TFormSource::ApplyEditorLook() {
    control_->SetFont(control_->Font());
    control_->SetColor(control_->Color());
    control_->SetActiveLineColor(control_->ActiveLineColor());
    RefreshRuler();
}

void TFormSource::SetWordWrap(bool on) {
    control_->SetWordWrap(on);
    UpdateHighlights();
}

void TFormSource::RefreshRuler() { ruler_->update(); }

void TFormSource::SetRulerVisible(bool on) { ruler_->setVisible(on); }

bool TFormSource::RulerVisible() const { return !ruler_->isHidden(); }

void TFormSource::FlushPendingInserts() {
    const auto [position, length] = pendingInsert_;
    if (length <= 0) return;
    // Another listener of the same announcement may ask (the search marks refresh the status bar,
    // which asks for the size): the insertion is made only once they have all been told, and
    // until then the range holds the bytes that follow it, or lies past the end of the text.
    const long now = editor_->SendScintilla(Sci::SCI_GETLENGTH);
    if (now == lengthBeforeInsert_) return;
    pendingInsert_ = {0, 0};
    TPageSource* page = SourcePage();
    // Any other length: the text changed without saying so (a load), and the range means nothing.
    if (!page || page->IsLoading() || now != lengthBeforeInsert_ + length) return;
    page->NoteTextChange(
        position, reinterpret_cast<const char*>(editor_->SendScintilla(Sci::SCI_GETRANGEPOINTER, position, length)), length, true);
}

bool TFormSource::KeepsStyles() const {
    return (editor_->SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE) == 0;
}

void TFormSource::NewDocument(bool keepStyles) {
    // These live in the document, not the view: a new document starts from the widget's defaults.
    const unsigned int kept[] = {Sci::SCI_GETCODEPAGE,   Sci::SCI_GETEOLMODE,    Sci::SCI_GETTABWIDTH,
                                 Sci::SCI_GETINDENT,     Sci::SCI_GETUSETABS,    Sci::SCI_GETTABINDENTS,
                                 Sci::SCI_GETBACKSPACEUNINDENTS, Sci::SCI_GETUNDOCOLLECTION};
    const unsigned int restoredBy[] = {Sci::SCI_SETCODEPAGE,   Sci::SCI_SETEOLMODE,    Sci::SCI_SETTABWIDTH,
                                       Sci::SCI_SETINDENT,     Sci::SCI_SETUSETABS,    Sci::SCI_SETTABINDENTS,
                                       Sci::SCI_SETBACKSPACEUNINDENTS, Sci::SCI_SETUNDOCOLLECTION};
    long values[std::size(kept)];
    for (std::size_t i = 0; i < std::size(kept); ++i) values[i] = editor_->SendScintilla(kept[i]);
    // The widget's wrapper holds no reference of its own to the document it started with (it only
    // counts its displays), so that one is freed here and the new one is the view's alone.
    void* doc = reinterpret_cast<void*>(editor_->SendScintilla(
        Sci::SCI_CREATEDOCUMENT, 0UL, keepStyles ? Sci::SC_DOCUMENTOPTION_DEFAULT : Sci::SC_DOCUMENTOPTION_STYLES_NONE));
    editor_->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, doc);
    editor_->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, doc);
    for (std::size_t i = 0; i < std::size(kept); ++i)
        editor_->SendScintilla(restoredBy[i], static_cast<unsigned long>(values[i]));
}

void TFormSource::TextReplaced() {
    pendingInsert_ = {0, 0};
    lengthBeforeInsert_ = 0;
    styler_->Reset();
    TFoldApplier::Instance().TextReplaced(editor_);
    control_->UpdateGutterWidth();
    markerFrom_ = markerTo_ = 0;
    // The widget answers every insertion and deletion it reports by counting the characters from the
    // start of the text up to the change (for its accessibility interface): in a large text each
    // keystroke would cost a pass over all of it. A large text is therefore told about changes only
    // before they happen, which the widget passes on without that count.
    constexpr long kQuietEditsFrom = 4 * 1024 * 1024;
    quietEdits_ = editor_->SendScintilla(Sci::SCI_GETLENGTH) >= kQuietEditsFrom;
    constexpr int kBeforeOnly = Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE | Sci::SC_MOD_CHANGESTYLE |
                                Sci::SC_MOD_CHANGEFOLD | Sci::SC_MOD_CHANGEMARKER | Sci::SC_MOD_CHANGELINESTATE |
                                Sci::SC_MOD_CHANGEMARGIN | Sci::SC_MOD_CHANGEANNOTATION | Sci::SC_MOD_CHANGEINDICATOR |
                                Sci::SC_MOD_LEXERSTATE | Sci::SC_MOD_CONTAINER | Sci::SC_MOD_CHANGETABSTOPS;
    editor_->SendScintilla(Sci::SCI_SETMODEVENTMASK, quietEdits_ ? kBeforeOnly : Sci::SC_MODEVENTMASKALL);
    // The same count runs at every caret move while the widget's accessibility interface exists:
    // a large text drops it for a plain one, a small text gets it back when next asked for.
    if (editor_->property(kLargeTextProperty).toBool() != quietEdits_) {
        editor_->setProperty(kLargeTextProperty, quietEdits_);
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor_))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
    }
}

void TFormSource::HighlighterChanged() {
    RefreshRuler();
    UpdateHighlights();
}

void TFormSource::BookmarksChanged() { emit bookmarksChanged(this); }

void TFormSource::SetMarkerText(const QString& text) {
    markerText() = text;
    auto& c = TPageCollector::Instance();
    for (int i = 0; i < c.PageCount(); ++i)
        if (auto* page = dynamic_cast<TPageSource*>(c.PageAt(i)); page && page->Form()) page->Form()->UpdateHighlights();
}

const QString& TFormSource::MarkerText() { return markerText(); }

void TFormSource::StoreState() {
    TPageSource* page = SourcePage();
    if (!page || page->IsUntitled()) return;
    if (FileExists(page->FileName) && TPageCollector::Instance().FileClosed)
        TPageCollector::Instance().FileClosed(page->FileName);
    page->StorePosition();
}

void TFormSource::showEvent(QShowEvent* event) {
    TFormCustom::showEvent(event);
    SetRulerVisible(ApplicationOptions().Editor().ShowRuler());
    RefreshRuler();
}

// ---- highlights ------------------------------------------------------------------------------

void TFormSource::UpdateHighlights() {
    paintMarker();
    paintPair();
}

void TFormSource::paintMarker() {
    editor_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, kIndicatorMarker);
    if (markerTo_ > markerFrom_) editor_->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, markerFrom_, markerTo_ - markerFrom_);
    markerFrom_ = markerTo_ = 0;
    const QByteArray marker = markerText().toUtf8();
    if (marker.isEmpty() || control_->WordWrap()) return;
    // Only the lines on screen: the marker follows scrolling, so a large file costs nothing more.
    const long firstLine = editor_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, editor_->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const long lastLine = firstLine + editor_->SendScintilla(Sci::SCI_LINESONSCREEN) + 1;
    const long from = editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    const long to = editor_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastLine);
    if (to <= from) return;
    const char* text = reinterpret_cast<const char*>(editor_->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, to - from));
    const std::string_view view(text, static_cast<std::size_t>(to - from));
    const std::string_view needle(marker.constData(), static_cast<std::size_t>(marker.size()));
    for (std::size_t at = view.find(needle); at != std::string_view::npos; at = view.find(needle, at + needle.size()))
        editor_->SendScintilla(Sci::SCI_INDICATORFILLRANGE, from + static_cast<long>(at), static_cast<long>(needle.size()));
    markerFrom_ = from;
    markerTo_ = to;
}

void TFormSource::paintPair() {
    const long length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
    for (int ind : {kIndicatorPairFound, kIndicatorPairAlone}) {
        editor_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
        editor_->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0, length);
    }
    TPageSource* page = SourcePage();
    if (!page || !ApplicationOptions().Editor().HiglightBracket() || page->HasSelection() || !page->Highlighting())
        return;
    const std::vector<TPairRow>& rows = PairRows(page->HighlighterName().toStdString());
    if (rows.empty()) return;
    // Tokens within a window around the caret; a partner further away is not looked for.
    const long caret = editor_->SendScintilla(Sci::SCI_GETCURRENTPOS);
    constexpr long kWindow = 128 * 1024;
    const long from = std::max(0L, caret - kWindow), to = std::min(length, caret + kWindow);
    const char* text = reinterpret_cast<const char*>(editor_->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, to - from));
    editor_->SendScintilla(Sci::SCI_COLOURISE, from, to);
    const auto classes = TdmHighlighters::Instance().StyleTokenClasses(page->HighlighterIndex);
    auto inCommentOrString = [&](std::size_t pos) {
        const auto style = static_cast<std::size_t>(editor_->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<long>(pos)));
        return style < classes.size() && classes[style] != TTokenClass::Code;
    };
    const TPairSpans pair = FindPairAtCaret(std::string_view(text, static_cast<std::size_t>(to - from)),
                                            static_cast<std::size_t>(from), static_cast<std::size_t>(caret), rows,
                                            inCommentOrString);
    if (pair.Result == 0) return;
    auto fill = [this](int ind, std::size_t a, std::size_t b) {
        editor_->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
        editor_->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<long>(a), static_cast<long>(b - a));
    };
    if (pair.HasPartner) {
        fill(kIndicatorPairFound, pair.Start, pair.End);
        fill(kIndicatorPairFound, pair.PartnerStart, pair.PartnerEnd);
    } else {
        fill(kIndicatorPairAlone, pair.Start, pair.End);
    }
}

// ---- mouse and keys --------------------------------------------------------------------------

void TFormSource::onMarginClicked(int margin, int line) {
    TPageSource* page = SourcePage();
    if (!page || (margin != kMarginNumbers && margin != kMarginBookmarks)) return;
    if (!control_->GutterShowLineNumbers()) return;
    page->SetCaret(1, line + 1);
    page->ToggleBookmarkAtCaret();
}

bool TFormSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool consumed = handleKey(key);
        const int k = key->key();
        if (k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Up && k != Qt::Key_Down && k != Qt::Key_Escape)
            emit statusChanged(this);
        if (consumed) return true;
    } else if (watched == editor_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        pressAt_ = me->position().toPoint();
        if (me->button() == Qt::LeftButton)
            if (TPageSource* page = SourcePage(); page && page->ColumnMode() && !(me->modifiers() & Qt::AltModifier))
                page->SetColumnMode(false);
    } else if (watched == editor_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        releaseAtPressHeight_ = me->position().toPoint().y() == pressAt_.y();
        // A click alone follows a link; a drag that selects does not.
        if (me->button() == Qt::LeftButton && me->modifiers() == Qt::NoModifier && me->position().toPoint() == pressAt_)
            if (const auto link = linkAt(pressAt_)) QDesktopServices::openUrl(QUrl(QString::fromStdString(link->Url)));
    } else if (watched == editor_->viewport() && event->type() == QEvent::MouseMove) {
        // The editor sets its own cursor as it handles the move; the hand goes on after it.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QMetaObject::invokeMethod(this, [this, at] {
            if (linkAt(at)) editor_->viewport()->setCursor(Qt::PointingHandCursor);
        }, Qt::QueuedConnection);
    }
    return TFormCustom::eventFilter(watched, event);
}

std::optional<TLink> TFormSource::linkAt(const QPoint& at) const {
    // Links belong to plain text only (the first language), as its highlighter shows them.
    TPageSource* page = SourcePage();
    if (!page || page->HighlighterIndex != 0) return std::nullopt;
    const long pos = editor_->SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
    if (pos < 0) return std::nullopt;
    const long line = editor_->SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = editor_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    const auto* text = reinterpret_cast<const char*>(editor_->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, end - start));
    if (!text) return std::nullopt;
    return LinkAt(std::string_view(text, static_cast<std::size_t>(end - start)), static_cast<std::size_t>(pos - start));
}

bool TFormSource::handleKey(QKeyEvent* key) {
    TPageSource* page = SourcePage();
    if (!page) return false;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int k = key->key();
    QsciScintilla* ed = editor_;

    // Tab and Shift+Tab indent and unindent a selection of several lines.
    if ((k == Qt::Key_Tab && mods == Qt::NoModifier) || k == Qt::Key_Backtab) {
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        ed->getSelection(&l1, &c1, &l2, &c2);
        if (page->HasSelection() && l1 != l2) {
            if (k == Qt::Key_Tab) page->Indent();
            else page->Unindent();
            return true;
        }
        return false;
    }
    // Shift+Ctrl+\ (the key reads as "|" on layouts where Shift+\ is "|").
    if ((k == Qt::Key_Backslash || k == Qt::Key_Bar) && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        page->ToggleLineComment();
        return true;
    }
    if (k == Qt::Key_F8 && mods == Qt::NoModifier) {
        if (SchemeMenuProvider)
            if (QMenu* menu = SchemeMenuProvider()) menu->popup(QPoint(0, 0));
        return true;
    }
    const TEditorOptions& options = ApplicationOptions().Editor();
    if (options.AutoDown() && !control_->WordWrap() && mods == Qt::NoModifier) {
        switch (k) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The caret stays within the target line: no column beyond its end.
            ed->SendScintilla(k == Qt::Key_Up ? Sci::SCI_LINEUP : Sci::SCI_LINEDOWN);
            ed->SendScintilla(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, 0L);
            ed->SendScintilla(Sci::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, 0L);
            return true;
        case Qt::Key_Right:
        case Qt::Key_Left: return page->MoveCaretAcrossLineEnd(k == Qt::Key_Right);
        default: break;
        }
    }
    // Typing an opening bracket puts its closing partner after the caret, unless it is already there.
    const QString typed = key->text();
    if (options.AutoBrackets() && typed.size() == 1 && typed.at(0).unicode() < 0x80 &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        return page->TypeBracket(typed.at(0).toLatin1());
    return false;
}

}  // namespace penwick
