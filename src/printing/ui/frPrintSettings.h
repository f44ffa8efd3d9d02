#pragma once
// The print settings page: margins in a chosen unit and the print options on one tab, the header
// and the footer on one tab each. Load fills it from a print options group; Store writes it back.
//
// Margin fields are read as numbers in the unit shown (text that is not a number counts as 0).
// Changing the unit converts what the fields hold, so the same margins show in the new unit.
#include <QSizeF>
#include <QWidget>

#include "config/uPrintOptions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace penwick {

class TFramePrintHeaderFooterSettings;

class TFramePrintSettings : public QWidget {
    Q_OBJECT
public:
    explicit TFramePrintSettings(QWidget* parent = nullptr);

    void Load(const TPrintOptions& options);
    // Margins in the unit shown, then the unit, the ticks and the header and footer. Paper and
    // orientation are not on this page and stay as they are.
    void Store(TPrintOptions& options) const;
    // Empty when the margins shown leave room to print on the paper of `options` (its size and
    // orientation); otherwise why not.
    QString CheckMargins(const TPrintOptions& options) const;
    void ApplyTexts();

    QTabWidget* Tabs() const { return tabs_; }
    TFramePrintHeaderFooterSettings* HeaderFrame() const { return header_; }
    TFramePrintHeaderFooterSettings* FooterFrame() const { return footer_; }

private:
    enum TMargin { mLeft, mRight, mTop, mBottom, mGutter, mHeader, mFooter, mInternal, mLeftIndent, mRightIndent, mCount };
    double fieldValue(int margin) const;
    void showValue(int margin, double value);
    void unitChanged(int index);

    QTabWidget* tabs_;
    QComboBox* cbUnits;
    QLineEdit* margins_[mCount];
    QCheckBox *chkLineNumbers, *chkLineNumbersInMargin, *chkMirrorMargins, *chkSyntaxPrint, *chkWrapLines, *chkUseColors;
    TFramePrintHeaderFooterSettings* header_;
    TFramePrintHeaderFooterSettings* footer_;
    TUnitSystem shownUnit_ = TUnitSystem::Millimeters;
};

}  // namespace penwick
