/*
 * Shows a text page in a QScintilla editor set to UTF-8, Courier New 10 and a line-number margin
 * five digits wide, with undo collection on. Caret moves and changes of the modified state are
 * announced through statusChanged; a change of the modified state first has the page update its
 * caption. Storing the state reports a titled page whose file still exists to the page collector's
 * FileClosed callback, when one is set.
 */
#include "documents/frmSource.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>

#include "documents/uPageCollector.h"
#include "documents/uPageSource.h"

namespace penwick {

TFormSource::TFormSource(QWidget* parent) : TFormCustom(parent), editor_(new QsciScintilla(this)) {
    setObjectName("TFormSource");
    editor_->setObjectName("Editor");
    editor_->setUtf8(true);
    editor_->setFont(QFont("Courier New", 10));
    editor_->setMarginType(0, QsciScintilla::NumberMargin);
    editor_->setMarginWidth(0, "00000");
    editor_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    setWidget(editor_);
    connect(editor_, &QsciScintilla::cursorPositionChanged, this, [this] { emit statusChanged(this); });
    connect(editor_, &QsciScintilla::modificationChanged, this, [this] {
        if (auto* page = SourcePage()) page->UpdateCaption();
        emit statusChanged(this);
    });
}

TPageSource* TFormSource::SourcePage() const { return static_cast<TPageSource*>(EditorPage()); }

void TFormSource::StoreState() {
    TPageSource* page = SourcePage();
    if (!page || page->IsUntitled()) return;
    if (QFileInfo::exists(page->FileName) && TPageCollector::Instance().FileClosed)
        TPageCollector::Instance().FileClosed(page->FileName);
}

}  // namespace penwick
