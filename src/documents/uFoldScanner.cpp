#include "documents/uFoldScanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace penwick {

namespace {

enum class TokenType { ParentClose = 0, Close = 1, Skip = 2, Open = 3 };

struct Token {
    std::string text;  // lower-cased in a case-insensitive context
    TokenType type = TokenType::Open;
    int index = 0;  // Open: region; Close: close id; Skip: skip
    bool boundaryBefore = false;
    bool boundaryAfter = false;
    // An enclosing block's closing compares as the enclosing language does ("</SCRIPT>" ends a
    // script although the script's own language minds case).
    bool caseSensitive = true;
};

struct Skip {
    std::string close;
    TSkipKind kind = TSkipKind::Line;
    char escape = 0;
    int foldCloseId = -1;  // >= 0 when the skipped text folds as a region
};

struct Context {
    bool caseSensitive = true;
    std::vector<Token> tokens;
    std::array<std::vector<int>, 256> byFirst;  // token indexes by (folded) first byte, best first
    std::array<bool, 256> special{};            // bytes at which something may start
    bool wordsAtomic = true;                    // no token can start inside a word
    std::vector<int> regionCloseId;             // per region
    std::vector<int> regionInner;               // per region: context index or -1
    std::vector<bool> regionBracket;            // per region: a character region
    int closeCount = 0;                         // number of distinct closing texts
    std::vector<Skip> skips;
    std::string parentClose;  // empty in the outermost context
    bool parentCaseSensitive = true;
};

constexpr std::array<bool, 256> makeWordTable() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
    return t;
}
constexpr std::array<bool, 256> kWord = makeWordTable();

inline unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

std::string folded(const std::string& s, bool caseSensitive) {
    std::string r = s;
    if (!caseSensitive)
        for (auto& c : r) c = static_cast<char>(lower(static_cast<unsigned char>(c)));
    return r;
}

bool isWordByte(char c) { return kWord[static_cast<unsigned char>(c)]; }

}  // namespace

struct TFoldScanner::Compiled {
    std::vector<Context> contexts;

