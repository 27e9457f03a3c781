#include "wizards/ui/HokanSagyouSheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"

CHokanSagyouSheet::CHokanSagyouSheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent), firstPage_(firstPage)
{
    setWindowTitle(caption);
}

void CHokanSagyouSheet::AddPages()
{
    if (layout()) return;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(mode_ == kFukugen ? QStringLiteral("復元の手順はまだ用意されていません。")
                                                   : QStringLiteral("保管の手順はまだ用意されていません。"),
                                 this));
    layout->addLayout(MakeDialogButtons(this, QString(), QStringLiteral("閉じる")).layout);
}
