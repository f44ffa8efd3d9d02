#pragma once
// The tab manager: the control of the active view that should take the keyboard focus (the editor
// of a text view, the grid of a byte view), or none.
class QWidget;

namespace penwick {

class TMDI {
public:
    static TMDI& Instance();
    QWidget* ActiveControl() const;

private:
    TMDI() = default;
};

}  // namespace penwick
