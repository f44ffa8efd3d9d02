#include "documents/dmHL.h"

#include "config/uApplicationOptions.h"

namespace penwick {

namespace {

// A position as the colour options see it. The filter is the table's; the colour attributes belong
// to the editor's highlighters and are none until a page uses the language.
class PositionScheme : public IHighlighterScheme {
public:
    PositionScheme(THighlighterTable& table, int position, std::string name)
        : table_(table), position_(position), name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    bool IsComposite() const override { return !inner_.empty(); }
    int SubSchemeCount() const override { return static_cast<int>(inner_.size()); }
    IHighlighterScheme* SubScheme(int index) override {
        return index >= 0 && index < SubSchemeCount() ? inner_[static_cast<size_t>(index)].get() : nullptr;
    }
    std::string Filter() const override { return position_ >= 0 ? table_.Filter(position_) : std::string(); }
    void SetFilter(const std::string& filter) override {
        if (position_ >= 0) table_.SetFilter(position_, filter);
    }
    int AttributeCount() const override { return 0; }
    IHighlighterAttribute* Attribute(int) override { return nullptr; }

    std::vector<std::unique_ptr<PositionScheme>> inner_;

private:
    THighlighterTable& table_;
    int position_;  // -1: an inner language without a position of its own
    std::string name_;
};

}  // namespace

TdmHighlighters& TdmHighlighters::Instance() {
    static TdmHighlighters module;
    return module;
}

TdmHighlighters::TdmHighlighters() { rebuildSchemes(); }

TdmHighlighters::~TdmHighlighters() = default;

void TdmHighlighters::rebuildSchemes() {
    schemes_.clear();
    for (int i = 0; i < table_.Count(); ++i) {
        const std::string name = table_.PositionName(i);
        auto scheme = std::make_unique<PositionScheme>(table_, i, name);
        if (const TCompositeScheme* composite = table_.Composite(i)) {
            // The first inner scheme carries the position's own name, filter and colours.
            scheme->inner_.push_back(std::make_unique<PositionScheme>(table_, i, name));
            for (const auto& embedded : composite->Embedded)
                scheme->inner_.push_back(std::make_unique<PositionScheme>(table_, -1, embedded.Language));
        }
        schemes_.push_back(std::move(scheme));
    }
}

IHighlighterScheme* TdmHighlighters::Scheme(int index) {
    return index >= 0 && index < static_cast<int>(schemes_.size()) ? schemes_[static_cast<size_t>(index)].get() : nullptr;
}

void TdmHighlighters::StartUp(const std::string& notUsedHL) {
    if (started_) return;
    started_ = true;
    // Stored filters come through the colour options below, which know where they are kept.
    table_.StartUp(notUsedHL, [](const std::string&) { return std::optional<std::string>(); });
    rebuildSchemes();
    TColorOptions& colors = ApplicationOptions().Colors();
    colors.SetHighlighterList(this);
    colors.LoadDefaultFilters();
}

}  // namespace penwick
