#pragma once
// The highlighter module: the process-wide list of languages (positions) the text pages choose
// from, created before the main window. It presents the list to the colour options, which keep each
// language's stored filter and colours.
#include <memory>
#include <vector>

#include "config/uHighlighterList.h"
#include "documents/uHighlighterTable.h"

namespace penwick {

class TdmHighlighters : public IHighlighterList {
public:
    static TdmHighlighters& Instance();
    ~TdmHighlighters() override;

    THighlighterTable& Table() { return table_; }
    // Hides the languages the user switched off and applies the stored filters, once.
    void StartUp(const std::string& notUsedHL);

    int Count() const override { return table_.Count(); }
    IHighlighterScheme* Scheme(int index) override;

private:
    TdmHighlighters();
    void rebuildSchemes();
    THighlighterTable table_;
    std::vector<std::unique_ptr<IHighlighterScheme>> schemes_;
    bool started_ = false;
};

}  // namespace penwick
