#pragma once
// The view of a text page: the column ruler above the editor control in a child window. It applies
// the editor and gutter options, keeps the status bar informed, and adds what the page does around
// the editor's own editing: automatic brackets, caret moves across line ends, block indent on Tab,
// bookmarks from the gutter, the marker text and the bracket-pair highlight.
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "documents/ui/frmCustom.h"
#include "documents/ui/uEditorControlQsci.h"
#include "documents/uLinks.h"

class QMenu;
class QsciScintilla;

namespace penwick {

class TStyleOnDemand;

class TPageSource;
class TRuler;

// Scintilla indicators the view paints with.
inline constexpr int kIndicatorMarker = 8;
inline constexpr int kIndicatorPairFound = 9;
inline constexpr int kIndicatorPairAlone = 10;

class TFormSource : public TFormCustom {
    Q_OBJECT
public:
    explicit TFormSource(QWidget* parent = nullptr);
    ~TFormSource() override;

    QsciScintilla* Editor() const { return editor_; }
    // Styles the editor's lines as they are shown and the rest when idle.
    TStyleOnDemand& Styler() const { return *styler_; }
    TRuler* Ruler() const { return ruler_; }
    TPageSource* SourcePage() const;
    TQsciEditorControl& Control() { return *control_; }
    const TQsciEditorControl& Control() const { return *control_; }
    void StoreState() override;

    // Reads the editor and gutter groups and applies them (unset colours filled in first).
    void ApplyOptions();
    // The font and colours of the options over a language's styles.
    void ApplyEditorLook();
    // Word wrap on or off, keeping the first visible line.
    void SetWordWrap(bool on);
    void RefreshRuler();
    void SetRulerVisible(bool on);
    bool RulerVisible() const;

    // Whether the editor's document keeps a style byte beside each byte of text. A large plain text
    // is held without them: half the memory, and half the bytes an edit moves. Its look (numbers,
    // links) is then drawn with indicators on the lines shown (see TTableLexer).
    bool KeepsStyles() const;
    // Puts the editor on a new, empty document that keeps styles or not, with the settings the old
    // document had (code page, line breaks, tabs, indents, undo collection). The old document's text,
    // undo history, markers and folds go with it: a caller with text to keep puts it back.
    void NewDocument(bool keepStyles);

    // The page tells the view what changed.
    void TextReplaced();
    void HighlighterChanged();
    void BookmarksChanged();

    // The text painted over yellow in every text view (empty: none). Setting it repaints them all.
    static void SetMarkerText(const QString& text);
    static const QString& MarkerText();
    // The main window's colour-scheme menu (F8 opens it) and its open operation (dropped files).
    static std::function<QMenu*()> SchemeMenuProvider;
    // The text view's own popup menu (the main window's `PopupMenu`) in place of the editor's stock menu.
    static std::function<QMenu*()> PopupMenuProvider;
    static std::function<void(const QString&)> OpenFileHandler;

    // Counts an insertion the editor announced and has made since (large texts only). Asked while
    // the announcement is still going round its listeners, it waits: the bytes are not in yet.
    void FlushPendingInserts();

    // Repaints the marker occurrences and the bracket pair at the caret now (they follow the
    // editor's updates by themselves).
    void UpdateHighlights();

signals:
    // Caret, insert mode, size or modified state changed: the status bar should follow.
    void statusChanged(TFormSource* view);
    // The set of bookmarks changed: the go-to-bookmark menu should follow.
    void bookmarksChanged(TFormSource* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool handleKey(QKeyEvent* key);
    // The link under a point of the view (plain-text pages only).
    std::optional<TLink> linkAt(const QPoint& at) const;
    void paintMarker();
    void paintPair();
    void onMarginClicked(int margin, int line);
    void setupKeys();

    QsciScintilla* editor_;
    TStyleOnDemand* styler_ = nullptr;
    TRuler* ruler_;
    std::unique_ptr<TQsciEditorControl> control_;
    QPoint pressAt_;
    bool releaseAtPressHeight_ = true;
    long markerFrom_ = 0, markerTo_ = 0;
    bool quietEdits_ = false;
    std::pair<long, long> pendingInsert_{0, 0};  // an announced insertion not yet counted (position, length)
    long lengthBeforeInsert_ = 0;                // the text's length when it was announced
};

}  // namespace penwick
