#pragma once
// Search in Files: the search text, its options, the file types and the folders of a run over
// files. The dialog only edits choices; on OK the main window stores them and runs the job they
// write.
#include <QStringList>

#include "mainwindow/ui/dlgOkCancel.h"
#include "search/uSearchJob.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;

namespace penwick {

class TFrameFolders;
class TSearchOptions;

class TDialogSearchInFiles : public TDialogOkCancel {
    Q_OBJECT
public:
    explicit TDialogSearchInFiles(QWidget* parent = nullptr);

    // The file type list: "*.*", then each type's masks; `selected` indexes that list.
    void SetFileTypes(const QStringList& masks, int selected);
    // The controls from the options: history, text, case, whole words, expression, folders,
    // binary, sub-folders, open files, .bak files.
    virtual void LoadFrom(const TSearchOptions& options);
    // The choices back into the options; the history is the box's list as it stands (this dialog
    // never adds the new text to it), cut to ten.
    virtual void StoreTo(TSearchOptions& options) const;
    // The job the choices make; `openFiles` are the open pages' files that exist, in page order,
    // used only while "all open files" is checked and enabled. Throws std::invalid_argument for a
    // text the job cannot carry (a line break).
    std::vector<std::string> Job(const std::vector<std::string>& openFiles) const;

    void ApplyTexts() override;
    // What the progress dialog of the run shows above its counts.
    QString HeaderTitle() const;
    QString HeaderInfo() const;

    QLabel* lblFindText;
    QComboBox* cboFindText;
    QToolButton* btnRegExp;
    QMenu* popRegExp;
    QLabel* lblFileTypes;
    QComboBox* cboFileTypes;
    QGroupBox* gbOptions;
    QCheckBox* cbSearchCaseSensitive;
    QCheckBox* cbSearchWholeWords;
    QCheckBox* chkRegExpr;
    QCheckBox* chkSkipBinary;
    QCheckBox* ckkAddOpenedFiles;
    QCheckBox* chkSkipbakFiles;
    QCheckBox* chkInFolder;
    QCheckBox* chkRecurse;
    QGroupBox* gbFolders;
    TFrameFolders* FrameFolders;

protected:
    virtual TSearchJobChoices choices() const;
    // The folder list, its commands and the sub-folder box follow the folder box.
    void updateFolderControls();
    QGridLayout* grid_;
};

}  // namespace penwick
