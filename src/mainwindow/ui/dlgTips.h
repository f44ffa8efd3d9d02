#pragma once
// Tip of the day: one tip per line of "penwick.tips" in the data folder, shown one at a time; the
// box's "Show Tips on Startup" is kept under the main key's "Tips" as Show_On_Startup.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;

namespace penwick {

class TTipOfDay : public QDialog {
    Q_OBJECT
public:
    // Reads the tips; Tips() is empty when the file is missing, unreadable or blank, and the box
    // must then not be shown.
    TTipOfDay(const QString& dataFolder, QWidget* parent = nullptr);
    const QStringList& Tips() const { return tips_; }
    int Current() const { return current_; }
    void ShowTip(int index);
    // The stored choice (false when never stored).
    static bool ShowOnStartup();

private:
    QStringList tips_;
    int current_ = 0;
    QLabel* tip_ = nullptr;
    QCheckBox* onStartup_ = nullptr;
};

}  // namespace penwick
