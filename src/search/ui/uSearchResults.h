#pragma once
// The results of a search-in-files run ("winSearch", a dock panel of the main window): one line per
// result, each item keeping the file, line and column it names, so opening it never depends on
// reading them back out of the text (a path holding " [" still opens).
#include <QDockWidget>
#include <functional>
#include <vector>

#include "search/uThreadFindReplace.h"

class QListWidget;
class QListWidgetItem;

namespace penwick {

class TSearchResultsPanel : public QDockWidget {
    Q_OBJECT
public:
    enum TRole { PathRole = Qt::UserRole + 1, LineRole, ColumnRole };

    explicit TSearchResultsPanel(QWidget* parent = nullptr);

    // Replaces the items with the run's lines and captions the panel.
    void SetResults(const std::vector<TFindResult>& results, const QString& caption);
    // Opens the item's file at its line and column; nothing for a line without a position (blank
    // separators, errors).
    void OpenItem(QListWidgetItem* item);

    // How an item is opened: the main window's open-by-path, then the caret.
    std::function<void(const QString& path, int line, int column)> OpenResult;

    QListWidget* lbLog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace penwick