    int build(const TFoldRegions& regions, const std::string& parentClose, bool parentCaseSensitive) {
        const int self = static_cast<int>(contexts.size());
        contexts.emplace_back();
        {
            Context& c = contexts[self];
            c.caseSensitive = regions.CaseSensitive;
            c.parentClose = folded(parentClose, parentCaseSensitive);
            c.parentCaseSensitive = parentCaseSensitive;
        }
        std::vector<Token> tokens;
        std::vector<std::string> closeTexts;
        std::vector<int> closeIds, inner;
        std::vector<bool> brackets;
        auto closeIdOf = [&](const std::string& text) {
            const auto it = std::find(closeTexts.begin(), closeTexts.end(), text);
            if (it != closeTexts.end()) return static_cast<int>(it - closeTexts.begin());
            closeTexts.push_back(text);
            return static_cast<int>(closeTexts.size() - 1);
        };
        auto boundaries = [](Token& t, bool whole) {
            t.boundaryBefore = whole && !t.text.empty() && isWordByte(t.text.front());
            t.boundaryAfter = whole && !t.text.empty() && isWordByte(t.text.back());
        };

        std::vector<Skip> skips;
        std::vector<bool> foldedIntoSkip(regions.Regions.size(), false);
        for (std::size_t s = 0; s < regions.Skips.size(); ++s) {
            const auto& src = regions.Skips[s];
            Skip sk{folded(src.Close, regions.CaseSensitive), src.Kind, src.Escape, -1};
            if (src.Kind != TSkipKind::Line) {
                for (std::size_t r = 0; r < regions.Regions.size(); ++r)
                    if (regions.Regions[r].Open == src.Open && regions.Regions[r].Close == src.Close) {
                        sk.foldCloseId = closeIdOf(folded(src.Close, regions.CaseSensitive));
                        foldedIntoSkip[r] = true;
                    }
            }
            skips.push_back(sk);
            if (src.Open.empty()) continue;
            Token t{folded(src.Open, regions.CaseSensitive), TokenType::Skip, static_cast<int>(s)};
            boundaries(t, true);
            tokens.push_back(t);
        }
        for (std::size_t r = 0; r < regions.Regions.size(); ++r) {
            const auto& src = regions.Regions[r];
            const bool whole = src.Kind == TFoldRegionKind::Keyword && src.WholeWords;
            const int closeId = closeIdOf(folded(src.Close, regions.CaseSensitive));
            closeIds.push_back(closeId);
            inner.push_back(-1);
            brackets.push_back(src.Kind == TFoldRegionKind::Character);
            if (src.Open.empty() || src.Close.empty() || foldedIntoSkip[r]) continue;
            Token open{folded(src.Open, regions.CaseSensitive), TokenType::Open, static_cast<int>(r)};
            boundaries(open, whole);
            tokens.push_back(open);
            Token close{folded(src.Close, regions.CaseSensitive), TokenType::Close, closeId};
            boundaries(close, whole);
            if (std::none_of(tokens.begin(), tokens.end(), [&](const Token& t) {
                    return t.type == TokenType::Close && t.text == close.text && t.boundaryAfter == close.boundaryAfter;
                }))
                tokens.push_back(close);
        }
        if (!parentClose.empty()) {
            Token t{folded(parentClose, parentCaseSensitive), TokenType::ParentClose, 0};
            t.caseSensitive = parentCaseSensitive;
            tokens.push_back(t);
        }
        // Longest first, so "end if" wins over "end" and "<pre" over "<p"; at equal length a
        // closing beats a skip, which beats an opening.
        std::stable_sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) {
            if (a.text.size() != b.text.size()) return a.text.size() > b.text.size();
            return static_cast<int>(a.type) < static_cast<int>(b.type);
        });

        // Inner contexts are built after this one is complete: `contexts` may reallocate.
        for (std::size_t r = 0; r < regions.Regions.size(); ++r)
            if (regions.Regions[r].Inner && !foldedIntoSkip[r])
                inner[r] = build(*regions.Regions[r].Inner, regions.Regions[r].Close, regions.CaseSensitive);

        Context& c = contexts[self];
        c.tokens = std::move(tokens);
        c.skips = std::move(skips);
        c.regionCloseId = std::move(closeIds);
        c.regionInner = std::move(inner);
        c.regionBracket = std::move(brackets);
        c.closeCount = static_cast<int>(closeTexts.size());
        c.special['\r'] = c.special['\n'] = true;
        for (std::size_t t = 0; t < c.tokens.size(); ++t) {
            Token& token = c.tokens[t];
            if (!c.caseSensitive && token.caseSensitive) {  // the context folds every byte it looks up
                token.caseSensitive = false;
                token.text = folded(token.text, false);
            }
            const auto first = static_cast<unsigned char>(token.text.front());
            c.byFirst[first].push_back(static_cast<int>(t));
            c.special[first] = true;
            if (!token.caseSensitive && first >= 'a' && first <= 'z') {
                c.special[first - 32] = true;
                if (c.caseSensitive) c.byFirst[first - 32].push_back(static_cast<int>(t));
            }
            if (isWordByte(c.tokens[t].text.front()) && !c.tokens[t].boundaryBefore) c.wordsAtomic = false;
        }
        return self;
    }
};

