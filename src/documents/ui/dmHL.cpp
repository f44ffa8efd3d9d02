/*
 * Builds syntax highlighting for QScintilla editors out of the built-in language styles. One
 * TdmHighlighters instance holds the position table, one TLanguageScheme per built-in language and
 * a TCompositeView for each position that mixes languages. Apply stores a position on the editor
 * as a property, and Reapply turns that position into a lexer whose per-style looks come from the
 * attribute walk in forEachAttribute. State between calls lives in editor properties (position,
 * highlighting off, given text and paper colours, busy flag) and in named child objects: a font
 * follower that reapplies on font changes, and an overlay that colours style sheets with
 * indicators. The same attribute walk tells which attribute names a style and which token class
 * each style has.
 */
#include "documents/ui/dmHL.h"

#include <Qsci/qsciscintilla.h>

#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <cctype>

#include "config/uApplicationOptions.h"
#include "config/uSystemColors.h"
#include "documents/uCustomTokenizer.h"
#include "documents/ui/uHighlighterLexer.h"
#include "documents/uLanguageStyles.h"

namespace penwick {

namespace {

// ColorToRGB's value holds red in the low byte, green in the next and blue in the third, and they
// are unpacked in that order: 0x0000FF gives QColor(255, 0, 0).
QColor toQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// An editable copy of one attribute's colours and style bits, seeded from its built-in definition.
// The definition is held by reference, so it must outlive the attribute.
class TSchemeAttribute : public IHighlighterAttribute {
public:
    explicit TSchemeAttribute(const TAttrDef& def)
        : def_(def), fg_(def.Foreground), bg_(def.Background), bits_(def.StyleBits) {}
    std::string Name() const override { return def_.Name; }
    TColor Background() const override { return bg_; }
    void SetBackground(TColor color) override { bg_ = color; }
    TColor Foreground() const override { return fg_; }
    void SetForeground(TColor color) override { fg_ = color; }
    int StyleBits() const override { return bits_; }
    // Only the low four bits are kept: 0x13 is stored as 0x3.
    void SetStyleBits(int bits) override { bits_ = bits & 0x0F; }
    const TAttrDef& Def() const { return def_; }

private:
    const TAttrDef& def_;
    TColor fg_, bg_;
    int bits_;
};

// Where the editor picks the language of a page up again when highlighting is switched back on.
constexpr const char* kPositionProperty = "penwickHighlighter";
// True while highlighting is switched off; Reapply does nothing while it is set.
constexpr const char* kPlainProperty = "penwickHighlightingOff";
// The plain text and paper colours the text view gave the editor (else the editor options' ones).
constexpr const char* kTextProperty = "penwickPlainText";
constexpr const char* kPaperProperty = "penwickPlainPaper";
// Set only while SetEditorLook changes the font, so the font follower skips that change;
// SetEditorLook reapplies once itself afterwards.
constexpr const char* kLookBusyProperty = "penwickLookBusy";

// Keeps the lexer's styles in the editor's font when the font changes.
class TFontFollower : public QObject {
public:
    static constexpr const char* kName = "penwickFontFollower";
    explicit TFontFollower(QsciScintilla* editor) : QObject(editor), editor_(editor) { setObjectName(kName); }
    // Reapplies only when the editor has a lexer and no reapply is already running. busy_ stops
    // re-entry should Reapply itself change the font. Returning false lets the event still reach
    // the editor.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == editor_ && event->type() == QEvent::FontChange && !busy_ && editor_->lexer() &&
            !editor_->property(kLookBusyProperty).toBool()) {
            busy_ = true;
            TdmHighlighters::Instance().Reapply(editor_);
            busy_ = false;
        }
        return false;
    }

private:
    QsciScintilla* editor_;
    bool busy_ = false;
};

