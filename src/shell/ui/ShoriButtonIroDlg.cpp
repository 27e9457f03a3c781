/*
 * Lets the user edit seven pairs of button colours on a working copy. SetRow fills a row,
 * ChooseColor changes one colour of it, and the caller reads the outcome with RowColor. Each
 * change goes to both rows_ and the sample, which must stay in step because the sample only
 * displays. Nothing is saved here, so a caller can drop the edits when the dialog is cancelled.
 */
#include "shell/ui/ShoriButtonIroDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/DialogButtons.h"
#include "common/ui/MyColorDlg.h"
#include "ids/ShellIds.h"
#include "common/ui/ShoriButton.h"
#include "shell/ui/TaskButtonColorCtrl.h"

using namespace ShellIds;

CShoriButtonIroDlg::CShoriButtonIroDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDlgShoriButtonIro));
    setWindowTitle(QStringLiteral("処理ボタンの色の設定"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    const char* numbers[7] = {"１", "２", "３", "４", "５", "６", "７"};
    for (int k = 0; k < 7; ++k) {
        grid->addWidget(new QLabel(QString::fromUtf8(numbers[k]), this), k, 0);
        auto* sample = new TaskButtonColorCtrl(this);
        // Control ids run on from a base by slot, so the third row (k = 2) gets
        // kCtlColorSampleFirst + 2.
        sample->setObjectName(QString::number(kCtlColorSampleFirst + k));
        samples_[k] = sample;
        grid->addWidget(sample, k, 1);
        auto* faceButton = new QPushButton(QStringLiteral("表面色の選択"), this);
        faceButton->setObjectName(QString::number(kCtlFaceColorFirst + k));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then
        // press the focused colour button.
        faceButton->setAutoDefault(false);
        auto* textButton = new QPushButton(QStringLiteral("文字色の選択"), this);
        textButton->setObjectName(QString::number(kCtlTextColorFirst + k));
        textButton->setAutoDefault(false);
        // k and the button pointer are captured by value, since both locals are gone when a click
        // arrives.
        connect(faceButton, &QPushButton::clicked, this,
                [this, k, faceButton] { ChooseColor(k, true, faceButton->text()); });
        connect(textButton, &QPushButton::clicked, this,
                [this, k, textButton] { ChooseColor(k, false, textButton->text()); });
        grid->addWidget(faceButton, k, 2);
        grid->addWidget(textButton, k, 3);
    }
    layout->addLayout(grid);
    layout->addLayout(MakeDialogButtons(this).layout);
}

void CShoriButtonIroDlg::SetRow(int slot, const QString& caption, const ButtonColor& colors)
{
    // The slot is not range-checked; it must be 0 to 6.
    rows_[slot] = colors;
    samples_[slot]->SetCaption(caption);
    samples_[slot]->SetColors(colors.face, colors.text);
}

void CShoriButtonIroDlg::ChooseColor(int slot, bool face, const QString& buttonText)
{
    ButtonColor& row = rows_[slot];
    CMyColorDlg dlg(ToQColor(face ? row.face : row.text), this);
    dlg.SetTitle(buttonText);
    const QWidget* sample = samples_[slot];
    // Three pixels past the sample's right edge and level with its top: a sample 120 wide gives x
    // = 123 in its own coordinates, then mapped to the screen.
    dlg.SetPosition(sample->mapToGlobal(QPoint(sample->width() + 3, 0)));
    // Cancel leaves before the row is written, so colour and sample stay as they were.
    if (dlg.DoModal() != QDialog::Accepted) return;
    (face ? row.face : row.text) = FromQColor(dlg.GetColor());
    samples_[slot]->SetColors(row.face, row.text);
}