namespace {

// Length of the text matched by token at i, or 0. A blank in the token matches a run of blanks and
// tabs.
std::size_t matchAt(const unsigned char* p, std::size_t n, std::size_t i, const Token& t) {
    const bool cs = t.caseSensitive;
    if (t.boundaryBefore && i > 0 && kWord[p[i - 1]]) return 0;
    std::size_t j = i;
    for (const char tc : t.text) {
        if (j >= n) return 0;
        if (tc == ' ') {
            if (p[j] != ' ' && p[j] != '\t') return 0;
            while (j < n && (p[j] == ' ' || p[j] == '\t')) ++j;
            continue;
        }
        const unsigned char c = cs ? p[j] : lower(p[j]);
        if (c != static_cast<unsigned char>(tc)) return 0;
        ++j;
    }
    if (t.boundaryAfter && j < n && kWord[p[j]]) return 0;
    return j - i;
}

bool textAt(const unsigned char* p, std::size_t n, std::size_t i, const std::string& text, bool cs) {
    if (text.empty() || n - i < text.size()) return false;
    if (cs) return std::memcmp(p + i, text.data(), text.size()) == 0;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (lower(p[i + k]) != static_cast<unsigned char>(text[k])) return false;
    return true;
}

using Entry = TFoldScanState::Open;

}  // namespace

TFoldScanner::TFoldScanner(const TFoldRegions& regions) : compiled_(std::make_unique<Compiled>()) {
    compiled_->build(regions, {}, true);
}

TFoldScanner::~TFoldScanner() = default;

struct TFoldScanner::Run::State {
    const Compiled* compiled = nullptr;
    int line = 0;
    int ctxIndex = 0;
    std::size_t base = 0;  // first stack entry of the current context
    std::vector<Entry> stack;
    // Open entries per context and closing text: a closing with nothing to close costs no walk down
    // the stack, which keeps a file full of stray closings linear.
    std::vector<std::vector<int>> openCount;
    std::vector<TFoldRange> ranges;
    // A multi-line skip (comment, string) under way: still open at the end of the last slice, or
    // the one being read.
    int pendingSkip = -1;
    int pendingStart = 0;
    bool pendingCr = false;  // the last slice ended in "\r": a "\n" first in this one is the same break
    std::function<bool(int)> onLine;
    bool stopped = false;
};

TFoldScanner::Run::Run(const TFoldScanner& scanner) : s_(std::make_unique<State>()) {
    s_->compiled = scanner.compiled_.get();
    const auto& contexts = s_->compiled->contexts;
    s_->stack.reserve(64);
    s_->openCount.resize(contexts.size());
    for (std::size_t k = 0; k < contexts.size(); ++k) s_->openCount[k].assign(contexts[k].closeCount, 0);
}

TFoldScanner::Run::~Run() = default;

int TFoldScanner::Run::Line() const { return s_->line; }

void TFoldScanner::Run::OnLine(std::function<bool(int line)> hook) { s_->onLine = std::move(hook); }

bool TFoldScanner::Run::Stopped() const { return s_->stopped; }

TFoldScanState TFoldScanner::Run::Snapshot() const {
    TFoldScanState state;
    state.Line = s_->line;
    state.Ctx = s_->ctxIndex;
    state.Base = s_->base;
    state.Stack = s_->stack;
    state.Skip = s_->pendingSkip;
    state.SkipStart = s_->pendingSkip >= 0 ? s_->pendingStart : 0;
    return state;
}

bool TFoldScanner::Run::Matches(const TFoldScanState& state) const {
    return s_->ctxIndex == state.Ctx && s_->base == state.Base && s_->pendingSkip == state.Skip &&
           (s_->pendingSkip < 0 || s_->pendingStart == state.SkipStart) && s_->stack == state.Stack;
}

void TFoldScanner::Run::Restore(const TFoldScanState& state) {
    State& st = *s_;
    st.line = state.Line;
    st.ctxIndex = state.Ctx;
    st.base = state.Base;
    st.stack = state.Stack;
    st.pendingSkip = state.Skip;
    st.pendingStart = state.SkipStart;
    st.pendingCr = false;
    st.stopped = false;
    st.ranges.clear();
    for (auto& counts : st.openCount) std::fill(counts.begin(), counts.end(), 0);
    for (const Entry& e : st.stack) ++st.openCount[e.ctx][e.closeId];
}

