#pragma once
// Our own table-driven tokenizer for the languages the editor control has no lexer for: it gives
// every byte of a text one of the TCustomStyle styles (uLexerStyles.h) from a language's TCustomSyntax.
//
// Styling runs line by line; what carries over a line break (an open block comment or string) is a
// small state number, so the editor can restyle from any line start with the state the line above
// ended in.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "documents/uLanguageStyles.h"

namespace penwick {

class TCustomTokenizer {
public:
    explicit TCustomTokenizer(const TCustomSyntax& syntax);

    // Styles text (whole lines, starting at a line start) into styles (one byte per text byte) and
    // returns the state at its end. lineEnd is called with the offset just past each line break and
    // the state at that point (the editor keeps it as the line's state).
    template <class LineEnd>
    int Style(std::string_view text, int state, unsigned char* styles, LineEnd&& lineEnd) const;

    // The same without per-line states.
    int Style(std::string_view text, int state, unsigned char* styles) const {
        return Style(text, state, styles, [](std::size_t, int) {});
    }

private:
    bool isKeyword(std::string_view word, const std::unordered_set<std::string>& set) const;
    std::size_t styleLine(std::string_view text, std::size_t pos, int& state, unsigned char* styles) const;

    const TCustomSyntax& syntax_;
    std::unordered_set<std::string> keywords_;
    std::unordered_set<std::string> keywords2_;
};

template <class LineEnd>
int TCustomTokenizer::Style(std::string_view text, int state, unsigned char* styles, LineEnd&& lineEnd) const {
    std::size_t pos = 0;
    while (pos < text.size()) {
        pos = styleLine(text, pos, state, styles);
        lineEnd(pos, state);
    }
    return state;
}

}  // namespace penwick
