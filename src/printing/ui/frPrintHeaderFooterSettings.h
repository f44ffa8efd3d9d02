#pragma once
// The settings of a header or a footer: its three parts (left, centre, right) edited as styled
// lines, the rule line, box, shading and mirrored placement, and the colours of line and shading.
//
// Each line of a part prints in one look (size, bold, italic, underline): the look of a line is
// that of its first character, and the style commands act on the whole line that holds the caret.
#include <QWidget>
#include <functional>

#include "config/uPrintOptions.h"
#include "printing/uPrintLayout.h"

class QAction;
class QCheckBox;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace penwick {

class TFramePrintHeaderFooterSettings : public QWidget {
    Q_OBJECT
public:
    explicit TFramePrintHeaderFooterSettings(QWidget* parent = nullptr);

    void Load(const TPrintOptions::TFrameOptions& frame);
    // The parts are stored as rich text; a part without text is stored empty.
    void Store(TPrintOptions::TFrameOptions& frame) const;
    void ApplyTexts();

    // The field of a part: 0 left, 1 centre, 2 right.
    QTextEdit* Part(int index) const { return parts_[index]; }
    QAction* Command(const char* name) const;
    // The lines a field holds, each with the look of its first character.
    static std::vector<THeaderFooterLine> LinesOf(const QTextEdit* field);
    static void SetLines(QTextEdit* field, const std::vector<THeaderFooterLine>& lines);

    // Asks for a font starting from the given one; tests replace the question. False: cancelled.
    std::function<bool(QFont&)> AskFont;
    // Asks for a colour starting from the given one; an invalid colour means cancelled.
    std::function<QColor(const QColor&)> AskColor;

private:
    QTextEdit* focusedPart() const;
    void insertMacro(const char* macro);
    // Selects the caret's line, lets `change` alter its look, and puts the caret back.
    void changeLine(const std::function<void(QTextCharFormat&)>& change);
    void updateCommands();
    void chooseColor(QPushButton* button);

    QTextEdit* parts_[3];
    QTextEdit* lastFocused_ = nullptr;
    QToolBar* toolbar_;
    QCheckBox *chkShadow, *chkLine, *chkMirror, *chkBox;
    QPushButton *btnShadedColor, *btnLineColor;
};

}  // namespace penwick