// Style sheets inside an HTML document: the document lexer leaves them plain, so our tokenizer
// colours them with text-colour indicators laid over the lexer's styles (the style sheet language's
// own colours; font styles stay the document's).
class TStyleSheetOverlay : public QObject {
public:
    // Indicators 20 to 23 belong to kAttributes in order: 20 Comment, 21 String, 22 Value, 23
    // Keyword.
    static constexpr int kFirstIndicator = 20;
    // The style sheet attributes whose colours indicators 20..23 show.
    static constexpr const char* kAttributes[4] = {"Comment", "String", "Value", "Keyword"};
    static constexpr const char* kName = "penwickStyleSheets";
    // Helpers without meta-objects: found by name, never by type.
    static TStyleSheetOverlay* Of(QsciScintilla* editor) {
        // The static_cast holds only because this object name is given to overlays alone; null
        // when the editor has none.
        return static_cast<TStyleSheetOverlay*>(editor->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }

    TStyleSheetOverlay(QsciScintilla* editor, const TLanguageStyle& css)
        : QObject(editor), editor_(editor), language_(css.Name) {
        setObjectName(kName);
        syntax_.BlockComments = {{"/*", "*/"}};
        syntax_.IdentChars.assign(1, '-');
        syntax_.UnitSuffixes = true;
        for (const auto& words : css.Keywords) syntax_.Keywords += words + " ";
        tokenizer_ = std::make_unique<TCustomTokenizer>(syntax_);
        // Repainting is debounced: each insertion or deletion restarts a 150 ms single-shot timer,
        // so a burst of edits paints once after the last one.
        timer_.setSingleShot(true);
        timer_.setInterval(150);
        connect(&timer_, &QTimer::timeout, this, &TStyleSheetOverlay::paint);
        // Modification notices, not textChanged: large texts are told about changes only before.
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, &timer_,
                [this](int, int type, const char*, int, int, int, int, int, int, int) {
                    if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT |
                                QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
                        timer_.start();
                });
    }
    // Indicator colours from the attributes of that name.
    void SetColors(const std::vector<QColor>& colors) {
        // colors must hold at least four entries. INDIC_TEXTFORE recolours the characters
        // themselves rather than drawing a mark over them.
        for (int i = 0; i < 4; ++i) {
            editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, kFirstIndicator + i, QsciScintillaBase::INDIC_TEXTFORE);
            editor_->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, kFirstIndicator + i, colors[static_cast<size_t>(i)]);
        }
    }
    // Every indicator is cleared over the whole text before painting, so a removed style block or
    // a disabled overlay leaves no stale colour behind.
    void paint() {
        const auto len = editor_->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        for (int i = 0; i < 4; ++i) {
            editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kFirstIndicator + i);
            editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, len);
        }
        if (!enabled_) return;
        // Reads the document's bytes in place through the editor's character pointer instead of
        // copying the text.
        const char* data = reinterpret_cast<const char*>(editor_->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        if (!data) return;
        const std::string_view text(data, static_cast<std::size_t>(len));
        std::size_t from = 0;
        // For each case-insensitive "<style", the sheet runs from after the next '>' to "</style"
        // or to the end of the text. In "<style x>a{}</style>" the sheet is "a{}". The search goes
        // on from the sheet's end. An opening tag with no '>' ends the scan.
        while ((from = findNoCase(text, "<style", from)) != std::string_view::npos) {
            const std::size_t open = text.find('>', from);
            if (open == std::string_view::npos) break;
            std::size_t close = findNoCase(text, "</style", open);
            if (close == std::string_view::npos) close = text.size();
            const std::string_view sheet = text.substr(open + 1, close - open - 1);
            std::string styles(sheet.size(), '\0');
            // One style byte per sheet byte, tokenized from state 0, as if each sheet began a
            // fresh text.
            tokenizer_->Style(sheet, 0, reinterpret_cast<unsigned char*>(styles.data()));
            fill(open + 1, styles);
            from = close;
        }
    }
    void SetEnabled(bool on) {
        enabled_ = on;
        paint();
    }
    bool Enabled() const { return enabled_; }
    // "<attribute> (<language>)" of the style sheet colour shown at pos; empty where none lies.
    std::string AttributeAt(long pos) const {
        if (!enabled_) return {};
        for (int i = 0; i < 4; ++i)
            if (editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, static_cast<unsigned long>(kFirstIndicator + i), pos))
                return std::string(kAttributes[i]) + " (" + language_ + ")";
        return {};
    }