std::vector<TFoldRange> TFoldScanner::Run::TakeRanges() { return std::move(s_->ranges); }

void TFoldScanner::Run::Feed(std::string_view text) {
    State& st = *s_;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const auto& contexts = st.compiled->contexts;
    int& line = st.line;
    int& ctxIndex = st.ctxIndex;
    std::size_t& base = st.base;
    std::vector<Entry>& stack = st.stack;
    auto& openCount = st.openCount;
    std::vector<TFoldRange>& ranges = st.ranges;

    auto popTo = [&](std::size_t size) {
        while (stack.size() > size) {
            --openCount[stack.back().ctx][stack.back().closeId];
            stack.pop_back();
        }
    };
    auto emit = [&](int start) {
        if (line > start) ranges.push_back({start, line});
    };
    // Steps over a line break at i (there must be one) and counts it.
    auto lineBreak = [&](std::size_t& i) {
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        ++i;
        ++line;
        if (st.onLine && !st.onLine(line)) st.stopped = true;
    };
    // The rest of a multi-line skip from i; false when the slice ends first or the run stops.
    auto runSkip = [&](const Context& ctx, int skip, int start, std::size_t& i) {
        const Skip& sk = ctx.skips[skip];
        st.pendingSkip = skip;
        st.pendingStart = start;
        const unsigned char first = static_cast<unsigned char>(sk.close.front());
        while (i < n) {
            const unsigned char b = p[i];
            if (sk.escape && b == static_cast<unsigned char>(sk.escape)) {
                ++i;
                if (i < n && (p[i] == '\n' || p[i] == '\r')) {
                    lineBreak(i);
                    if (st.stopped) return false;
                } else {
                    ++i;
                }
                continue;
            }
            if (b == '\n' || b == '\r') {
                lineBreak(i);
                if (st.stopped) return false;
                continue;
            }
            if ((ctx.caseSensitive ? b : lower(b)) == first && textAt(p, n, i, sk.close, ctx.caseSensitive)) {
                i += sk.close.size();
                st.pendingSkip = -1;
                if (sk.foldCloseId >= 0) emit(start);
                return true;
            }
            ++i;
        }
        return false;
    };

    std::size_t i = 0;
    // A "\r\n" split between two slices is one break, counted with the "\r".
    if (st.pendingCr && n > 0 && p[0] == '\n') i = 1;
    st.pendingCr = n > 0 && p[n - 1] == '\r';
    if (st.stopped) return;
    if (st.pendingSkip >= 0 && !runSkip(contexts[ctxIndex], st.pendingSkip, st.pendingStart, i)) return;
    while (i < n) {
        const Context& ctx = contexts[ctxIndex];
        const unsigned char c = p[i];
        if (!ctx.special[c]) {
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r') {
            lineBreak(i);
            if (st.stopped) return;
            continue;
        }
        const bool word = kWord[c];
        if (word && ctx.wordsAtomic && i > 0 && kWord[p[i - 1]]) {
            while (i < n && kWord[p[i]]) ++i;
            continue;
        }
        const Token* hit = nullptr;
        std::size_t len = 0;
        for (const int t : ctx.byFirst[ctx.caseSensitive ? c : lower(c)]) {
            len = matchAt(p, n, i, ctx.tokens[t]);
            if (len) {
                hit = &ctx.tokens[t];
                break;
            }
        }
        if (!hit) {
            ++i;
            if (word && ctx.wordsAtomic)
                while (i < n && kWord[p[i]]) ++i;
            continue;
        }
        switch (hit->type) {
            case TokenType::Open: {
                const int region = hit->index;
                const int inner = ctx.regionInner[region];
                stack.push_back({ctx.regionCloseId[region], line, ctxIndex, inner >= 0 ? static_cast<int>(base) : -1,
                                 ctx.regionBracket[region]});
                ++openCount[ctxIndex][ctx.regionCloseId[region]];
                i += len;
                if (inner >= 0) {
                    ctxIndex = inner;
                    base = stack.size();
                }
                break;
            }
            case TokenType::Close: {
                // Keyword blocks left open ("case" without "break") are passed over and dropped;
                // an open bracket is not: "case 2: { break; }" keeps the braces together.
                if (openCount[ctxIndex][hit->index] == 0) {
                    i += len;
                    break;
                }
                for (std::size_t k = stack.size(); k > base; --k) {
                    if (stack[k - 1].closeId != hit->index) {
                        if (stack[k - 1].bracket) break;
                        continue;
                    }
                    const int start = stack[k - 1].startLine;
                    popTo(k - 1);
                    emit(start);
                    break;
                }
                i += len;
                break;
            }
            case TokenType::ParentClose: {
                // base > 0 here: only inner contexts have a parent closing.
                const Entry owner = stack[base - 1];
                popTo(base - 1);
                emit(owner.startLine);
                ctxIndex = owner.ctx;
                base = static_cast<std::size_t>(owner.outerBase);
                i += len;
                break;
            }
            case TokenType::Skip: {
                const Skip& sk = ctx.skips[hit->index];
                const int start = line;
                const std::string& parent = ctx.parentClose;
                i += len;
                if (sk.kind == TSkipKind::Line) {
                    while (i < n && p[i] != '\n' && p[i] != '\r') {
                        if (sk.escape && p[i] == static_cast<unsigned char>(sk.escape)) {
                            ++i;
                            if (i < n && p[i] != '\n' && p[i] != '\r') ++i;
                            continue;
                        }
                        if (!sk.close.empty() && textAt(p, n, i, sk.close, ctx.caseSensitive)) {
                            i += sk.close.size();
                            break;
                        }
                        // An enclosing block's closing ends a line-long skip inside it ("//...</script>").
                        if (!parent.empty() && textAt(p, n, i, parent, ctx.parentCaseSensitive)) break;
                        ++i;
                    }
                    break;
                }
                if (!runSkip(ctx, hit->index, start, i)) return;
                break;
            }
        }
    }
}

