#pragma once
// The frame every modal dialog is built on: a header band with icon, bold title and a one-line
// description, the client area `pMain` for the dialog's own controls, and a footer whose buttons sit
// at its right end. Sizes are logical pixels, so the frame scales with the screen.
#include <QDialog>

#include "widgets/uModalResult.h"
#include <QIcon>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace penwick {

class TPanelHeader;


// Where a dialog's title text comes from: a command's title ("Sort Selection...") loses its dots,
// a menu caption ("&Window") loses its accelerator marks.
enum class TTitleSource { Command, MenuCaption };

class TDialogSimple : public QDialog {
    Q_OBJECT
public:
    explicit TDialogSimple(QWidget* parent = nullptr);
    ~TDialogSimple() override;

    // The language entries of the title and description. They are kept, so every later
    // ApplyTexts (a language change) shows them in the new language. -1 leaves a text alone.
    void SetHeaderTexts(int titleIndex, int infoIndex, TTitleSource source = TTitleSource::Command);
    // A title and description worked out by the dialog itself; the window caption follows the title.
    void SetHeaderTitle(const QString& title, const QString& info);
    void SetHeaderIcon(const QIcon& icon);
    // The size of the whole client area, header and footer included (423 x 300 unless changed).
    void SetClientSize(int width, int height);
    // Dialogs are fixed in size unless they ask to be resized by the user.
    void SetResizable(bool resizable);
    bool Resizable() const { return resizable_; }

    // The dialog keeps its size and position (only its position when it is fixed in size) under
    // this name in the settings: put back when it first shows, stored when it closes. A place
    // off every screen is pulled back onto the nearest one.
    void SetPlacementName(const QString& formName) { placementName_ = formName; }

    // The area between header and footer that holds the dialog's own controls.
    QWidget* MainPanel() const { return pMain; }

    // The caption rule of every dialog.
    static QString TitleFromText(const QString& text, TTitleSource source);
    static QString WindowCaption(const QString& title);

    // Sets every caption of the dialog from the language table; runs again after a language
    // change. Overrides call the inherited one first. Does nothing while no table is loaded.
    virtual void ApplyTexts();

public slots:
    // Closing without OK (window close button, Escape) gives modal result 2.
    void reject() override;

protected:
    // A new button at the right end of the footer, after those already there.
    QPushButton* AddFooterButton(const QString& text, const char* name);
    // The button the Escape key clicks from anywhere in the dialog; none in the bare frame.
    virtual QPushButton* EscapeButton() const { return nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    TPanelHeader* pHeader;
    QLabel* Image1;
    QLabel* lCaption;
    QLabel* lInfo;
    QWidget* pMain;
    QFrame* bvlBottom;
    QWidget* pFooter;

private:
    void layoutHeader();
    void layoutBevel();
    void applyIcon();

    QHBoxLayout* footerLayout_;
    QIcon icon_;
    int titleIndex_ = -1;
    int infoIndex_ = -1;
    TTitleSource titleSource_ = TTitleSource::Command;
    QSize clientSize_{423, 300};
    bool resizable_ = false;
    bool filtering_ = false;
    QString placementName_;
    bool placed_ = false;
    void restorePlacement();
    void storePlacement() const;
};

}  // namespace penwick
