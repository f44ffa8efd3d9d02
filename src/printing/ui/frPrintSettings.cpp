/*
 * Builds a tab widget with three tabs. The first tab holds a unit choice, ten margin fields in a
 * two-column grid and six print ticks; the other two tabs are a header frame and a footer frame.
 * shownUnit_ records which unit the margin fields hold. Load sets it silently. unitChanged
 * rescales the fields when the user picks another unit. Store writes that unit into the options
 * before the margin values. CheckMargins checks a copy filled by Store, so the margins can be
 * checked without changing the caller's options.
 */
#include "printing/ui/frPrintSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include "config/ui/uLanguageUi.h"
#include "printing/uPrintLayout.h"
#include "printing/ui/frPrintHeaderFooterSettings.h"
#include "printing/ui/uPrintEngine.h"

namespace penwick {

namespace {

// Name is the field's object name and Text the language text id of its label. The label is named
// "lm" plus Name without its first letter, so "eLeft" gets the label "lmLeft".
struct TMarginField {
    const char* Name;
    int Text;
};
// In the order of TFramePrintSettings::TMargin.
const TMarginField kFields[] = {
    {"eLeft", 315},   {"eRight", 317},  {"eTop", 331},           {"eBottom", 332},         {"eGutter", 120},
    {"eHeader", 328}, {"eFooter", 329}, {"eInternalMargin", 333}, {"eLeftTextIndent", 334}, {"eRightTextIndent", 335},
};

}  // namespace

TFramePrintSettings::TFramePrintSettings(QWidget* parent) : QWidget(parent) {
    setObjectName("TFramePrintSettings");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("pcPrint");
    outer->addWidget(tabs_);

    auto* page = new QWidget(tabs_);
    page->setObjectName("tsMargins");
    auto* grid = new QGridLayout(page);
    cbUnits = new QComboBox(page);
    cbUnits->setObjectName("cbUnits");
    // The list index is cast straight to TUnitSystem in unitChanged and set from it in Load, so
    // these items must stay in the enum's order.
    cbUnits->addItems({"mm", "cm", "Inches", "Thousandths Of Inches"});
    auto* unitLabel = new QLabel(page);
    unitLabel->setObjectName("lUnits");
    unitLabel->setBuddy(cbUnits);
    grid->addWidget(unitLabel, 0, 0);
    grid->addWidget(cbUnits, 0, 1, 1, 3);
    for (int i = 0; i < mCount; ++i) {
        auto* label = new QLabel(page);
        label->setObjectName(QString("lm") + (kFields[i].Name + 1));
        margins_[i] = new QLineEdit(page);
        margins_[i]->setObjectName(kFields[i].Name);
        label->setBuddy(margins_[i]);
        // Two fields per row: field 5 (eHeader) goes to row 3, columns 2 and 3.
        const int row = 1 + i / 2, column = (i % 2) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(margins_[i], row, column + 1);
    }
    auto tick = [page](const char* name) {
        auto* c = new QCheckBox(page);
        c->setObjectName(name);
        return c;
    };
    chkLineNumbers = tick("chkLineNumbers");
    chkLineNumbersInMargin = tick("chkLineNumbersInMargin");
    chkMirrorMargins = tick("chkMirrorMargins");
    chkSyntaxPrint = tick("chkSyntaxPrint");
    chkWrapLines = tick("chkWrapLines");
    chkUseColors = tick("chkUseColors");
    QCheckBox* ticks[] = {chkLineNumbers, chkLineNumbersInMargin, chkMirrorMargins, chkSyntaxPrint, chkWrapLines, chkUseColors};
    // The six ticks fill rows 7 to 9, two per row, each spanning a label and a field column. Row
    // 10 then takes up any extra height.
    for (int i = 0; i < 6; ++i) grid->addWidget(ticks[i], 7 + i / 2, (i % 2) * 2, 1, 2);
    grid->setRowStretch(10, 1);
    tabs_->addTab(page, QString());

    header_ = new TFramePrintHeaderFooterSettings(tabs_);
    header_->setObjectName("frHeader");
    tabs_->addTab(header_, QString());
    footer_ = new TFramePrintHeaderFooterSettings(tabs_);
    footer_->setObjectName("frFooter");
    tabs_->addTab(footer_, QString());

    connect(cbUnits, &QComboBox::currentIndexChanged, this, &TFramePrintSettings::unitChanged);
    ApplyTexts();
}

void TFramePrintSettings::ApplyTexts() {
    tabs_->setTabText(0, TLanguage::Text(TTextId(327)));
    tabs_->setTabText(1, TLanguage::Text(TTextId(328)));
    tabs_->setTabText(2, TLanguage::Text(TTextId(329)));
    if (auto* l = findChild<QLabel*>("lUnits")) l->setText(TLanguage::Text(TTextId(330)));
    for (int i = 0; i < mCount; ++i)
        if (auto* l = findChild<QLabel*>(QString("lm") + (kFields[i].Name + 1))) l->setText(TLanguage::Text(TTextId(kFields[i].Text)));
    chkLineNumbers->setText(TLanguage::Text(TTextId(336)));
    chkLineNumbersInMargin->setText(TLanguage::Text(TTextId(337)));
    chkMirrorMargins->setText(TLanguage::Text(TTextId(338)));
    chkSyntaxPrint->setText(TLanguage::Text(TTextId(339)));
    chkWrapLines->setText(TLanguage::Text(TTextId(340)));
    chkUseColors->setText(TLanguage::Text(TTextId(341)));
    header_->ApplyTexts();
    footer_->ApplyTexts();
}

// Text is read first in the C locale ("2.5") and then in the system locale (for example "2,5"). If
// neither reads it, the value is 0, and so is an empty field.
double TFramePrintSettings::fieldValue(int margin) const {
    const QString text = margins_[margin]->text().trimmed();
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) v = QLocale().toDouble(text, &ok);
    return ok ? v : 0.0;
}

