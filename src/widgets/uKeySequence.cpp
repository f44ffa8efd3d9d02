/*
 * Converts between the program's shortcut values (a key code in the low bits plus Shift, Ctrl and
 * Alt flags) and Qt key sequences. Digits, upper-case letters, a keypad-digit range and a
 * function-key range are computed. Every other code is looked up in one table in both directions,
 * where the keypad flag tells a number-pad key from a main-keyboard key with the same Qt key.
 */
#include "widgets/uKeySequence.h"

namespace penwick {

namespace {

struct KeyPair {
    std::uint8_t Code;
    int Key;
    bool Keypad;
};

// Read from the front when going to Qt, stopping at the first match. Going back, the last match is
// kept. So 0x0D becomes Return one way, while both Return and keypad Enter give 0x0D the other
// way.
const KeyPair kKeys[] = {
    {0x08, Qt::Key_Backspace, false}, {0x09, Qt::Key_Tab, false},     {0x0D, Qt::Key_Return, false},
    {0x13, Qt::Key_Pause, false},     {0x1B, Qt::Key_Escape, false},  {0x20, Qt::Key_Space, false},
    {0x21, Qt::Key_PageUp, false},    {0x22, Qt::Key_PageDown, false}, {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},      {0x25, Qt::Key_Left, false},    {0x26, Qt::Key_Up, false},
    {0x27, Qt::Key_Right, false},     {0x28, Qt::Key_Down, false},    {0x2D, Qt::Key_Insert, false},
    {0x2E, Qt::Key_Delete, false},    {0x6A, Qt::Key_Asterisk, true}, {0x6B, Qt::Key_Plus, true},
    {0x6D, Qt::Key_Minus, true},      {0x6E, Qt::Key_Period, true},   {0x6F, Qt::Key_Slash, true},
    {0xBA, Qt::Key_Semicolon, false}, {0xBB, Qt::Key_Equal, false},   {0xBC, Qt::Key_Comma, false},
    {0xBD, Qt::Key_Minus, false},     {0xBE, Qt::Key_Period, false},  {0xBF, Qt::Key_Slash, false},
    {0xC0, Qt::Key_QuoteLeft, false}, {0xDB, Qt::Key_BracketLeft, false}, {0xDC, Qt::Key_Backslash, false},
    {0xDD, Qt::Key_BracketRight, false}, {0xDE, Qt::Key_Apostrophe, false},
    {0x0D, Qt::Key_Enter, true},  // the keypad's Enter reads as Enter too
};

}  // namespace

QKeySequence KeySequenceOf(TShortCut shortCut) {
    const std::uint8_t code = shortCut & kScKeyMask;
    int key = 0;
    Qt::KeyboardModifiers mods;
    // Example: 0x63 gives Qt::Key_3 with the keypad modifier, 0x72 gives F3, and 'K' gives
    // Qt::Key_K, because Qt's codes for digits and upper-case letters equal their ASCII codes.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) key = code;
    else if (code >= 0x60 && code <= 0x69) key = Qt::Key_0 + (code - 0x60), mods |= Qt::KeypadModifier;
    else if (code >= 0x70 && code <= 0x87) key = Qt::Key_F1 + (code - 0x70);
    else
        for (const KeyPair& k : kKeys)
            if (k.Code == code) {
                key = k.Key;
                if (k.Keypad) mods |= Qt::KeypadModifier;
                break;
            }
    // A code matched by no branch gives an empty sequence, whatever modifier bits it carries.
    if (!key) return {};
    if (shortCut & kScShift) mods |= Qt::ShiftModifier;
    if (shortCut & kScCtrl) mods |= Qt::ControlModifier;
    if (shortCut & kScAlt) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

QKeySequence KeySequenceOf(const std::string& keyText) { return KeySequenceOf(TextToShortCut(keyText)); }

TShortCut ShortCutOf(const QKeySequence& keys) {
    if (keys.isEmpty()) return 0;
    const QKeyCombination combo = keys[0];
    const Qt::KeyboardModifiers mods = combo.keyboardModifiers();
    // The shortcut value has no Meta bit, so such a combination gives 0 rather than silently
    // losing Meta.
    if (mods & Qt::MetaModifier) return 0;
    const int key = combo.key();
    const bool keypad = mods & Qt::KeypadModifier;
    std::uint8_t code = 0;
    if ((key >= '0' && key <= '9') && keypad) code = static_cast<std::uint8_t>(0x60 + key - '0');
    else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) code = static_cast<std::uint8_t>(key);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) code = static_cast<std::uint8_t>(0x70 + key - Qt::Key_F1);
    else {
        for (const KeyPair& k : kKeys)
            if (k.Key == key && k.Keypad == keypad) code = k.Code;
        // Enter without the keypad modifier matches no row, since the table's Enter row is a
        // keypad one, so it is taken as 0x0D too.
        if (!code && key == Qt::Key_Enter) code = 0x0D;
    }
    if (!code) return 0;
    TShortCut value = code;
    if (mods & Qt::ShiftModifier) value |= kScShift;
    if (mods & Qt::ControlModifier) value |= kScCtrl;
    if (mods & Qt::AltModifier) value |= kScAlt;
    return value;
}

}  // namespace penwick
