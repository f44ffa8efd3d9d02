#pragma once
// The autocorrect options ("AutoCorrect\"): the switches, the sound of a correction and the list
// of replacement pairs.
#include <string>
#include <vector>

#include "config/uOptions.h"

namespace penwick {

class TAutoCorrectorOptions : public TOptions {
public:
    TAutoCorrectorOptions();

    // Writes the switches, `Count` as decimal text and the pairs `Original<i>`/`Correction<i>`;
    // pair values left over from a longer list are removed.
    void Save() override;
    // The three matching options are cleared first (a missing one is off); the list is replaced by
    // the `Count` stored pairs, skipping a pair whose two texts are both empty.
    void Load() override;
    // Attaches the group to the editor: its corrections happen there from now on.
    void ApplyTo(IEditorControl& editor) override;
    // Nothing to take back: the editor control keeps no autocorrect state of its own.
    void ReadFrom(const IEditorControl& editor) override;
    IEditorControl* AttachedEditor() const { return editor_; }

    // One line per pair: the typed text, a TAB, the replacement.
    const std::vector<std::string>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    std::string Original(int index) const;
    std::string Correction(int index) const;
    void AddItem(const std::string& original, const std::string& correction);
    // Ignored for an index outside the list.
    void SetItem(int index, const std::string& original, const std::string& correction);
    void DeleteItem(int index);
    void ClearItems() { items_.clear(); }

    bool IsPlaySound() const { return isPlaySound_; }
    void SetIsPlaySound(bool on) { isPlaySound_ = on; }
    bool IsBeep() const { return isBeep_; }
    void SetIsBeep(bool on) { isBeep_ = on; }
    const std::string& FilePlaySound() const { return filePlaySound_; }
    void SetFilePlaySound(const std::string& path) { filePlaySound_ = path; }
    bool CorrectOnMouseDown() const { return correctOnMouseDown_; }
    void SetCorrectOnMouseDown(bool on) { correctOnMouseDown_ = on; }
    bool IgnoreCase() const { return ignoreCase_; }
    void SetIgnoreCase(bool on) { ignoreCase_ = on; }
    bool MaintainCase() const { return maintainCase_; }
    void SetMaintainCase(bool on) { maintainCase_ = on; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }

protected:
    void Exchange(TExchange& io) override;

private:
    void loadItems();
    void saveItems();

    bool isPlaySound_ = false;
    bool isBeep_ = false;
    std::string filePlaySound_;
    bool correctOnMouseDown_ = false;
    bool ignoreCase_ = false;
    bool maintainCase_ = false;
    bool enabled_ = true;
    std::vector<std::string> items_;
    IEditorControl* editor_ = nullptr;
};

}  // namespace penwick