private:
    // Only the text is lowercased, so what must already be lower case. Returns npos when there is
    // no match, also when from lies past the end.
    static std::size_t findNoCase(std::string_view text, std::string_view what, std::size_t from) {
        for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
            std::size_t k = 0;
            while (k < what.size() && std::tolower(static_cast<unsigned char>(text[i + k])) == what[k]) ++k;
            if (k == what.size()) return i;
        }
        return std::string_view::npos;
    }
    // Fills one indicator range per run of equal styles. With base 100 and styles comment,
    // comment, string, string, string, indicator 20 covers 100 to 101 and indicator 21 covers 102
    // to 104. Numbers use the Value indicator. Any other style stays uncovered and shows the
    // document lexer's colour.
    void fill(std::size_t base, const std::string& styles) {
        std::size_t i = 0;
        while (i < styles.size()) {
            std::size_t j = i + 1;
            while (j < styles.size() && styles[j] == styles[i]) ++j;
            int indicator = -1;
            switch (styles[i]) {
                case csComment: indicator = 0; break;
                case csString: indicator = 1; break;
                case csNumber: indicator = 2; break;
                case csKeyword: indicator = 3; break;
                default: break;
            }
            if (indicator >= 0) {
                editor_->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, kFirstIndicator + indicator);
                editor_->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(base + i),
                                       static_cast<long>(j - i));
            }
            i = j;
        }
    }

    QsciScintilla* editor_;
    std::string language_;
    TCustomSyntax syntax_;  // quotes: the default ones
    std::unique_ptr<TCustomTokenizer> tokenizer_;
    QTimer timer_;
    bool enabled_ = true;
};

}  // namespace

// A built-in language as the colour options see it: its name, its position's filter and its colour
// attributes.
class TLanguageScheme : public IHighlighterScheme {
public:
    // ownFilter_ starts as the filter of the last table position that uses this language. It is
    // kept for when the language has no position.
    TLanguageScheme(THighlighterTable& table, int tableIndex)
        : table_(table), tableIndex_(tableIndex), style_(LanguageStyle(tableIndex)) {
        for (const TAttrDef& def : style_.Attributes) attributes_.push_back(std::make_unique<TSchemeAttribute>(def));
        for (int i = 0; i < table_.Count(); ++i)
            if (table_.At(i).TableIndex == tableIndex_) ownFilter_ = table_.Filter(i);
    }
    std::string Name() const override { return style_.Name; }
    bool IsComposite() const override { return false; }
    int SubSchemeCount() const override { return 0; }
    IHighlighterScheme* SubScheme(int) override { return nullptr; }
    // The position is looked up on every call, so later changes to the table are followed. With no
    // position, the scheme's own filter is read or written instead.
    std::string Filter() const override {
        const int position = positionOf();
        return position >= 0 ? table_.Filter(position) : ownFilter_;
    }
    void SetFilter(const std::string& filter) override {
        const int position = positionOf();
        if (position >= 0) table_.SetFilter(position, filter);
        else ownFilter_ = filter;
    }
    int AttributeCount() const override { return static_cast<int>(attributes_.size()); }
    IHighlighterAttribute* Attribute(int index) override {
        return index >= 0 && index < AttributeCount() ? attributes_[static_cast<size_t>(index)].get() : nullptr;
    }
    const TLanguageStyle& Style() const { return style_; }
    const std::vector<std::unique_ptr<TSchemeAttribute>>& Attributes() const { return attributes_; }

private:
    // The first table position that uses this language, or -1 when none does.
    int positionOf() const {
        for (int i = 0; i < table_.Count(); ++i)
            if (table_.At(i).TableIndex == tableIndex_) return i;
        return -1;
    }
    THighlighterTable& table_;
    int tableIndex_;
    const TLanguageStyle& style_;
    std::vector<std::unique_ptr<TSchemeAttribute>> attributes_;
    std::string ownFilter_;  // for a language whose position is hidden
};