TFoldResult TFoldScanner::Run::Finish() {
    TFoldResult result;
    result.LineCount = s_->line + 1;
    result.Ranges = std::move(s_->ranges);
    auto& ranges = result.Ranges;
    std::sort(ranges.begin(), ranges.end(), [](const TFoldRange& a, const TFoldRange& b) {
        return a.StartLine != b.StartLine ? a.StartLine < b.StartLine : a.EndLine > b.EndLine;
    });
    std::vector<int> delta(static_cast<std::size_t>(result.LineCount) + 1, 0);
    result.Headers.assign(static_cast<std::size_t>(result.LineCount), 0);
    for (const auto& r : ranges) {
        ++delta[r.StartLine + 1];
        --delta[r.EndLine];
        result.Headers[r.StartLine] = 1;
    }
    result.Levels.resize(static_cast<std::size_t>(result.LineCount));
    int level = 0;
    for (int l = 0; l < result.LineCount; ++l) {
        level += delta[l];
        result.Levels[l] = level;
    }
    return result;
}

TFoldResult TFoldScanner::Scan(std::string_view text) const {
    Run run(*this);
    run.Feed(text);
    return run.Finish();
}

// ---- the folds kept through edits ---------------------------------------------------------

struct TFoldTracker::Scan {
    explicit Scan(const TFoldScanner& scanner) : run(scanner) {}
    TFoldScanner::Run run;
    int from = 0;                       // the line the scan started at
    int lastTaken = 0;                  // the line of the last state it noted
    std::vector<TFoldScanState> taken;  // states noted on the way, to replace the old ones
    std::size_t nextOld = 0;            // the next old state that may be met again
    int metAt = -1;
    long visited = 1;
};

