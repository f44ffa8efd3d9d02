/*
 * Stores the spell-check switches, colour, style and dictionary list through the settings
 * exchange, and decides which dictionary paths reach the installed loader. On writing, Exchange
 * joins the loaded list and the dormant list into one CRLF-separated text. On reading, it splits
 * that text and either loads each path or parks it as dormant when spell checking is off or no
 * loader is installed. The loaded list gains entries only through LoadDictionary, which turns away
 * duplicates, missing files and failed loads.
 */
#include "config/uSpellOptions.h"

#include <algorithm>
#include <filesystem>

namespace penwick {

namespace {

// Breaks at CR, LF or CRLF and drops empty lines, so "a\r\n\r\nb" gives {"a", "b"}.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TSpellOptions::TSpellOptions() : TCustomOptions("Spell\\") {}

// Loaded paths come first, then dormant ones not already loaded, with CRLF between entries; loaded
// {a} and dormant {a, b} give "a\r\nb".
std::string TSpellOptions::dictionaryText() const {
    std::string text;
    auto append = [&](const std::string& path) {
        if (!text.empty()) text += "\r\n";
        text += path;
    };
    for (const auto& p : dictionaries_) append(p);
    for (const auto& p : dormant_)
        if (!contains(dictionaries_, p)) append(p);
    return text;
}

void TSpellOptions::Exchange(TExchange& io) {
    io.Bool("Enabled", enabled_);
    io.Bool("NotUse", notUse_);
    io.Color("Color", color_);
    io.Integer("Style", style_, 0, 1);
    // When writing, the text is built from the current lists; when reading, it starts empty and
    // Text fills it from the store.
    std::string list = io.Reading() ? std::string() : dictionaryText();
    io.Text("Dictionary", list);
    if (!io.Reading()) return;

    // The dormant list is rebuilt on every read, but dictionaries_ is not cleared, so paths
    // already loaded stay listed and LoadDictionary skips them.
    dormant_.clear();
    for (const auto& path : splitLines(list)) {
        // notUse_ was just read above, so the stored switch decides here whether paths load now or
        // wait.
        if (notUse_ || !loader_) {
            if (!contains(dormant_, path)) dormant_.push_back(path);
        } else {
            LoadDictionary(path);
        }
    }
}

void TSpellOptions::Save() { SaveValues(); }
void TSpellOptions::Load() { LoadValues(); }

bool TSpellOptions::LoadDictionary(const std::string& path) {
    if (IsDictionaryLoaded(path)) return true;
    std::error_code ec;
    // Existence is checked before the loader is called, so a missing file returns false without
    // touching the checker.
    if (!loader_ || !std::filesystem::is_regular_file(path, ec)) return false;
    bool loaded = false;
    try {
        // The loader gets the bare file name as the dictionary's name: "/data/en.dic" gives
        // "en.dic".
        loaded = loader_(std::filesystem::path(path).filename().string(), path);
    } catch (...) {
        loaded = false;  // a dictionary that cannot be read only leaves its words out
    }
    // Only a successful load is listed, so a failed path is tried again on the next call.
    if (loaded) dictionaries_.push_back(path);
    return loaded;
}

bool TSpellOptions::LoadMainDictionary(const std::string& dataFolder) {
    if (notUse_) return false;
    return LoadDictionary(dataFolder + "penwick.dic");
}

bool TSpellOptions::IsDictionaryLoaded(const std::string& path) const { return contains(dictionaries_, path); }

void TSpellOptions::ForgetDictionary(const std::string& path) {
    // The path is removed from both lists so that the next save no longer writes it.
    std::erase(dictionaries_, path);
    std::erase(dormant_, path);
}

}  // namespace penwick
