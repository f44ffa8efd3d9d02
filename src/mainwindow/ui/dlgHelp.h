#pragma once
// The help viewer: the HTML topics of the data folder's help/ folder in a browser pane, a
// Contents button and a search box over every topic.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace penwick {

class THelpViewer : public QDialog {
    Q_OBJECT
public:
    // `folder` holds the topics ("index.htm" is the contents page).
    THelpViewer(const QString& folder, QWidget* parent = nullptr);

    // Shows "<keyword>.htm", or the contents page for an empty keyword. False (and nothing shown)
    // when that topic does not exist.
    bool ShowTopic(const QString& keyword);
    // The topics (file names without ".htm") whose text holds every word of `words`, ignoring case,
    // ordered by name; the list pane shows them with their titles.
    QStringList Search(const QString& words);
    // The topic named after `word` when there is one, else the search results for it.
    void LookUp(const QString& word);
    QTextBrowser* Browser() const { return browser_; }
    QString CurrentTopic() const;

private:
    QString folder_;
    QTextBrowser* browser_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QListWidget* results_ = nullptr;
};

}  // namespace penwick
