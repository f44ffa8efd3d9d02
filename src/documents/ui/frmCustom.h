#pragma once
// The child window that shows a page. It owns its page; closing it asks the page to be saved when
// modified, stores the view's state and removes its tab.
#include <QMdiSubWindow>
#include <memory>

namespace penwick {

class TPageCustom;
class TPageEditor;

class TFormCustom : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit TFormCustom(QWidget* parent = nullptr);
    ~TFormCustom() override;

    // Binds the page once; a later call is ignored. The view takes ownership.
    void BindPage(std::unique_ptr<TPageCustom> page);
    TPageCustom* Page() const { return page_.get(); }
    TPageEditor* EditorPage() const;

    // Remembers what the view should keep between runs (recent files, position history).
    virtual void StoreState() {}
    // The index of this view's tab in the main window's tab bar, or -1.
    int TabItem() const;
    void RemoveTab();
    void SelectTab();

    // The caption shown in the view's own title bar when it is not maximised. A maximised view shows
    // none: the main window's title and the tab carry it instead.
    void SetCaption(const QString& caption);

    // Closes without asking about unsaved changes (the caller has asked or does not need to).
    void CloseWithoutPrompt();

signals:
    void captionChanged(TFormCustom* view);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<TPageCustom> page_;
    bool skipPrompt_ = false;
    bool closing_ = false;
    QString caption_;
};

}  // namespace penwick
