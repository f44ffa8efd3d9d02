#pragma once
// The template options ("Template\"). The group also carries the code templates themselves: the
// template list in its file form (the lines of "penwick.ctm"), which the template code reads from
// and writes to that file and parses into names and texts. Load and Save touch only the stored
// switch; the list never goes to the settings store.
#include <string>
#include <vector>

#include "config/uCustomOptions.h"

namespace penwick {

class TTemplateOptions : public TCustomOptions {
public:
    TTemplateOptions();

    void Save() override;
    void Load() override;

    // Template names match with regard to case.
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on) { caseSensitive_ = on; }

    // The template list, one line of the template file per entry.
    const std::vector<std::string>& TemplateLines() const { return templateLines_; }
    void SetTemplateLines(std::vector<std::string> lines) { templateLines_ = std::move(lines); }

protected:
    void Exchange(TExchange& io) override;

private:
    bool caseSensitive_ = false;
    std::vector<std::string> templateLines_;
};

}  // namespace penwick
