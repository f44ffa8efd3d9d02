/*
 * Fills the recovery dialog with one row per offered snapshot. It relabels OK and Cancel as
 * Restore and Discard, with Discard closing as kDiscard instead of rejecting.
 */
#include "mainwindow/ui/dlgRecover.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/uFormat.h"
#include "config/ui/uLanguageUi.h"
#include "documents/ui/uRecoveryKeeper.h"
#include "widgets/uFileNames.h"

namespace penwick {

TDialogRecover::TDialogRecover(const TRecoveryOffer& offer, QWidget* parent) : TDialogOkCancel(parent) {
    setObjectName("TDialogRecover");
    SetClientSize(560, 320);
    SetHeaderTitle("Recover unsaved work",
                   "Pages left unsaved when the program last ended.");
    lvPages = new QTreeWidget(pMain);
    lvPages->setObjectName("lvPages");
    lvPages->setRootIsDecorated(false);
    lvPages->setHeaderLabels({"Page", "Folder", "Size", "Changed"});
    lvPages->setSelectionMode(QAbstractItemView::NoSelection);
    auto* layout = new QVBoxLayout(pMain);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(lvPages);
    const QString untitled = TLanguage::Text(TTextId::Untitled);
    for (const auto& item : offer.Items) {
        const TRecoverySnapshot& s = item.Snapshot;
        const QFileInfo file(DisplayFileName(FileNameFromBytes(s.FileName)));
        auto* row = new QTreeWidgetItem(lvPages);
        // A snapshot with an empty file name shows the Untitled text and an empty folder.
        row->setText(0, s.FileName.empty() ? untitled : file.fileName());
        row->setText(1, s.FileName.empty() ? QString() : file.absolutePath());
        // The size shown is that of the snapshot's text, not of any file on disk.
        row->setText(2, QString::fromStdString(FileSizeText(static_cast<std::int64_t>(s.Text.size()))));
        // SavedAtMs is milliseconds since the epoch, shown in the locale's short date and time
        // format.
        row->setText(3, QLocale().toString(QDateTime::fromMSecsSinceEpoch(s.SavedAtMs), QLocale::ShortFormat));
    }
    lvPages->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvPages->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    btnOK->setText("&Restore");
    btnCancel->setText("&Discard");
    // Removes the base class's connection to reject, so Discard returns kDiscard rather than the
    // cancel result that closing the dialog otherwise gives.
    disconnect(btnCancel, nullptr, this, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(kDiscard); });
    btnOK->setDefault(true);
    btnOK->setFocus();
}

}  // namespace penwick
