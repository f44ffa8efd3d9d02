#include "documents/dmHL.h"

#include "config/uRegistryEx.h"

namespace penwick {

TdmHighlighters& TdmHighlighters::Instance() {
    static TdmHighlighters module;
    return module;
}

void TdmHighlighters::StartUp(const std::string& notUsedHL) {
    if (started_) return;
    started_ = true;
    table_.StartUp(notUsedHL, [this](const std::string& name) -> std::optional<std::string> {
        TRegistryEx reg;
        const int position = table_.PositionByName(name);
        if (position < 0 || !reg.OpenKeyReadOnly(table_.ColorKey(position))) return std::nullopt;
        const std::string filter = reg.ReadTextDef(THighlighterTable::DefaultFilterValue, "");
        if (filter.empty()) return std::nullopt;
        return filter;
    });
}

}  // namespace penwick
