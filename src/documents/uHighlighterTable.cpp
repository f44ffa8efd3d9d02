#include "documents/uHighlighterTable.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/uUtils.h"
#include "config/uHighlighterList.h"
#include "config/uRegistryEx.h"
#include "documents/uFoldRegions.h"

namespace penwick {

namespace {

struct TBuiltIn {
    const char* name;
    const char* filter;
};

// The order is part of the stored settings: "notUsedHL" counts positions in it.
constexpr TBuiltIn kBuiltIn[] = {
    {"Text File", "Text Files (*.txt)|*.txt"},
    {"MS-DOS Batch File", "MS-DOS Batch Files (*.bat;*.cmd)|*.bat;*.cmd"},
    {"HTML Document", "HTML Documents (*.htm;*.html)|*.htm;*.html"},
    {"ASP File", "ASP Files (*.asp)|*.asp"},
    {"Msg file", "Msg Files (*.msg)|*.msg"},
    {"Baan 4GL File", "Baan 4GL Files (*.cln)|*.cln"},
    {"CA-Clipper File", "CA-Clipper Files (*.prg,*.ch,*.inc)|*.prg;*.ch;*.inc"},
    {"Cache File", "Cache Files (*.mac,*.inc,*.int)|*.mac;*.inc;*.int"},
    {"CPM report", "CPM Reports (*.rdf;*.rif;*.rmf;*.rxf)|*.rdf;*.rif;*.rmf;*.rxf"},
    {"C++ File", "C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp"},
    {"Cascading Stylesheet", "Cascading Stylesheets (*.css)|*.css"},
    {"Fortran File", "Fortran Files (*.for)|*.for"},
    {"Borland Form File", "Borland Form Files (*.dfm;*.xfm)|*.dfm;*.xfm"},
    {"Foxpro File", "Foxpro Files (*.prg)|*.prg"},
    {"CORBA IDL file", "CORBA IDL Files (*.idl)|*.idl"},
    {"INI File", "INI Files (*.ini,*.reg)|*.ini;*.reg"},
    {"Java File", "Java Files (*.java)|*.java"},
    {"Javascript File", "Javascript Files (*.js)|*.js"},
    {"Pascal File", "Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc; *.~pas;*.~dfm"},
    {"Modula-3 File", "Modula-3 Files (*.m3)|*.m3"},
    {"Perl File", "Perl Files (*.pl;*.pm;*.cgi)|*.pl;*.pm;*.cgi"},
    {"PHP File", "PHP Files (*.php,*.php3,*.phtml,*.inc)|*.php;*.php3;*.phtml;*.inc"},
    {"Python File", "Python Files (*.py)|*.py"},
    {"SQL File", "SQL Files (*.sql)|*.sql"},
    {"Visual Basic File", "Visual Basic Files (*.bas)|*.bas"},
    {"VBScript File", "VBScript Files (*.vbs)|*.vbs"},
    {"x86 Assembly File", "x86 Assembly Files (*.asm)|*.asm"},
    {"XML Document", "XML Document (*.xml,*.xsd,*.xsl,*.xslt,*.dtd;*.rdf;*.xul)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd;*.rdf;*.xul"},
    {"UNIX Shell Scripts", "UNIX Shell Scripts (*.sh,*gbs,*.conf)|*.sh;*.gbs;*.conf"},
    {"Progress Files", "Progress Files (*.w;*.p;*.i)|*.w;*.p;*.i"},
    {"Standard ML Files", "Standard ML Files (*.sml)|*.sml"},
    {"Modelica Files", "Modelica Files (*.mo)|*.mo"},
    {"Gembase Files", "Gembase Files (*.dml;*.gem)|*.dml;*.gem"},
    {"Semanta DD Files", "Semanta DD Files (*.sdd)|*.sdd"},
    {"Tcl/Tk Files", "Tcl/Tk Files (*.tcl)|*.tcl"},
    {"DSP Files", "DSP Files (*.dsp;*.inc)|*.dsp;*.inc"},
    {"Kix Scripts", "KiXtart Scripts (*.kix)|*.kix"},
    {"GW-TEL Script Files", "GW-TEL Script Files (*.gws)|*.gws"},
    {"C# File", "C# Files (*.cs)|*.cs"},
    {"TeX File", "TeX Files (*.tex)|*.tex"},
    {"Ruby File", "Ruby Files (*.rb,*.rbw)|*.rb;*.rbw"},
    {"AWK File", "AWK Scripts (*.awk)|*.awk"},
    {"Cobol File", "COBOL Files (*.cbl;*.cob)|*.cbl;*.cob"},
    {"Haskell C++", "C++ Files (*.c,*.cpp,*.h,*.hpp)|*.c;*.cpp;*.h;*.hpp"},
    {"68HC11 Assembler", "68HC11 Assembler Files (*.hc11,*.asm,*.asc)|*.hc11;*.asm;*.asc"},
    {"HP48", "HP48 Files (*.s,*.sou,*.a,*.hp)|*.s;*.sou;*.a;*.hp"},
    {"Vrml97/X3D World", "Vrml97/X3D World (*.wrl;*.wrml;*.vrl;*.vrml;*.x3d)|*.wrl;*.wrml;*.vrl;*.vrml;*.x3d"},
    {"DOT Graph Drawing Description", "DOT Graph Drawing Description (*.dot)|*.dot"},
    {"Eiffel", "Eiffel (*.e;*.ace)|*.e;*.ace"},
    {"Scilab Files", "Scilab files (*.sce;*.sci)|*.sce;*.sci"},
    {"NSIS Script", "NSIS Script Files (*.nsi)|*.nsi"},
    {"Inno Setup Scripts", "Inno Setup Scripts (*.iss)|*.iss"},
    {"Galaxy File", "Galaxy Files (*.gtv;*.galrep;*.txt)|*.gtv;*.galrep;*.txt"},
    {"Resource File", "Resource Files (*.rc)|*.rc"},
    {"LEGO LDraw File", "LEGO LDraw Files (*.ldr)|*.ldr"},
    {"R files", "R files (*.r, *q)|*.r;*.q"},
    {"ActionScript File", "ActionScript Files (*.as; *.mx)|*.as;*.mx"},
    {"RSL File", "RSL Files (*.mac;*.rsl;*.sub)|*.mac;*.rsl;*.sub"},
    // Masks may name whole files: that is how a file without an extension finds its language.
    {"Makefile", "Makefiles (Makefile;makefile;GNUmakefile;*.mk;*.mak)|Makefile;makefile;GNUmakefile;*.mk;*.mak"},
};
constexpr int kBuiltInCount = static_cast<int>(std::size(kBuiltIn));

// Script tags name their language in a language="..." or type="..." attribute.
const TCompositeScheme kHtmlComposite{
    "HTML Document",
    {
        {"Cascading Stylesheet", "<style[^>]*>", "</style>"},
        {"Javascript File", R"(<script[^>]*\b(language|type)\s*=\s*["']?[^"'>]*javascript[^>]*>)", "</script>"},
        {"VBScript File", R"(<script[^>]*\b(language|type)\s*=\s*["']?[^"'>]*vbscript[^>]*>)", "</script>"},
    }};