namespace {

// A position mixing languages (HTML with its scripts and styles): its own language first, then the
// languages inside it; name, filter and stored colours are those of the first.
class TCompositeView : public IHighlighterScheme {
public:
    // inner must not be empty: Filter and SetFilter go to its front entry.
    TCompositeView(std::string name, std::vector<TLanguageScheme*> inner) : name_(std::move(name)), inner_(std::move(inner)) {}
    std::string Name() const override { return name_; }
    bool IsComposite() const override { return true; }
    int SubSchemeCount() const override { return static_cast<int>(inner_.size()); }
    IHighlighterScheme* SubScheme(int index) override {
        return index >= 0 && index < SubSchemeCount() ? inner_[static_cast<size_t>(index)] : nullptr;
    }
    std::string Filter() const override { return inner_.front()->Filter(); }
    void SetFilter(const std::string& filter) override { inner_.front()->SetFilter(filter); }
    int AttributeCount() const override { return 0; }
    IHighlighterAttribute* Attribute(int) override { return nullptr; }
    const std::vector<TLanguageScheme*>& Inner() const { return inner_; }

private:
    std::string name_;
    std::vector<TLanguageScheme*> inner_;
};

// A linear search by language name. It returns -1 for an unknown name, which language() turns into
// null.
int tableIndexOfName(const std::string& name) {
    for (int i = 0; i < THighlighterTable::BuiltInCount(); ++i)
        if (LanguageStyle(i).Name == name) return i;
    return -1;
}

}  // namespace

// A function-local static, built on first use; its constructor registers it with the colour
// options.
TdmHighlighters& TdmHighlighters::Instance() {
    static TdmHighlighters module;
    return module;
}

// Schemes are created in table-index order, so languages_[i] is built-in language i; language()
// relies on that.
TdmHighlighters::TdmHighlighters() {
    for (int i = 0; i < THighlighterTable::BuiltInCount(); ++i)
        languages_.push_back(std::make_unique<TLanguageScheme>(table_, i));
    rebuildSchemes();
    ApplicationOptions().Colors().SetHighlighterList(this);
}

TdmHighlighters::~TdmHighlighters() = default;

TLanguageScheme* TdmHighlighters::language(int tableIndex) {
    return tableIndex >= 0 && tableIndex < static_cast<int>(languages_.size()) ? languages_[static_cast<size_t>(tableIndex)].get()
                                                                               : nullptr;
}

// composites_ gets one entry per table position, null for single-language positions, so Scheme,
// Reapply, forEachAttribute and DrawsWithoutStyles can index it by position. It must be rebuilt
// whenever the table's positions change. The inner list holds the own language, then the embedded
// languages, then the base, each once: own A, embedded B and C, base A gives [A, B, C]. Unknown
// names are skipped.
void TdmHighlighters::rebuildSchemes() {
    composites_.clear();
    for (int i = 0; i < table_.Count(); ++i) {
        const TCompositeScheme* composite = table_.Composite(i);
        if (!composite) {
            composites_.push_back(nullptr);
            continue;
        }
        const int own = table_.At(i).TableIndex;
        std::vector<TLanguageScheme*> inner{language(own)};
        auto add = [&](const std::string& name) {
            TLanguageScheme* scheme = language(tableIndexOfName(name));
            if (scheme && std::find(inner.begin(), inner.end(), scheme) == inner.end()) inner.push_back(scheme);
        };
        for (const auto& embedded : composite->Embedded) add(embedded.Language);
        add(composite->Base);
        composites_.push_back(std::make_unique<TCompositeView>(table_.PositionName(i), std::move(inner)));
    }
}

