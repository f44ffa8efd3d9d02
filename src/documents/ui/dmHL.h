#pragma once
// The highlighter module: the process-wide list of languages (positions) the text pages choose
// from, created before the main window. It presents the list to the colour options, which keep each
// language's stored filter and colours, and gives a text view's editor the lexer, keywords and
// colours of a position.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "config/uHighlighterList.h"
#include "documents/uHighlighterTable.h"
#include "documents/uLanguageStyles.h"

class QColor;
class QFont;
class QMenu;
class QObject;
class QsciScintilla;

namespace penwick {

class TLanguageScheme;

class TdmHighlighters : public IHighlighterList {
public:
    static TdmHighlighters& Instance();
    ~TdmHighlighters() override;

    THighlighterTable& Table() { return table_; }
    // Hides the languages the user switched off and applies the stored filters, once.
    void StartUp(const std::string& notUsedHL);

    int Count() const override { return table_.Count(); }
    IHighlighterScheme* Scheme(int index) override;

    // Gives the editor the language at that position (an invalid one counts as 0): its lexer, keyword
    // lists and the colours stored for it (read now), in the editor's font. The lexer's own folding
    // stays off; fold levels come from the fold applier.
    void Apply(QsciScintilla* editor, int position);
    // Off: the editor shows plain text in its font and colours. On: the language last applied.
    void ApplyHighlighting(QsciScintilla* editor, bool on);
    // Whether that position's look can be drawn on a document without style bytes: plain text,
    // whose numbers and links take colours and underlines only (see TTableLexer).
    bool DrawsWithoutStyles(int position) const;
    // The editor's plain look under its language: every style of its lexer takes the font (keeping
    // its own bold, italic, underline), attributes without colours of their own take text and paper.
    // The editor's own setFont leaves the styles of a lexer alone: change the look here.
    void SetEditorLook(QsciScintilla* editor, const QFont& font, const QColor& text, const QColor& paper);
    // Builds the editor's look again from the schemes' current colours (after they were edited).
    void Reapply(QsciScintilla* editor);

    // The name of the attribute that paints a lexer style of that position's editor; empty for none.
    std::string StyleAttributeName(int position, int style);
    // The name of the attribute whose colour the byte at pos of the editor shows: a style sheet
    // colour laid over an HTML document is "<attribute> (<style sheet language>)"; else the attribute
    // of the byte's lexer style; empty for plain text or a style no attribute paints.
    std::string AttributeNameAt(QsciScintilla* editor, long pos);
    // The token class of every lexer style (0..255) of that position's editor, from the names of
    // the attributes that paint them; styles no attribute paints are code.
    std::array<TTokenClass, 256> StyleTokenClasses(int position);

    // Fills menu with one checkable entry per position (caption its name, data its position); choose
    // is called with the position of the entry picked. Returns nothing: the entries are menu->actions().
    void BuildSchemeMenu(QMenu* menu, QObject* context, const std::function<void(int position)>& choose);
    // Checks only the entry of that position.
    static void CheckSchemeEntry(QMenu* menu, int position);

private:
    TdmHighlighters();
    void rebuildSchemes();
    void forEachAttribute(int position,
                          const std::function<void(const IHighlighterAttribute&, const std::vector<int>& styles)>& fn);
    TLanguageScheme* language(int tableIndex);
    THighlighterTable table_;
    // One scheme per built-in language, whatever is hidden: an HTML page still colours its scripts
    // after the script language was hidden.
    std::vector<std::unique_ptr<TLanguageScheme>> languages_;
    std::vector<std::unique_ptr<IHighlighterScheme>> composites_;  // by position; null for a plain one
    bool started_ = false;
};

}  // namespace penwick