void TFramePrintSettings::showValue(int margin, double value) {
    // Plain decimals: rounding noise of a unit conversion (2.4999999) is not shown.
    margins_[margin]->setText(QString::number(value, 'g', 10));
}

void TFramePrintSettings::unitChanged(int index) {
    const auto unit = static_cast<TUnitSystem>(index);
    if (unit == shownUnit_) return;
    const double factor = TPrintOptions::MillimetersPer(shownUnit_) / TPrintOptions::MillimetersPer(unit);
    for (int i = 0; i < mCount; ++i) showValue(i, fieldValue(i) * factor);
    shownUnit_ = unit;
}

void TFramePrintSettings::Load(const TPrintOptions& o) {
    shownUnit_ = o.UnitSystem();
    {
        // The blocker stops unitChanged from rescaling fields that are overwritten right after.
        // shownUnit_ is already set to the options' unit, so the two agree.
        const QSignalBlocker quiet(cbUnits);
        cbUnits->setCurrentIndex(int(o.UnitSystem()));
    }
    // The values are listed in the order of TMargin, so index i lands in margins_[i].
    const double values[mCount] = {o.Left(),   o.Right(),  o.Top(),    o.Bottom(),           o.Gutter(),
                                   o.Header(), o.Footer(), o.HFInternalMargin(), o.LeftHFTextIndent(), o.RightHFTextIndent()};
    for (int i = 0; i < mCount; ++i) showValue(i, values[i]);
    chkLineNumbers->setChecked(o.LineNumbers());
    chkLineNumbersInMargin->setChecked(o.LineNumbersInMargin());
    chkMirrorMargins->setChecked(o.MirrorMargins());
    chkSyntaxPrint->setChecked(o.Highlight());
    chkWrapLines->setChecked(o.Wrap());
    chkUseColors->setChecked(o.Colors());
    header_->Load(o.HeaderFrame());
    footer_->Load(o.FooterFrame());
}

void TFramePrintSettings::Store(TPrintOptions& o) const {
    // The fields hold values in the unit shown: the options take that unit first.
    o.SetUnitSystem(shownUnit_);
    o.SetLeft(fieldValue(mLeft));
    o.SetRight(fieldValue(mRight));
    o.SetTop(fieldValue(mTop));
    o.SetBottom(fieldValue(mBottom));
    o.SetGutter(fieldValue(mGutter));
    o.SetHeader(fieldValue(mHeader));
    o.SetFooter(fieldValue(mFooter));
    o.SetHFInternalMargin(fieldValue(mInternal));
    o.SetLeftHFTextIndent(fieldValue(mLeftIndent));
    o.SetRightHFTextIndent(fieldValue(mRightIndent));
    o.SetLineNumbers(chkLineNumbers->isChecked());
    o.SetLineNumbersInMargin(chkLineNumbersInMargin->isChecked());
    o.SetMirrorMargins(chkMirrorMargins->isChecked());
    o.SetHighlight(chkSyntaxPrint->isChecked());
    o.SetWrap(chkWrapLines->isChecked());
    o.SetColors(chkUseColors->isChecked());
    header_->Store(o.HeaderFrame());
    footer_->Store(o.FooterFrame());
}

// The options are copied first, so paper and orientation come from `options` while the margins and
// ticks come from the page. The caller's options are not changed.
QString TFramePrintSettings::CheckMargins(const TPrintOptions& options) const {
    TPrintOptions shown;
    shown.AssignValues(options);
    Store(shown);
    const QSizeF paper = TPrintEngine::PaperSizeMm(options);
    return QString::fromStdString(CheckPrintMargins(shown, paper.width(), paper.height()));
}

}  // namespace penwick