// A mixing position answers with its composite view, any other with its language's scheme.
IHighlighterScheme* TdmHighlighters::Scheme(int index) {
    if (index < 0 || index >= table_.Count()) return nullptr;
    if (IHighlighterScheme* composite = composites_[static_cast<size_t>(index)].get()) return composite;
    return language(table_.At(index).TableIndex);
}

// Only the first call acts. The schemes are rebuilt because the table's positions may have
// changed, and the list is handed to the colour options again before they load default filters.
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

// An invalid position falls back to 0. The position's stored colours are loaded into the schemes
// before Reapply builds the lexer from them, and clearing the plain flag lets Reapply act.
void TdmHighlighters::Apply(QsciScintilla* editor, int position) {
    if (!editor) return;
    if (!table_.IsValid(position)) position = 0;
    TColorOptions& colors = ApplicationOptions().Colors();
    colors.SetHighlighterList(this);
    colors.LoadScheme(position);
    editor->setProperty(kPositionProperty, position);
    editor->setProperty(kPlainProperty, false);
    Reapply(editor);
}

void TdmHighlighters::Reapply(QsciScintilla* editor) {
    if (!editor || editor->property(kPlainProperty).toBool()) return;
    // A missing or invalid position property means position 0.
    int position = editor->property(kPositionProperty).isValid() ? editor->property(kPositionProperty).toInt() : 0;
    if (!table_.IsValid(position)) position = 0;
    const int tableIndex = table_.At(position).TableIndex;
    const TLanguageStyle& style = LanguageStyle(tableIndex);

    // The plain look: the editor's font, the editor options' text and background colours.
    TEditorOptions& options = ApplicationOptions().Editor();
    const QFont font = editor->font();
    const QVariant givenText = editor->property(kTextProperty), givenPaper = editor->property(kPaperProperty);
    const QColor text = givenText.isValid() ? givenText.value<QColor>() : toQColor(options.Font().Color);
    const QColor paper = givenPaper.isValid() ? givenPaper.value<QColor>() : toQColor(options.Background());
    TLexerLooks looks;
    looks.Default = {text, paper, font};

    // Each attribute starts from the plain look and replaces colour or paper only where they are
    // not clNone. Bold, italic and underline are set from the bits either way, so a cleared bit
    // overrides the editor font. A style named by several attributes keeps the look of the last
    // one walked.
    forEachAttribute(position, [&](const IHighlighterAttribute& a, const std::vector<int>& styles) {
            const auto* attr = &a;
            TStyleLook look = looks.Default;
            if (attr->Foreground() != clNone) look.Color = toQColor(attr->Foreground());
            if (attr->Background() != clNone) look.Paper = toQColor(attr->Background());
            const int bits = attr->StyleBits();
            look.Font.setBold(bits & fsBoldBit);
            look.Font.setItalic(bits & fsItalicBit);
            look.Font.setUnderline(bits & fsUnderlineBit);
            for (int s : styles) looks.Styles[s] = look;
    });

    // Languages with custom styles get a table lexer, the others a named lexer. The old lexer is
    // deleted later, and only when the editor owns it.
    QsciLexer* old = editor->lexer();
    QsciLexer* lexer = style.Custom() ? static_cast<QsciLexer*>(new TTableLexer(style, looks, editor))
                                      : static_cast<QsciLexer*>(new TNamedLexer(style, looks, editor));
    lexer->setDefaultFont(font);
    lexer->setDefaultColor(text);
    lexer->setDefaultPaper(paper);
    editor->setLexer(lexer);
    if (old && old->parent() == editor) old->deleteLater();
    for (const auto& [name, value] : style.Properties)
        editor->SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, name.c_str(), value.c_str());
    // Set after the style's own properties, so folding stays off even when a style sets "fold".
    editor->SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "0");
    // Installed once per editor; it is found again by its object name.
    if (!editor->findChild<QObject*>(TFontFollower::kName, Qt::FindDirectChildrenOnly))
        editor->installEventFilter(new TFontFollower(editor));

    // Style sheets inside the document: the document lexer leaves them plain.
    auto* overlay = TStyleSheetOverlay::Of(editor);
    // The overlay is used only when a mixing position contains a language whose lexer is "css"; if
    // several do, the last wins. Otherwise an existing overlay is disabled but kept.
    const auto* composite = dynamic_cast<TCompositeView*>(composites_[static_cast<size_t>(position)].get());
    TLanguageScheme* sheet = nullptr;
    if (composite)
        for (TLanguageScheme* inner : composite->Inner())
            if (inner->Style().Lexer == "css") sheet = inner;
    if (!sheet) {
        if (overlay) overlay->SetEnabled(false);
        return;
    }
    // Each editor gets its overlay once, with the first style sheet language it meets, and that
    // language name stays fixed; later reapplies update only the colours.
    if (!overlay) overlay = new TStyleSheetOverlay(editor, sheet->Style());
    // Each indicator defaults to the plain text colour; a matching attribute that has a foreground
    // colour replaces it.
    std::vector<QColor> colors(4, text);
    for (const auto& attr : sheet->Attributes())
        for (int i = 0; i < 4; ++i)
            if (attr->Name() == TStyleSheetOverlay::kAttributes[i] && attr->Foreground() != clNone) colors[static_cast<size_t>(i)] = toQColor(attr->Foreground());
    overlay->SetColors(colors);
    overlay->SetEnabled(true);
}

