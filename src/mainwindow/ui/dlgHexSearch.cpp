#include "mainwindow/ui/dlgHexSearch.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QToolButton>

namespace penwick {

namespace {

// What both dialogs change in the text dialog they are built on; returns the "Hex bytes" box.
QCheckBox* adaptForBytes(TDialogSearchText* d, bool keepDirection) {
    for (QWidget* w : {static_cast<QWidget*>(d->cbSearchWholeWords), static_cast<QWidget*>(d->cbSearchSelectedOnly),
                       static_cast<QWidget*>(d->cbSearchRegular), static_cast<QWidget*>(d->btnRegExp)})
        w->hide();
    if (!keepDirection) d->rgSearchDirection->hide();
    auto* box = new QCheckBox("&Hex bytes", d->gbOptions);
    box->setObjectName("cbHexBytes");
    box->setToolTip("The texts are hex byte pairs, such as 4F 0A 1B (blanks are ignored)");
    d->gbOptions->layout()->addWidget(box);
    return box;
}

}  // namespace

TDialogHexTextSearch::TDialogHexTextSearch(QWidget* parent) : TDialogSearchText(parent) {
    setObjectName("TDialogHexTextSearch");
    cbHexBytes = adaptForBytes(this, true);
}

TDialogHexTextReplace::TDialogHexTextReplace(QWidget* parent) : TDialogReplaceText(parent) {
    setObjectName("TDialogHexTextReplace");
    // A replacement run goes forwards to the end of the data.
    cbHexBytes = adaptForBytes(this, false);
}

}  // namespace penwick
