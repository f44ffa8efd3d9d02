#pragma once
// The highlighter module: the process-wide list of languages (positions) the text pages choose
// from, created before the main window.
#include "documents/uHighlighterTable.h"

namespace penwick {

class TdmHighlighters {
public:
    static TdmHighlighters& Instance();

    THighlighterTable& Table() { return table_; }
    // Hides the languages the user switched off and applies the stored filters, once.
    void StartUp(const std::string& notUsedHL);

private:
    TdmHighlighters() = default;
    THighlighterTable table_;
    bool started_ = false;
};

}  // namespace penwick