// For a mixing position, inner schemes are walked from the last down to the second, then the
// first: [A, B, C] gives C, B, A. A scheme other than the hypertext lexer passes its HtmlStyles,
// its style numbers inside the document, and the rest pass Styles.
void TdmHighlighters::forEachAttribute(
    int position, const std::function<void(const IHighlighterAttribute&, const std::vector<int>& styles)>& fn) {
    if (!table_.IsValid(position)) position = 0;
    auto paint = [&](const TLanguageScheme& scheme, bool embedded) {
        for (const auto& attr : scheme.Attributes()) fn(*attr, embedded ? attr->Def().HtmlStyles : attr->Def().Styles);
    };
    if (const auto* composite = dynamic_cast<TCompositeView*>(composites_[static_cast<size_t>(position)].get())) {
        // The document around the scripts first, then the scripts, the position's own language last.
        const auto& inner = composite->Inner();
        for (std::size_t i = inner.size(); i-- > 1;) paint(*inner[i], inner[i]->Style().Lexer != "hypertext");
        paint(*inner.front(), false);
    } else {
        paint(*language(table_.At(position).TableIndex), false);
    }
}

// Gives the last attribute whose styles include style, matching the one whose look Reapply kept;
// empty when none does.
std::string TdmHighlighters::StyleAttributeName(int position, int style) {
    std::string name;
    forEachAttribute(position, [&](const IHighlighterAttribute& attr, const std::vector<int>& styles) {
        if (std::find(styles.begin(), styles.end(), style) != styles.end()) name = attr.Name();
    });
    return name;
}

// The overlay is asked first because its indicator colour is drawn over the lexer's style at that
// position.
std::string TdmHighlighters::AttributeNameAt(QsciScintilla* editor, long pos) {
    if (!editor || !editor->lexer()) return {};
    if (const auto* overlay = TStyleSheetOverlay::Of(editor))
        if (std::string sheet = overlay->AttributeAt(pos); !sheet.empty()) return sheet;
    const QVariant position = editor->property(kPositionProperty);
    const int style = static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    return StyleAttributeName(position.isValid() ? position.toInt() : 0, style);
}