TFoldTracker::TFoldTracker(std::shared_ptr<const TFoldScanner> scanner) : scanner_(std::move(scanner)) { Reset(); }

TFoldTracker::~TFoldTracker() = default;

void TFoldTracker::Reset() {
    scan_.reset();
    checkpoints_.assign(1, TFoldScanState{});
    ranges_.clear();
    levels_.assign(1, 0);
    headerCount_.assign(1, 0);
    lineCount_ = 1;
    pending_ = true;
    whole_ = true;
    dirtyFrom_ = 0;
    dirtyTo_ = 0;
}

void TFoldTracker::Edited(int line, int removed, int added) {
    scan_.reset();
    if (whole_) return;  // everything is to be scanned anyway
    line = std::clamp(line, 0, lineCount_ - 1);
    removed = std::clamp(removed, 0, lineCount_ - 1 - line);
    const int delta = added - removed;
    const int lastRemoved = line + removed;
    // Old line numbers as they are now: lines gone with the edit fall on its first line.
    auto map = [&](int x) { return x <= line ? x : x > lastRemoved ? x + delta : line; };
    if (pending_) {
        dirtyFrom_ = std::min(map(dirtyFrom_), line);
        dirtyTo_ = std::max(map(dirtyTo_), line + added);
    } else {
        pending_ = true;
        dirtyFrom_ = line;
        dirtyTo_ = line + added;
    }
    if (removed == 0 && added == 0) return;  // a change within one line moves nothing

    // Blocks closed at or above the edit's first line are untouched.
    auto firstMoved = std::upper_bound(ranges_.begin(), ranges_.end(), line,
                                       [](int l, const TFoldRange& r) { return l < r.EndLine; });
    for (auto it = firstMoved; it != ranges_.end(); ++it) {
        it->StartLine = map(it->StartLine);
        it->EndLine = map(it->EndLine);
    }
    // States inside the edit are gone; those below it move.
    auto firstAfter = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), line,
                                       [](int l, const TFoldScanState& c) { return l < c.Line; });
    auto firstKept = std::upper_bound(firstAfter, checkpoints_.end(), lastRemoved,
                                      [](int l, const TFoldScanState& c) { return l < c.Line; });
    firstAfter = checkpoints_.erase(firstAfter, firstKept);
    for (auto it = firstAfter; it != checkpoints_.end(); ++it) {
        it->Line += delta;
        for (auto& open : it->Stack) open.startLine = map(open.startLine);
        if (it->Skip >= 0) it->SkipStart = map(it->SkipStart);
    }
    // Per-line values: the lines gone hand their headers to the edit's first line, new lines
    // start empty (the scan sets them).
    const auto at = static_cast<std::ptrdiff_t>(line) + 1;
    int headers = 0;
    for (int l = line + 1; l <= lastRemoved; ++l) headers += headerCount_[static_cast<std::size_t>(l)];
    headerCount_[static_cast<std::size_t>(line)] += headers;
    headerCount_.erase(headerCount_.begin() + at, headerCount_.begin() + at + removed);
    levels_.erase(levels_.begin() + at, levels_.begin() + at + removed);
    headerCount_.insert(headerCount_.begin() + at, static_cast<std::size_t>(added), 0);
    levels_.insert(levels_.begin() + at, static_cast<std::size_t>(added), levels_[static_cast<std::size_t>(line)]);
    lineCount_ += delta;
}

int TFoldTracker::Begin() {
    scan_.reset();
    // The last state noted above the first changed line (the change may reach back into the line
    // break before it), or the start of the text.
    auto it = std::lower_bound(checkpoints_.begin(), checkpoints_.end(), whole_ ? 0 : dirtyFrom_,
                               [](const TFoldScanState& c, int l) { return c.Line < l; });
    if (it != checkpoints_.begin()) --it;
    scan_ = std::make_unique<Scan>(*scanner_);
    Scan& s = *scan_;
    s.run.Restore(*it);
    s.from = s.lastTaken = it->Line;
    s.nextOld = static_cast<std::size_t>(it - checkpoints_.begin()) + 1;
    s.run.OnLine([this](int l) { return onLine(l); });
    return s.from;
}

