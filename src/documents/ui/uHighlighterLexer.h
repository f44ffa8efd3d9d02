#pragma once
// The lexers a text view's editor is given: one of the editor control's own lexers chosen by name,
// or our own tokenizer for the languages it lacks. Both carry a fixed table of per-style looks
// (colour, background, font) worked out from a language's attributes when the page gets its
// language; changing a look means building the lexer again.
#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <map>
#include <memory>

#include "documents/uCustomTokenizer.h"
#include "documents/uLanguageStyles.h"

namespace penwick {

struct TStyleLook {
    QColor Color;
    QColor Paper;
    QFont Font;
};

// What every style of a lexer looks like; styles not listed look like Default.
struct TLexerLooks {
    TStyleLook Default;
    std::map<int, TStyleLook> Styles;
};

class TNamedLexer : public QsciLexer {
    Q_OBJECT
public:
    TNamedLexer(const TLanguageStyle& language, TLexerLooks looks, QObject* parent);
    const char* language() const override;
    const char* lexer() const override;
    QString description(int style) const override;
    const char* keywords(int set) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;
    void refreshProperties() override;
    bool caseSensitive() const override;

private:
    const TStyleLook& look(int style) const;
    const TLanguageStyle& language_;
    TLexerLooks looks_;
};

// Indicators that draw a plain text's look on a document without style bytes (the view's own
// indicators are 8 to 11).
inline constexpr int kIndicatorLookColor = 12;
inline constexpr int kIndicatorLookUnderline = 13;

class TTableLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    TTableLexer(const TLanguageStyle& language, TLexerLooks looks, QObject* parent);
    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;
    void styleText(int start, int end) override;
    bool LineLocal() const { return language_.Syntax.LineLocal(); }
    // Takes away the look drawn on a document without style bytes, from the whole text.
    static void ClearDrawnLook(QsciScintilla* editor);

private:
    const TStyleLook& look(int style) const;
    // On a document without style bytes: the styles of the text from `from` as indicators, the
    // colour of each run that differs from the plain one and the underline of each underlined run.
    // Bold, italic and a paper of their own cannot be drawn so.
    void drawLook(QsciScintilla* editor, long from, const std::string& styles) const;
    const TLanguageStyle& language_;
    TLexerLooks looks_;
    TCustomTokenizer tokenizer_;
};

}  // namespace penwick
