#pragma once
// A page: one open document of the main window. The page owns nothing of the window system but its
// view; the view (a child window of the main window) owns the page, so a page lives exactly as long
// as its view.
#include <QString>
#include <functional>

namespace penwick {

class TFormCustom;

class TPageCustom {
public:
    virtual ~TPageCustom();
    TPageCustom(const TPageCustom&) = delete;
    TPageCustom& operator=(const TPageCustom&) = delete;

    QString Caption;  // the caption last given to the view
    TFormCustom* View() const { return view_; }
    // Called with the view when the view is destroyed (set by the collector).
    std::function<void(TFormCustom*)> OnViewClosed;

    virtual void FocusView() = 0;
    // Brings the view to the front and makes it the active child window.
    void Activate();

protected:
    TPageCustom() = default;
    void setView(TFormCustom* view) { view_ = view; }

private:
    TFormCustom* view_ = nullptr;
    friend class TFormCustom;
};

}  // namespace penwick
