/*
 * Implements the print option group. A unit table gives the millimetres per unit, and the margins
 * are rescaled whenever the unit changes. Exchange lists every stored value with its key, so the
 * same list serves both reading and writing. The unit is exchanged before the margins, which
 * converts the in-memory margins into the stored unit first. AssignValues copies all values field
 * by field to make a working copy.
 */
#include "config/uPrintOptions.h"

namespace penwick {

double TPrintOptions::MillimetersPer(TUnitSystem unit) {
    switch (unit) {
        case TUnitSystem::Centimeters: return 10.0;
        case TUnitSystem::Inches: return 25.4;
        // A thousandth of an inch: 25.4 / 1000.
        case TUnitSystem::Thousandths: return 0.0254;
        case TUnitSystem::Millimeters: break;
    }
    return 1.0;
}

TPrintOptions::TPrintOptions() : TCustomOptions("Print\\") {}

void TPrintOptions::SetUnitSystem(TUnitSystem unit) {
    if (unit == unitSystem_) return;
    // The factor is old unit over new unit. Going from millimetres to inches multiplies by 1 /
    // 25.4, so a margin of 25.4 reads 1. Going from inches to thousandths multiplies by 25.4 /
    // 0.0254 = 1000.
    const double factor = MillimetersPer(unitSystem_) / MillimetersPer(unit);
    for (double* m : {&left_, &right_, &top_, &bottom_, &header_, &footer_, &leftHFTextIndent_, &rightHFTextIndent_,
                      &hfInternalMargin_, &gutter_})
        *m *= factor;
    unitSystem_ = unit;
}

// With the unit Inches, a value of 2 is 50.8 millimetres.
double TPrintOptions::ToMillimeters(double value) const { return value * MillimetersPer(unitSystem_); }

void TPrintOptions::exchangeFrame(TExchange& io, const std::string& prefix, TFrameOptions& frame) {
    io.Bool((prefix + "Line").c_str(), frame.Line);
    io.Bool((prefix + "Box").c_str(), frame.Box);
    io.Bool((prefix + "Shaded").c_str(), frame.Shaded);
    io.Bool((prefix + "MirrorPosition").c_str(), frame.MirrorPosition);
    io.Color((prefix + "LineColor").c_str(), frame.LineColor);
    io.Color((prefix + "ShadedColor").c_str(), frame.ShadedColor);
}

void TPrintOptions::Exchange(TExchange& io) {
    io.Bool("Colors", colors_);
    io.Bool("LineNumbers", lineNumbers_);
    io.Bool("LineNumbersInMargin", lineNumbersInMargin_);
    io.Bool("Highlight", highlight_);
    io.Bool("Wrap", wrap_);
    int unit = static_cast<int>(unitSystem_);
    io.Integer("UnitSystem", unit, 0, 3);
    // On reading, SetUnitSystem is called rather than assigning the field, so the margins already
    // held are converted into the stored unit before the margin reads below. Every margin then
    // stays in one unit.
    if (io.Reading()) SetUnitSystem(static_cast<TUnitSystem>(unit));
    io.Real("Left", left_);
    io.Real("Right", right_);
    io.Real("Top", top_);
    io.Real("Bottom", bottom_);
    io.Real("Header", header_);
    io.Real("Footer", footer_);
    io.Real("LeftHFTextIndent", leftHFTextIndent_);
    io.Real("RightHFTextIndent", rightHFTextIndent_);
    io.Real("HFInternalMargin", hfInternalMargin_);
    io.Real("Gutter", gutter_);
    io.Bool("MirrorMargins", mirrorMargins_);
    io.Text("PaperSize", paperSize_);
    io.Integer("Orientation", orientation_, 0, 1);
    // Frame values go under prefixed keys such as "HeaderLine" or "FooterShaded", which are
    // separate from the "Header" and "Footer" margin values above.
    exchangeFrame(io, "Header", headerFrame_);
    exchangeFrame(io, "Footer", footerFrame_);
    io.Text("HeaderLeft", headerFrame_.Left);
    io.Text("HeaderCenter", headerFrame_.Center);
    io.Text("HeaderRight", headerFrame_.Right);
    io.Text("FooterLeft", footerFrame_.Left);
    io.Text("FooterCenter", footerFrame_.Center);
    io.Text("FooterRight", footerFrame_.Right);
}

void TPrintOptions::AssignValues(const TPrintOptions& o) {
    colors_ = o.colors_;
    lineNumbers_ = o.lineNumbers_;
    lineNumbersInMargin_ = o.lineNumbersInMargin_;
    highlight_ = o.highlight_;
    wrap_ = o.wrap_;
    // The unit is copied as it is, together with the margins, and not through SetUnitSystem,
    // because the source margins are already in the source unit.
    unitSystem_ = o.unitSystem_;
    left_ = o.left_;
    right_ = o.right_;
    top_ = o.top_;
    bottom_ = o.bottom_;
    header_ = o.header_;
    footer_ = o.footer_;
    leftHFTextIndent_ = o.leftHFTextIndent_;
    rightHFTextIndent_ = o.rightHFTextIndent_;
    hfInternalMargin_ = o.hfInternalMargin_;
    gutter_ = o.gutter_;
    mirrorMargins_ = o.mirrorMargins_;
    paperSize_ = o.paperSize_;
    orientation_ = o.orientation_;
    headerFrame_ = o.headerFrame_;
    footerFrame_ = o.footerFrame_;
}

void TPrintOptions::Save() { SaveValues(); }
void TPrintOptions::Load() { LoadValues(); }

}  // namespace penwick