const TCompositeScheme kAspComposite{"HTML Document", {{"ASP File", "<%", "%>"}}};
const TCompositeScheme kPhpComposite{
    "HTML Document",
    {
        {"PHP File", R"(<\?(php)?)", R"(\?>)"},
        {"PHP File", R"(<script[^>]*\b(language|type)\s*=\s*["']?[^"'>]*php[^>]*>)", "</script>"},
    }};

const TCompositeScheme* compositeOfTableIndex(int tableIndex) {
    switch (tableIndex) {
        case 2: return &kHtmlComposite;
        case 3: return &kAspComposite;
        case 21: return &kPhpComposite;
        default: return nullptr;
    }
}

}  // namespace

THighlighterTable::THighlighterTable() {
    positions_.reserve(kBuiltInCount);
    for (int i = 0; i < kBuiltInCount; ++i) positions_.push_back({kBuiltIn[i].name, kBuiltIn[i].filter, i});
    startupNames_ = NamesFromOne();
}

int THighlighterTable::BuiltInCount() { return kBuiltInCount; }

int THighlighterTable::FindByExtension(const std::string& pattern) const {
    if (pattern.empty()) return -1;
    const std::string forms[] = {pattern + ")", pattern + ";", pattern + ","};
    for (int i = 0; i < Count(); ++i)
        for (const auto& form : forms)
            if (positions_[i].Filter.find(form) != std::string::npos) return i;
    return -1;
}

