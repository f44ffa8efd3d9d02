#pragma once
// Between the program's shortcut values (key code and Shift/Ctrl/Alt bits, see uShortCutText) and
// Qt's key sequences. Texts shown or written by the program come from ShortCutToText, never from
// QKeySequence::toString, whose spelling differs.
#include <QKeySequence>

#include "config/uShortCutText.h"

namespace penwick {

// Empty for 0 or a key code Qt has no key for. Keypad keys carry the keypad modifier, so "Num +"
// is only the key on the number pad.
QKeySequence KeySequenceOf(TShortCut shortCut);
QKeySequence KeySequenceOf(const std::string& keyText);
// The first key of a sequence as a shortcut value; 0 when it has no value here (Meta, for one).
TShortCut ShortCutOf(const QKeySequence& keys);

}  // namespace penwick
