#pragma once
// The single entry point through which the program finds, opens and creates pages. It owns no page:
// it finds them through the main window's child views, most recently activated first.
#include <QString>
#include <functional>

#include "base/uSwitches.h"

class QMdiArea;
class QTabBar;
class QTreeWidget;

namespace penwick {

class TFormCustom;
class TPageCustom;
class TPageEditor;
class TPageSource;
class TPageHex;

class TPageCollector {
public:
    static TPageCollector& Instance();

    // Stores the main window's child area, tab bar and window list, each once.
    void BindViews(QMdiArea* area, QTabBar* tabBar, QTreeWidget* windowList);
    // Forgets them (the main window is going away).
    void Unbind();
    QMdiArea* Area() const { return area_; }
    QTabBar* TabBar() const { return tabBar_; }
    QTreeWidget* WindowList() const { return windowList_; }

    // Handed to every new page as its OnViewClosed.
    std::function<void(TFormCustom*)> ViewClosed;
    // Asked before a view closes; false keeps it open. Unset: views close without asking.
    std::function<bool(TFormCustom*)> CloseQuery;
    bool QueryClose(TFormCustom* view) const { return !CloseQuery || CloseQuery(view); }
    // Told the file of a view that closes (the recent-files list takes it).
    std::function<void(const QString&)> FileClosed;

    // -1 when there is no main window.
    int PageCount() const;
    // Position 0 is the active page; none outside 0 .. count-1.
    TPageCustom* PageAt(int index) const;
    TPageEditor* EditorPageAt(int index) const;
    TFormCustom* ActiveView() const;
    TPageCustom* ActivePage() const;
    TPageEditor* ActiveEditorPage() const;
    TPageSource* ActiveTextPage() const;
    TPageHex* ActiveHexPage() const;

    // The first page in list order whose file name equals `name` exactly (file names on this
    // system tell case apart).
    TPageEditor* FindByFileName(const QString& name) const;

    TPageSource* NewTextPage();
    TPageHex* NewHexPage();
    // Opens (or activates) the page that shows the file; see the open flow in the .cpp.
    TPageEditor* OpenFile(const QString& name, TCaretPosition caret, bool& created);

    void AddTab(TPageCustom* page, const QString& fileName);
    void RefreshTab(TPageCustom* page);

private:
    TPageCollector() = default;
    template <class Page>
    Page* createPage();
    void moveCaret(TPageEditor* page, TCaretPosition caret) const;

    QMdiArea* area_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    QTreeWidget* windowList_ = nullptr;
};

}  // namespace penwick
