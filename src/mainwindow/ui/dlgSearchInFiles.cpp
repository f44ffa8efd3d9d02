/*
 * Lays out the Search in Files dialog on one grid: find text in row 0, row 1 left for a
 * replacement, file mask in row 2, options in row 3 and the folder list in row 4. It moves its
 * state to and from the search options. choices() turns the controls into search job choices,
 * which Job() completes with the open files and writes as job lines; subclasses override choices()
 * to add to them. The folder list and the subfolder box are enabled only while Search In Folders
 * is checked.
 */
#include "mainwindow/ui/dlgSearchInFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/uSearchOptions.h"
#include "config/ui/uLanguageUi.h"
#include "mainwindow/ui/dlgSearchText.h"
#include "search/uTextSearch.h"
#include "search/ui/frFolders.h"
#include "widgets/uFileNames.h"

namespace penwick {

namespace {

constexpr int kTitle = 382;        // "Search in Files"
constexpr int kInfo = 394;         // "Find the specified text in the files."
constexpr int kSearchLabel = 238;  // "&Search for:"

}  // namespace

TDialogSearchInFiles::TDialogSearchInFiles(QWidget* parent) : TDialogOkCancel(parent) {
    setObjectName("DialogSearchInFiles");
    grid_ = new QGridLayout(pMain);
    grid_->setContentsMargins(8, 8, 8, 8);

    // AddSearchTextRow fills row 0 with the label, the find history box and the pattern button.
    const TSearchTextRow row = AddSearchTextRow(grid_, pMain, "cboFindText");
    lblFindText = row.Label;
    cboFindText = row.Box;
    btnRegExp = row.PatternButton;
    // Row 1 is the replacement's.
    lblFileTypes = new QLabel("In Files:", pMain);
    cboFileTypes = new QComboBox(pMain);
    cboFileTypes->setObjectName("cboFileTypes");
    cboFileTypes->setEditable(true);
    // The mask box is editable, but typed masks are not added as entries.
    cboFileTypes->setInsertPolicy(QComboBox::NoInsert);
    cboFileTypes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblFileTypes->setBuddy(cboFileTypes);
    grid_->addWidget(lblFileTypes, 2, 0);
    grid_->addWidget(cboFileTypes, 2, 1, 1, 2);

    gbOptions = new QGroupBox("Options", pMain);
    gbOptions->setObjectName("gbOptions");
    auto* opts = new QGridLayout(gbOptions);
    auto check = [&](const char* name, const char* text, bool on, int row, int column) {
        auto* c = new QCheckBox(text, gbOptions);
        c->setObjectName(name);
        c->setChecked(on);
        opts->addWidget(c, row, column);
        return c;
    };
    cbSearchCaseSensitive = check("cbSearchCaseSensitive", "C&ase sensitivity", false, 0, 0);
    cbSearchWholeWords = check("cbSearchWholeWords", "&Whole words only", false, 1, 0);
    chkRegExpr = check("chkRegExpr", "Regular &Expression", false, 2, 0);
    // Skip Binary, Skip .BAK, Search In Folders and Include Subfolders start checked; the rest
    // start unchecked until LoadFrom sets them.
    chkSkipBinary = check("chkSkipBinary", "&Skip Binary Files", true, 3, 0);
    ckkAddOpenedFiles = check("ckkAddOpenedFiles", "All &Open Files", false, 0, 1);
    chkSkipbakFiles = check("chkSkipbakFiles", "Skip .BAK files", true, 1, 1);
    chkInFolder = check("chkInFolder", "Search In &Folders", true, 2, 1);
    chkRecurse = check("chkRecurse", "&Include Subfolders", true, 3, 1);
    grid_->addWidget(gbOptions, 3, 0, 1, 3);

    gbFolders = new QGroupBox(" Folders:", pMain);
    gbFolders->setObjectName("gbFolders");
    auto* folders = new QVBoxLayout(gbFolders);
    FrameFolders = new TFrameFolders(gbFolders);
    folders->addWidget(FrameFolders);
    grid_->addWidget(gbFolders, 4, 0, 1, 3);
    // Row 4, the folder list, takes the spare height, and column 1 takes the spare width.
    grid_->setRowStretch(4, 1);
    grid_->setColumnStretch(1, 1);

    // Choosing an entry from the pattern menu also checks Regular Expression.
    popRegExp = CreatePatternMenu(this, cboFindText, [this] { chkRegExpr->setChecked(true); });
    ConnectPatternButton(btnRegExp, popRegExp);
    connect(chkInFolder, &QCheckBox::toggled, this, [this] { updateFolderControls(); });

    SetClientSize(460, 470);
    SetHeaderTexts(kTitle, kInfo);
    TDialogSearchInFiles::ApplyTexts();
    // Sets the enabled state from the initial Search In Folders value, which sends no toggled
    // signal.
    updateFolderControls();
    cboFindText->setFocus();
}

void TDialogSearchInFiles::ApplyTexts() {
    TDialogOkCancel::ApplyTexts();
    // Without a language loaded, the English texts set at construction stay.
    if (TLanguage::IsEmpty()) return;
    lblFindText->setText(TLanguage::Text(kSearchLabel));
    lblFileTypes->setText(TLanguage::Text(393) + ":");
    cbSearchCaseSensitive->setText(TLanguage::Text(240));
    cbSearchWholeWords->setText(TLanguage::Text(241));
    chkRegExpr->setText(TLanguage::Text(244));
    chkInFolder->setText(TLanguage::Text(389));
    chkSkipBinary->setText(TLanguage::Text(390));
    chkRecurse->setText(TLanguage::Text(391));
    ckkAddOpenedFiles->setText(TLanguage::Text(395));
    chkSkipbakFiles->setText(TLanguage::Text(396));
    gbOptions->setTitle(TLanguage::Text(250));
    // The leading space and trailing colon match the built-in " Folders:" title.
    gbFolders->setTitle(" " + TLanguage::Text(392) + ":");
    FrameFolders->tbiAdd->setText(TLanguage::Text(156));
    FrameFolders->tbiRemove->setText(TLanguage::Text(157));
}

QString TDialogSearchInFiles::HeaderTitle() const { return lCaption->text(); }
QString TDialogSearchInFiles::HeaderInfo() const { return lInfo->text(); }

void TDialogSearchInFiles::SetFileTypes(const QStringList& masks, int selected) {
    cboFileTypes->clear();
    // The catch-all *.* mask is always entry 0, so masks[i] sits at index i+1. An out-of-range
    // selection falls back to *.*; for example, selected = 5 with two masks gives a count of 3 and
    // index 0.
    cboFileTypes->addItem("*.*");
    cboFileTypes->addItems(masks);
    cboFileTypes->setCurrentIndex(selected >= 0 && selected < cboFileTypes->count() ? selected : 0);
}

void TDialogSearchInFiles::LoadFrom(const TSearchOptions& o) {
    SetHistoryEntries(cboFindText, o.TextHistory());
    cboFindText->setEditText(QString::fromStdString(o.Text()));
    cbSearchCaseSensitive->setChecked(o.CaseSensitive());
    cbSearchWholeWords->setChecked(o.WholeWords());
    chkRegExpr->setChecked(o.Regular());
    chkInFolder->setChecked(o.InFolders());
    chkSkipBinary->setChecked(o.SkipBin());
    chkRecurse->setChecked(o.Recurse());
    ckkAddOpenedFiles->setChecked(o.OpenedFiles());
    chkSkipbakFiles->setChecked(o.SkipbakFiles());
    // A box set to the state it already had sends no signal.
    updateFolderControls();
    // Selecting the find text lets typing replace it.
    cboFindText->lineEdit()->selectAll();
}

void TDialogSearchInFiles::StoreTo(TSearchOptions& o) const {
    // The edit text is stored as typed; the history comes from the box's entries.
    o.SetText(cboFindText->currentText().toStdString());
    o.SetTextHistory(HistoryEntries(cboFindText));
    o.SetCaseSensitive(cbSearchCaseSensitive->isChecked());
    o.SetWholeWords(cbSearchWholeWords->isChecked());
    o.SetRegular(chkRegExpr->isChecked());
    o.SetInFolders(chkInFolder->isChecked());
    o.SetSkipBin(chkSkipBinary->isChecked());
    o.SetRecurse(chkRecurse->isChecked());
    o.SetOpenedFiles(ckkAddOpenedFiles->isChecked());
    o.SetSkipbakFiles(chkSkipbakFiles->isChecked());
}

TSearchJobChoices TDialogSearchInFiles::choices() const {
    TSearchJobChoices c;
    c.FindText = cboFindText->currentText().toStdString();
    // Match case counts only while the box is enabled; a disabled box is ignored even if checked.
    c.MatchCase = cbSearchCaseSensitive->isChecked() && cbSearchCaseSensitive->isEnabled();
    c.FileFilter = cboFileTypes->currentText().toStdString();
    c.Recurse = chkRecurse->isChecked();
    c.WholeWords = cbSearchWholeWords->isChecked();
    c.RegExp = chkRegExpr->isChecked();
    c.SkipBinary = chkSkipBinary->isChecked();
    c.SkipBakFiles = chkSkipbakFiles->isChecked();
    c.InFolders = chkInFolder->isChecked();
    // Folder names are converted to the byte form the job uses.
    for (const QString& folder : FrameFolders->Items()) c.Folders.push_back(FileNameBytes(folder));
    return c;
}

std::vector<std::string> TDialogSearchInFiles::Job(const std::vector<std::string>& openFiles) const {
    TSearchJobChoices c = choices();
    // Open files are added only when All Open Files is both checked and enabled; otherwise c.Files
    // stays as choices() left it.
    if (ckkAddOpenedFiles->isChecked() && ckkAddOpenedFiles->isEnabled()) c.Files = openFiles;
    return WriteSearchJob(c);
}

void TDialogSearchInFiles::updateFolderControls() {
    const bool on = chkInFolder->isChecked();
    FrameFolders->setEnabled(on);
    // Include Subfolders is disabled along with the folders but keeps its checked state, which
    // choices() still reports.
    chkRecurse->setEnabled(on);
}

}  // namespace penwick