bool TFoldTracker::onLine(int line) {
    Scan& s = *scan_;
    ++s.visited;
    if (!whole_ && line > dirtyTo_) {
        while (s.nextOld < checkpoints_.size() && checkpoints_[s.nextOld].Line < line) ++s.nextOld;
        if (s.nextOld < checkpoints_.size() && checkpoints_[s.nextOld].Line == line && s.run.Matches(checkpoints_[s.nextOld])) {
            s.metAt = line;
            return false;
        }
    }
    if (line - s.lastTaken >= kCheckpointLines) {
        s.taken.push_back(s.run.Snapshot());
        s.lastTaken = line;
    }
    return true;
}

bool TFoldTracker::Feed(std::string_view slice, bool last) {
    if (!scan_) Begin();
    scan_->run.Feed(slice);
    if (scan_->metAt >= 0) {
        commit(scan_->metAt);
        return true;
    }
    if (!last) return false;
    commit(-1);
    return true;
}

void TFoldTracker::commitWhole(int lineCount, std::vector<TFoldRange> ranges, std::vector<TFoldScanState> taken) {
    ranges_ = std::move(ranges);
    lineCount_ = lineCount;
    // The level changes are noted where the levels go and summed up in place: a large text gets no
    // third array per line beside the two it keeps.
    std::vector<int>().swap(levels_);
    levels_.assign(static_cast<std::size_t>(lineCount) + 1, 0);
    headerCount_.assign(static_cast<std::size_t>(lineCount), 0);
    for (const auto& r : ranges_) {
        ++levels_[static_cast<std::size_t>(r.StartLine) + 1];
        --levels_[static_cast<std::size_t>(r.EndLine)];
        ++headerCount_[static_cast<std::size_t>(r.StartLine)];
    }
    int level = 0;
    for (int l = 0; l < lineCount; ++l) levels_[static_cast<std::size_t>(l)] = level += levels_[static_cast<std::size_t>(l)];
    levels_.pop_back();
    checkpoints_.resize(1);
    for (auto& c : taken) checkpoints_.push_back(std::move(c));
    changedFrom_ = 0;
    changedTo_ = lineCount;
}

