/*
 * Loads tips from a text file into a list, shows one picked at random on construction, and steps
 * through them with Next Tip, wrapping around after the last one. The startup check box writes its
 * setting each time it toggles, and the static ShowOnStartup reads that value back without
 * building a box.
 */
#include "mainwindow/ui/dlgTips.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "config/uRegistryEx.h"

namespace penwick {

namespace {
const std::string kTipsKey = std::string(kMainKey) + "Tips";
}

TTipOfDay::TTipOfDay(const QString& dataFolder, QWidget* parent) : QDialog(parent) {
    setObjectName("TTipOfDay");
    setWindowTitle("Tip of the Day");
    QFile file(dataFolder + "penwick.tips");
    // Lines are trimmed, which also drops the '\r' of CRLF files, and blank lines are skipped. An
    // unreadable file leaves tips_ empty.
    if (file.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (!line.trimmed().isEmpty()) tips_ << line.trimmed();

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("<b>Did you know...</b>", this);
    tip_ = new QLabel(this);
    tip_->setObjectName("lblTip");
    tip_->setWordWrap(true);
    tip_->setMinimumSize(360, 80);
    tip_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(title);
    layout->addWidget(tip_, 1);
    auto* row = new QHBoxLayout;
    onStartup_ = new QCheckBox("&Show Tips on Startup", this);
    onStartup_->setObjectName("chkShowOnStartup");
    onStartup_->setChecked(ShowOnStartup());
    auto* next = new QPushButton("&Next Tip", this);
    next->setObjectName("btnNextTip");
    auto* close = new QPushButton("&Close", this);
    row->addWidget(onStartup_, 1);
    row->addWidget(next);
    row->addWidget(close);
    layout->addLayout(row);
    // ShowTip wraps current_ + 1, so Next after the last tip shows the first.
    connect(next, &QPushButton::clicked, this, [this] { ShowTip(current_ + 1); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(onStartup_, &QCheckBox::toggled, this, [](bool on) {
        TRegistryEx reg;
        if (reg.OpenKey(kTipsKey, true)) reg.WriteBool("Show_On_Startup", on);
    });
    // The starting tip is random in the range 0 to size - 1, and only chosen when there are tips.
    if (!tips_.isEmpty()) ShowTip(static_cast<int>(QRandomGenerator::global()->bounded(tips_.size())));
}

void TTipOfDay::ShowTip(int index) {
    if (tips_.isEmpty()) return;
    // The double modulo keeps any index in range: with 5 tips, -1 gives (-1 % 5 + 5) % 5 = 4 and 5
    // gives 0.
    current_ = ((index % tips_.size()) + tips_.size()) % tips_.size();
    tip_->setText(tips_[current_]);
}

bool TTipOfDay::ShowOnStartup() {
    TRegistryEx reg;
    // False both when the key cannot be opened and when the value is absent.
    return reg.OpenKey(kTipsKey, false) && reg.ReadBoolDef("Show_On_Startup", false);
}

}  // namespace penwick
