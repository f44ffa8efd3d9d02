#pragma once
// The view of a text page: the editor control in a child window.
#include "documents/frmCustom.h"

class QsciScintilla;

namespace penwick {

class TPageSource;

class TFormSource : public TFormCustom {
    Q_OBJECT
public:
    explicit TFormSource(QWidget* parent = nullptr);
    QsciScintilla* Editor() const { return editor_; }
    TPageSource* SourcePage() const;
    void StoreState() override;

signals:
    // Caret, insert mode, size or modified state changed: the status bar should follow.
    void statusChanged(TFormSource* view);

private:
    QsciScintilla* editor_;
};

}  // namespace penwick
