/*
 * Shows the HTML help topics of one folder in a text browser pane, with a Contents button, a
 * search box and a list of search hits that stays hidden until the first search. Every path to a
 * page ends in ShowTopic, which turns a keyword into "<keyword>.htm" inside the folder. Search
 * reads every topic file again on each call, and LookUp tries a topic name before falling back to
 * Search.
 */
#include "mainwindow/ui/dlgHelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace penwick {

namespace {

// A topic's title and plain text.
struct TopicText {
    QString Title, Text;
};

// A file that cannot be opened gives an empty title and text, so it matches no search. The title
// is the HTML document's title metadata, and the text is the page with its tags stripped.
TopicText readTopic(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(f.readAll()));
    return {doc.metaInformation(QTextDocument::DocumentTitle), doc.toPlainText()};
}

}  // namespace

THelpViewer::THelpViewer(const QString& folder, QWidget* parent) : QDialog(parent), folder_(folder) {
    setObjectName("THelpViewer");
    setWindowTitle("Penwick Help");
    resize(820, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* contents = new QPushButton("&Contents", this);
    contents->setObjectName("btnContents");
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName("edtSearch");
    searchBox_->setPlaceholderText("Search the help");
    searchBox_->setClearButtonEnabled(true);
    top->addWidget(contents);
    top->addWidget(searchBox_, 1);
    layout->addLayout(top);
    auto* split = new QSplitter(this);
    results_ = new QListWidget(split);
    results_->setObjectName("lstResults");
    results_->hide();
    browser_ = new QTextBrowser(split);
    browser_->setObjectName("Browser");
    // Relative links and images in a topic are looked up in the help folder.
    browser_->setSearchPaths({folder_});
    // Links to other sites go to the desktop's browser, not into this pane.
    browser_->setOpenExternalLinks(true);
    // Index 1 is the browser, so it takes any extra width and the hit list keeps its own size.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(QString()); });
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] {
        const QStringList found = Search(searchBox_->text());
        if (!found.isEmpty()) ShowTopic(found.first());
    });
    // Clearing the list reports row -1, and item(-1) is null, so nothing is shown. The "(nothing
    // found)" row carries no topic name, so picking it shows the contents page.
    connect(results_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (QListWidgetItem* item = results_->item(row)) ShowTopic(item->data(Qt::UserRole).toString());
    });
}

bool THelpViewer::ShowTopic(const QString& keyword) {
    // For example, "replace" becomes "replace.htm", and an empty keyword becomes "index.htm".
    const QString name = (keyword.isEmpty() ? QString("index") : keyword) + ".htm";
    const QString path = QDir(folder_).filePath(name);
    // A keyword never leaves the help folder.
    if (name.contains('/') || !QFileInfo(path).isFile()) return false;
    browser_->setSource(QUrl::fromLocalFile(path));
    return true;
}

// The topic name is the shown file's name without its extension, for example "index" for
// ".../index.htm".
QString THelpViewer::CurrentTopic() const { return QFileInfo(browser_->source().toLocalFile()).completeBaseName(); }

QStringList THelpViewer::Search(const QString& words) {
    const QStringList wanted = words.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QStringList found;
    results_->clear();
    // Blank or empty input hides the hit list and finds nothing.
    if (wanted.isEmpty()) {
        results_->hide();
        return found;
    }
    for (const QFileInfo& f : QDir(folder_).entryInfoList({"*.htm"}, QDir::Files, QDir::Name)) {
        const TopicText topic = readTopic(f.filePath());
        // Each word must appear somewhere in the text or the title, though the words may be in
        // different places.
        bool all = true;
        for (const QString& w : wanted) all = all && (topic.Text.contains(w, Qt::CaseInsensitive) ||
                                                      topic.Title.contains(w, Qt::CaseInsensitive));
        if (!all) continue;
        found << f.completeBaseName();
        auto* item = new QListWidgetItem(topic.Title.isEmpty() ? f.completeBaseName() : topic.Title, results_);
        item->setData(Qt::UserRole, f.completeBaseName());
    }
    results_->setVisible(true);
    // The placeholder row is not part of the returned list.
    if (found.isEmpty()) new QListWidgetItem("(nothing found)", results_);
    return found;
}

void THelpViewer::LookUp(const QString& word) {
    // The word is lowercased before it is tried as a topic name, so "Replace" opens "replace.htm".
    // An empty word skips this step, and its search then finds nothing, so the contents page is
    // shown.
    if (!word.isEmpty() && ShowTopic(word.toLower())) return;
    searchBox_->setText(word);
    const QStringList found = Search(word);
    if (!found.isEmpty()) ShowTopic(found.first());
    else ShowTopic(QString());
}

}  // namespace penwick
