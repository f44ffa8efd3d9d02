#pragma once
// The about box: product, version and release, the licence, and the libraries this build uses.
#include <QString>

class QWidget;

namespace penwick {

// The text the box shows (HTML), built from the version information, the data folder's
// "license.txt" and the libraries' own version numbers.
QString AboutText(const QString& dataFolder);
// Shows the box modally.
void ShowAboutBox(QWidget* parent, const QString& dataFolder);

}  // namespace penwick
