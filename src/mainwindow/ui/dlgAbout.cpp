/*
 * Builds and shows the about box. AboutText assembles HTML from the version record, the data
 * folder's licence file and the libraries' version numbers. ShowAboutBox shows that text in a
 * modal dialog whose links open externally.
 */
#include "mainwindow/ui/dlgAbout.h"

#include <Qsci/qsciglobal.h>
#include <libxml/xmlversion.h>
#include <sqlite3.h>
#include <unicode/uvernum.h>
#include <zlib.h>
// pcre2.h requires the code unit width to be defined before it is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

#include "base/uVersion.h"

namespace penwick {

QString AboutText(const QString& dataFolder) {
    const TVersion& v = Version();
    QString licence;
    QFile file(dataFolder + "license.txt");
    // The licence is HTML-escaped before its line breaks become <br>, so its own text cannot add
    // markup; a missing or empty file gives the fixed notice.
    if (file.open(QIODevice::ReadOnly)) licence = QString::fromUtf8(file.readAll()).trimmed().toHtmlEscaped();
    if (licence.isEmpty()) licence = "No licence text was supplied with this copy.";
    // The chained arg calls fill the placeholders in order: four strings for %1 to %4, then the
    // two numbers for %5 and %6, then %7 and %8.
    const QString libraries = QString("Qt %1, QScintilla %2, SQLite %3, ICU %4, PCRE2 %5.%6, libxml2 %7, zlib %8, Hunspell")
                                  .arg(qVersion(), QSCINTILLA_VERSION_STR, sqlite3_libversion(), U_ICU_VERSION)
                                  .arg(PCRE2_MAJOR)
                                  .arg(PCRE2_MINOR)
                                  .arg(LIBXML_DOTTED_VERSION, zlibVersion());
    return QString("<h2>%1</h2><p>Version %2<br>%3</p><p>%4</p><p><b>Licence</b><br>%5</p><p><b>Libraries</b><br>%6</p>")
        .arg(QString::fromStdString(v.ProductTitle).toHtmlEscaped(), QString::fromStdString(v.FileVersion),
             QString::fromStdString(v.ReleaseDate).toHtmlEscaped(),
             QString::fromStdString(v.ProductSite).toHtmlEscaped(), licence.replace("\n", "<br>"), libraries);
}

void ShowAboutBox(QWidget* parent, const QString& dataFolder) {
    // The dialog lives on the stack; the layout, label and buttons are its children and go with it
    // when exec returns.
    QDialog box(parent);
    box.setObjectName("TAboutBox");
    box.setWindowTitle("About " + QString::fromStdString(Version().ProductTitle));
    auto* layout = new QVBoxLayout(&box);
    auto* text = new QLabel(AboutText(dataFolder), &box);
    text->setObjectName("lblAbout");
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    text->setOpenExternalLinks(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    // The height follows the size hint of the wrapped text at this fixed width.
    box.resize(460, box.sizeHint().height());
    box.exec();
}

}  // namespace penwick
