#include "documents/ui/uHighlighterLexer.h"

#include <Qsci/qsciscintilla.h>

#include <string>

namespace penwick {

using Sci = QsciScintillaBase;

namespace {

// Styles 32..39 belong to the editor (line numbers, brace highlight, ...): a lexer never names them.
bool isEditorStyle(int style) { return style >= 32 && style <= 39; }

}  // namespace

// ---- the editor control's own lexers --------------------------------------------------------------

TNamedLexer::TNamedLexer(const TLanguageStyle& language, TLexerLooks looks, QObject* parent)
    : QsciLexer(parent), language_(language), looks_(std::move(looks)) {}

const char* TNamedLexer::language() const { return language_.Name.c_str(); }
const char* TNamedLexer::lexer() const { return language_.Lexer.c_str(); }

QString TNamedLexer::description(int style) const {
    // Every style a lexer may use gets its look from us, not only the named ones.
    if (style < 0 || style > 255 || isEditorStyle(style)) return QString();
    return QStringLiteral("Style %1").arg(style);
}

const char* TNamedLexer::keywords(int set) const {
    const auto index = static_cast<std::size_t>(set - 1);
    return set >= 1 && index < language_.Keywords.size() ? language_.Keywords[index].c_str() : nullptr;
}

const TStyleLook& TNamedLexer::look(int style) const {
    const auto it = looks_.Styles.find(style);
    return it == looks_.Styles.end() ? looks_.Default : it->second;
}

QColor TNamedLexer::defaultColor(int style) const { return look(style).Color; }
QColor TNamedLexer::defaultPaper(int style) const { return look(style).Paper; }
QFont TNamedLexer::defaultFont(int style) const { return look(style).Font; }
bool TNamedLexer::defaultEolFill(int) const { return false; }
bool TNamedLexer::caseSensitive() const { return false; }

void TNamedLexer::refreshProperties() {
    for (const auto& [name, value] : language_.Properties)
        emit propertyChanged(name.c_str(), value.c_str());
    // Folding is ours, from the language's region table: the lexer's own folder stays off.
    emit propertyChanged("fold", "0");
}

// ---- our own tokenizer -----------------------------------------------------------------------------

TTableLexer::TTableLexer(const TLanguageStyle& language, TLexerLooks looks, QObject* parent)
    : QsciLexerCustom(parent), language_(language), looks_(std::move(looks)), tokenizer_(language.Syntax) {}

const char* TTableLexer::language() const { return language_.Name.c_str(); }

QString TTableLexer::description(int style) const {
    return style >= 0 && style < csCount ? QStringLiteral("Style %1").arg(style) : QString();
}

const TStyleLook& TTableLexer::look(int style) const {
    const auto it = looks_.Styles.find(style);
    return it == looks_.Styles.end() ? looks_.Default : it->second;
}

QColor TTableLexer::defaultColor(int style) const { return look(style).Color; }
QColor TTableLexer::defaultPaper(int style) const { return look(style).Paper; }
QFont TTableLexer::defaultFont(int style) const { return look(style).Font; }
bool TTableLexer::defaultEolFill(int) const { return false; }

void TTableLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start) return;
    // The editor asks from a line start; styling goes on to the end of the last line asked for, so
    // the state kept per line is always that of a whole line.
    const long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    const long lastLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end));
    const long from = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long to = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine)) +
                    (lastLine + 1 < ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)
                         ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine + 1)) -
                               ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(lastLine))
                         : 0);
    if (to <= from) return;
    const int state = line > 0 ? static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                                     static_cast<unsigned long>(line - 1)))
                               : 0;
    // The text without a copy through QString: a range of the editor's own bytes.
    const char* base = reinterpret_cast<const char*>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    if (!base) return;
    const std::string_view text(base, static_cast<std::size_t>(to - from));
    std::string styles(text.size(), '\0');
    long current = line;
    tokenizer_.Style(text, state, reinterpret_cast<unsigned char*>(styles.data()), [&](std::size_t, int endState) {
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(current), endState);
        ++current;
    });
    if (ed->SendScintilla(Sci::SCI_GETDOCUMENTOPTIONS) & Sci::SC_DOCUMENTOPTION_STYLES_NONE) {
        drawLook(ed, from, styles);
        return;
    }
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0x1F);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.data());
}

void TTableLexer::ClearDrawnLook(QsciScintilla* editor) {
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    for (const int ind : {kIndicatorLookColor, kIndicatorLookUnderline}) {
        editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
        editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, length);
    }
}

void TTableLexer::drawLook(QsciScintilla* ed, long from, const std::string& styles) const {
    // The indicators' looks belong to the view; setting one repaints it, so only when not yet set.
    for (const auto& [ind, kind] : {std::pair{kIndicatorLookColor, int(Sci::INDIC_TEXTFORE)},
                                    std::pair{kIndicatorLookUnderline, int(Sci::INDIC_PLAIN)}}) {
        if (ed->SendScintilla(Sci::SCI_INDICGETSTYLE, ind) != kind) ed->SendScintilla(Sci::SCI_INDICSETSTYLE, ind, kind);
        // Each run's colour is the value it is filled with.
        if (ed->SendScintilla(Sci::SCI_INDICGETFLAGS, ind) != Sci::SC_INDICFLAG_VALUEBEFORE)
            ed->SendScintilla(Sci::SCI_INDICSETFLAGS, ind, Sci::SC_INDICFLAG_VALUEBEFORE);
    }
    const auto length = static_cast<long>(styles.size());
    for (const int ind : {kIndicatorLookColor, kIndicatorLookUnderline}) {
        ed->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
        ed->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(from), length);
    }
    const QColor plain = looks_.Default.Color;
    auto fill = [&](int ind, long a, long b, const QColor& c) {
        ed->SendScintilla(Sci::SCI_SETINDICATORCURRENT, ind);
        ed->SendScintilla(Sci::SCI_SETINDICATORVALUE,
                          static_cast<unsigned long>(Sci::SC_INDICVALUEBIT | c.red() | (c.green() << 8) | (c.blue() << 16)));
        ed->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(from + a), b - a);
    };
    for (long i = 0; i < length;) {
        long j = i + 1;
        while (j < length && styles[static_cast<std::size_t>(j)] == styles[static_cast<std::size_t>(i)]) ++j;
        const TStyleLook& l = look(static_cast<unsigned char>(styles[static_cast<std::size_t>(i)]));
        if (l.Color != plain) fill(kIndicatorLookColor, i, j, l.Color);
        if (l.Font.underline()) fill(kIndicatorLookUnderline, i, j, l.Color);
        i = j;
    }
    // Styled this far, as setting the styles would have said: the widget asks for no more of it.
    ed->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from + length), 0L);
}

}  // namespace penwick
