#pragma once
// The print options ("Print\"): what the print engine is set up with, margins included.
//
// Margins are held in the current unit. Changing the unit converts them, so a page keeps its
// layout: a left margin of 25 millimetres reads 2.5 once the unit is centimetres.
#include <string>

#include "config/uCustomOptions.h"

namespace penwick {

enum class TUnitSystem : int { Millimeters = 0, Centimeters = 1, Inches = 2, Thousandths = 3 };

class TPrintOptions : public TCustomOptions {
public:
    // Header or footer: the same set of values, prefixed "Header" or "Footer" in the store.
    struct TFrameOptions {
        bool Line = true;  // a rule line under the header / over the footer
        bool Box = false;
        bool Shaded = false;
        bool MirrorPosition = false;  // left and right parts swap on even pages
        TColor LineColor = clBlack;
        TColor ShadedColor = clSilver;
        // The three parts, each a small rich-text document; empty means no lines.
        std::string Left, Center, Right;
        bool operator==(const TFrameOptions&) const = default;
    };

    TPrintOptions();

    // Every value of `other` (not its place in the store): a working copy that a settings page
    // or a print job can change or check without touching the group.
    void AssignValues(const TPrintOptions& other);

    void Save() override;
    // Reads the unit before the margins, so stored margins are taken in the stored unit.
    void Load() override;

    bool Colors() const { return colors_; }
    void SetColors(bool on) { colors_ = on; }
    bool LineNumbers() const { return lineNumbers_; }
    void SetLineNumbers(bool on) { lineNumbers_ = on; }
    bool LineNumbersInMargin() const { return lineNumbersInMargin_; }
    void SetLineNumbersInMargin(bool on) { lineNumbersInMargin_ = on; }
    bool Highlight() const { return highlight_; }
    void SetHighlight(bool on) { highlight_ = on; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool on) { wrap_ = on; }

    TUnitSystem UnitSystem() const { return unitSystem_; }
    // Converts every margin into the new unit.
    void SetUnitSystem(TUnitSystem unit);

    // Margins in the current unit.
    double Left() const { return left_; }
    void SetLeft(double v) { left_ = v; }
    double Right() const { return right_; }
    void SetRight(double v) { right_ = v; }
    double Top() const { return top_; }
    void SetTop(double v) { top_ = v; }
    double Bottom() const { return bottom_; }
    void SetBottom(double v) { bottom_ = v; }
    double Header() const { return header_; }
    void SetHeader(double v) { header_ = v; }
    double Footer() const { return footer_; }
    void SetFooter(double v) { footer_ = v; }
    double LeftHFTextIndent() const { return leftHFTextIndent_; }
    void SetLeftHFTextIndent(double v) { leftHFTextIndent_ = v; }
    double RightHFTextIndent() const { return rightHFTextIndent_; }
    void SetRightHFTextIndent(double v) { rightHFTextIndent_ = v; }
    double HFInternalMargin() const { return hfInternalMargin_; }
    void SetHFInternalMargin(double v) { hfInternalMargin_ = v; }
    double Gutter() const { return gutter_; }
    void SetGutter(double v) { gutter_ = v; }
    bool MirrorMargins() const { return mirrorMargins_; }
    void SetMirrorMargins(bool on) { mirrorMargins_ = on; }
    // A value in the current unit, in millimetres.
    double ToMillimeters(double value) const;
    // How many millimetres one of that unit is.
    static double MillimetersPer(TUnitSystem unit);

    // The paper by name ("A4", "Letter", ...; empty: the locale's paper) and 0 portrait, 1 landscape.
    // Printer Setup stores them; print, preview and PDF output all take them from here.
    const std::string& PaperSize() const { return paperSize_; }
    void SetPaperSize(const std::string& name) { paperSize_ = name; }
    int Orientation() const { return orientation_; }
    void SetOrientation(int o) { orientation_ = o == 1 ? 1 : 0; }

    const TFrameOptions& HeaderFrame() const { return headerFrame_; }
    TFrameOptions& HeaderFrame() { return headerFrame_; }
    void SetHeaderFrame(const TFrameOptions& frame) { headerFrame_ = frame; }
    const TFrameOptions& FooterFrame() const { return footerFrame_; }
    TFrameOptions& FooterFrame() { return footerFrame_; }
    void SetFooterFrame(const TFrameOptions& frame) { footerFrame_ = frame; }

protected:
    void Exchange(TExchange& io) override;

private:
    static void exchangeFrame(TExchange& io, const std::string& prefix, TFrameOptions& frame);

    bool colors_ = false;
    bool lineNumbers_ = false;
    bool lineNumbersInMargin_ = false;
    bool highlight_ = true;
    bool wrap_ = true;
    TUnitSystem unitSystem_ = TUnitSystem::Millimeters;
    double left_ = 25, right_ = 15, top_ = 25, bottom_ = 25;
    double header_ = 15, footer_ = 15;
    double leftHFTextIndent_ = 2, rightHFTextIndent_ = 2;
    double hfInternalMargin_ = 0.5;
    double gutter_ = 0;
    bool mirrorMargins_ = false;
    std::string paperSize_;
    int orientation_ = 0;
    TFrameOptions headerFrame_, footerFrame_;
};

}  // namespace penwick