void TFoldTracker::commit(int metAt) {
    std::unique_ptr<Scan> scan = std::move(scan_);
    Scan& s = *scan;
    visited_ = s.visited;
    pending_ = false;
    std::vector<TFoldRange> added = s.run.TakeRanges();
    const bool toEnd = metAt < 0;
    if (whole_) {
        whole_ = false;
        commitWhole(s.run.Line() + 1, std::move(added), std::move(s.taken));
        return;
    }
    const int from = s.from;
    if (toEnd && s.run.Line() + 1 != lineCount_) {
        // The edits told did not add up to the text given: nothing kept can be trusted, and the
        // whole text is wanted again.
        Reset();
        return;
    }
    const int until = toEnd ? lineCount_ : metAt;  // the lines [from, until) were read again
    auto byEnd = [](const TFoldRange& r, int l) { return r.EndLine < l; };
    const auto lo = std::lower_bound(ranges_.begin(), ranges_.end(), from, byEnd);
    const auto hi = toEnd ? ranges_.end() : std::lower_bound(lo, ranges_.end(), until, byEnd);
    const std::vector<TFoldRange> removed(lo, hi);
    // The blocks that close on the line where the scan met its old state stay.
    auto endsThere = hi;
    while (endsThere != ranges_.end() && endsThere->EndLine == until) ++endsThere;
    const std::vector<TFoldRange> closingAtUntil(hi, endsThere);

    int first = from;
    for (const auto& r : removed) first = std::min(first, r.StartLine);
    for (const auto& r : added) first = std::min(first, r.StartLine);
    for (const auto& r : removed) --headerCount_[static_cast<std::size_t>(r.StartLine)];
    for (const auto& r : added) ++headerCount_[static_cast<std::size_t>(r.StartLine)];

    // Above the scan's first line only the blocks that came or went change the levels.
    if (first < from) {
        std::vector<int> d(static_cast<std::size_t>(from - first) + 1, 0);
        auto cover = [&](const TFoldRange& r, int sign) {
            const int a = r.StartLine + 1, b = std::min(r.EndLine, from);
            if (a >= b) return;
            d[static_cast<std::size_t>(a - first)] += sign;
            d[static_cast<std::size_t>(b - first)] -= sign;
        };
        for (const auto& r : added) cover(r, 1);
        for (const auto& r : removed) cover(r, -1);
        int sum = 0;
        for (int l = first; l < from; ++l) levels_[static_cast<std::size_t>(l)] += sum += d[static_cast<std::size_t>(l - first)];
    }
    // The lines read again, from the bottom up: a line's level is the next one's, less the blocks
    // that open on it and reach past the next, plus those that close on the next and began above it.
    {
        const std::size_t span = static_cast<std::size_t>(until - from);
        std::vector<int> d(span, 0), starts(span, 0);
        auto step = [&](const TFoldRange& r) {
            const int closing = r.EndLine - 1;
            if (closing >= from && closing < until && r.StartLine <= r.EndLine - 2) ++d[static_cast<std::size_t>(closing - from)];
            if (r.StartLine >= from && r.StartLine < until) {
                ++starts[static_cast<std::size_t>(r.StartLine - from)];
                if (r.EndLine >= r.StartLine + 2) --d[static_cast<std::size_t>(r.StartLine - from)];
            }
        };
        for (const auto& r : added) step(r);
        for (const auto& r : closingAtUntil) step(r);
        // Blocks that open here and close below `until` are the old ones: only their count is known.
        for (int l = from; l < until; ++l) {
            const std::size_t k = static_cast<std::size_t>(l - from);
            d[k] -= headerCount_[static_cast<std::size_t>(l)] - starts[k];
        }
        int level = toEnd || until >= lineCount_ ? 0 : levels_[static_cast<std::size_t>(until)];
        for (int l = until - 1; l >= from; --l) levels_[static_cast<std::size_t>(l)] = level += d[static_cast<std::size_t>(l - from)];
    }
    const auto at = ranges_.erase(lo, hi);
    ranges_.insert(at, added.begin(), added.end());

    auto byLine = [](const TFoldScanState& c, int l) { return c.Line < l; };
    const auto cLo = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), from,
                                      [](int l, const TFoldScanState& c) { return l < c.Line; });
    const auto cHi = toEnd ? checkpoints_.end() : std::lower_bound(cLo, checkpoints_.end(), until, byLine);
    const auto cAt = checkpoints_.erase(cLo, cHi);
    checkpoints_.insert(cAt, std::make_move_iterator(s.taken.begin()), std::make_move_iterator(s.taken.end()));
    changedFrom_ = first;
    changedTo_ = until;
}

TFoldResult TFoldTracker::Result() const {
    TFoldResult result;
    result.LineCount = lineCount_;
    result.Ranges = ranges_;
    std::sort(result.Ranges.begin(), result.Ranges.end(), [](const TFoldRange& a, const TFoldRange& b) {
        return a.StartLine != b.StartLine ? a.StartLine < b.StartLine : a.EndLine > b.EndLine;
    });
    result.Levels = levels_;
    result.Headers.resize(headerCount_.size());
    for (std::size_t l = 0; l < headerCount_.size(); ++l) result.Headers[l] = headerCount_[l] > 0 ? 1 : 0;
    return result;
}

}  // namespace penwick