int THighlighterTable::FindByFileName(const std::string& fileName) const {
    const auto slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (base.empty()) return -1;
    for (int i = 0; i < Count(); ++i)
        for (const std::string& mask : SplitAt(';', FilterMasksOf(positions_[i].Filter)))
            if (mask == base && mask.find_first_of("*?") == std::string::npos) return i;
    return -1;
}

int THighlighterTable::PositionByName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (positions_[i].Name == name) return i;
    return -1;
}

std::string THighlighterTable::PositionName(int position) const {
    return IsValid(position) ? positions_[position].Name : std::string();
}

std::string THighlighterTable::Filter(int position) const {
    return IsValid(position) ? positions_[position].Filter : std::string();
}

void THighlighterTable::SetFilter(int position, const std::string& filter) {
    if (IsValid(position)) positions_[position].Filter = filter;
}

std::string THighlighterTable::FilterMasks(int position) const { return FilterMasksOf(Filter(position)); }

void THighlighterTable::SetFilterMasks(int position, const std::string& masks) {
    if (IsValid(position)) positions_[position].Filter = FilterWithMasks(positions_[position].Filter, masks);
}

const TCompositeScheme* THighlighterTable::Composite(int position) const {
    return IsValid(position) ? compositeOfTableIndex(positions_[position].TableIndex) : nullptr;
}

std::vector<int> THighlighterTable::ParseHiddenLanguages(const std::string& text) {
    std::vector<int> numbers;
    for (const std::string& part : SplitAt('-', text)) {
        int value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec == std::errc() && ptr == part.data() + part.size() && value >= 0) numbers.push_back(value);
    }
    std::sort(numbers.begin(), numbers.end());
    // The same number twice would otherwise remove a second, innocent position.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::string THighlighterTable::FormatHiddenLanguages(const std::vector<int>& numbers) {
    std::string text;
    for (int n : numbers) text += std::to_string(n) + "-";
    return text;
}

std::vector<int> THighlighterTable::HideLanguages(const std::string& notUsedHL) {
    const std::vector<int> numbers = ParseHiddenLanguages(notUsedHL);
    std::vector<int> applied;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
        const int position = *it + 1;
        if (position <= TextPosition || position >= Count()) continue;
        positions_.erase(positions_.begin() + position);
        applied.insert(applied.begin(), *it);
    }
    return applied;
}

void THighlighterTable::ApplyDefaultFilters(
    const std::function<std::optional<std::string>(const std::string& name)>& read) {
    if (!read) return;
    for (auto& p : positions_) {
        const auto stored = read(p.Name);
        if (stored && !stored->empty()) p.Filter = *stored;
    }
}

void THighlighterTable::StartUp(const std::string& notUsedHL,
                                const std::function<std::optional<std::string>(const std::string& name)>& readFilter) {
    startupNames_ = NamesFromOne();
    hidden_ = HideLanguages(notUsedHL);
    ApplyDefaultFilters(readFilter);
}

std::vector<std::string> THighlighterTable::NamesFromOne() const {
    std::vector<std::string> names;
    for (int i = 1; i < Count(); ++i) names.push_back(positions_[i].Name);
    return names;
}

std::string THighlighterTable::OpenDialogFilter() const {
    std::string filter = "All Files (*.*)|*.*";
    for (const auto& p : positions_) filter += "|" + p.Filter;
    return filter;
}

void THighlighterTable::LoadFoldRegions(TFoldRegions& regions, int position) const {
    penwick::LoadFoldRegions(regions, PositionName(position));
}

std::string THighlighterTable::ExtensionPattern(const std::string& fileName) {
    const auto slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == base.size()) return {};
    std::string pattern = "*";
    pattern.append(base, dot, std::string::npos);
    for (auto& c : pattern) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return pattern;
}

}  // namespace penwick