// Styles no attribute names stay Code; style numbers outside 0 to 255 are ignored.
std::array<TTokenClass, 256> TdmHighlighters::StyleTokenClasses(int position) {
    std::array<TTokenClass, 256> classes;
    classes.fill(TTokenClass::Code);
    // Later attributes win, as they do for the look (the position's own language is painted last).
    forEachAttribute(position, [&](const IHighlighterAttribute& attr, const std::vector<int>& styles) {
        const TTokenClass c = AttributeTokenClass(attr.Name());
        for (int s : styles)
            if (s >= 0 && s < 256) classes[static_cast<std::size_t>(s)] = c;
    });
    return classes;
}

// The busy flag keeps the font follower from reapplying during the font change; Reapply then runs
// once with the new font and colours. The widget-level setFont is called explicitly.
void TdmHighlighters::SetEditorLook(QsciScintilla* editor, const QFont& font, const QColor& text, const QColor& paper) {
    if (!editor) return;
    editor->setProperty(kTextProperty, text);
    editor->setProperty(kPaperProperty, paper);
    // The widget's font is where the lexer's styles take theirs from.
    editor->setProperty(kLookBusyProperty, true);
    editor->QWidget::setFont(font);
    editor->setProperty(kLookBusyProperty, false);
    Reapply(editor);
}

// True only for a single-language position whose language is table index 0.
bool TdmHighlighters::DrawsWithoutStyles(int position) const {
    if (!table_.IsValid(position)) position = 0;
    // The first built-in language is plain text.
    return table_.At(position).TableIndex == 0 && !composites_[static_cast<std::size_t>(position)];
}

// Switching off sets the plain flag first, so later Reapply calls do nothing until highlighting is
// switched back on. Disabling the overlay also clears its indicators. The lexer is removed and the
// plain colours are restored, either the ones given or the editor options' ones.
void TdmHighlighters::ApplyHighlighting(QsciScintilla* editor, bool on) {
    if (!editor) return;
    editor->setProperty(kPlainProperty, !on);
    if (on) {
        Reapply(editor);
        return;
    }
    if (auto* overlay = TStyleSheetOverlay::Of(editor)) overlay->SetEnabled(false);
    QsciLexer* old = editor->lexer();
    editor->setLexer(nullptr);
    if (old && old->parent() == editor) old->deleteLater();
    TEditorOptions& options = ApplicationOptions().Editor();
    const QVariant givenText = editor->property(kTextProperty), givenPaper = editor->property(kPaperProperty);
    editor->setColor(givenText.isValid() ? givenText.value<QColor>() : toQColor(options.Font().Color));
    editor->setPaper(givenPaper.isValid() ? givenPaper.value<QColor>() : toQColor(options.Background()));
    editor->setFont(editor->font());
}

// Earlier action groups are children of the menu and are deleted, so rebuilding does not pile them
// up. Each position gets a checkable action whose data is the position. A handler connected with
// context as receiver is dropped when context is destroyed.
void TdmHighlighters::BuildSchemeMenu(QMenu* menu, QObject* context, const std::function<void(int)>& choose) {
    if (!menu) return;
    menu->clear();
    for (QActionGroup* g : menu->findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly)) delete g;
    auto* group = new QActionGroup(menu);
    for (int i = 0; i < table_.Count(); ++i) {
        QAction* a = menu->addAction(QString::fromStdString(table_.PositionName(i)));
        a->setCheckable(true);
        a->setData(i);
        group->addAction(a);
        QObject::connect(a, &QAction::triggered, context ? context : menu, [choose, i] {
            if (choose) choose(i);
        });
    }
}

// Checks the entry whose data equals position and unchecks all the others.
void TdmHighlighters::CheckSchemeEntry(QMenu* menu, int position) {
    if (!menu) return;
    for (QAction* a : menu->actions()) a->setChecked(a->data().toInt() == position);
}

}  // namespace penwick
