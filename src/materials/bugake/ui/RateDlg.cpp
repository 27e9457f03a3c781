/*
 * Builds a dialog of percentage edits from a table of rows and returns the entered rates. The
 * edits are collected in the order of the table, and OnOk fills rates_ in that same order, so a
 * caller finds a rate by its position. OnRateChanged guards the OK button after each change of a
 * text.
 */
#include "materials/bugake/ui/RateDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/CurrencyText.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ModalDialogs.h"

CRateDlg::CRateDlg(QWidget* parent, int dialogId, const char* caption, const char* okText,
                   const std::vector<std::pair<const char*, std::vector<EditSpec>>>& rows, const QString& explanation)
    : QDialog(parent)
{
    setObjectName(QString::number(dialogId));
    setWindowTitle(QString::fromUtf8(caption));
    auto* grid = new QGridLayout;
    int line = 0;
    for (const auto& [label, edits] : rows) {
        int col = 1;
        for (const EditSpec& spec : edits) {
            auto* heading = new QLabel(QString::fromUtf8(spec.heading), this);
            heading->setAlignment(Qt::AlignCenter);
            grid->addWidget(heading, line, col);
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::number(spec.id));
            edit->setAlignment(Qt::AlignRight);
            edit->setFixedWidth(64);
            grid->addWidget(edit, line + 1, col);
            connect(edit, &QLineEdit::textChanged, this, &CRateDlg::OnRateChanged);
            edits_.push_back(edit);
            ++col;
        }
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), line + 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("％"), this), line + 1, col);
        line += 2;
    }
    auto* text = new QLabel(explanation, this);
    text->setObjectName(QStringLiteral("1359"));
    text->setWordWrap(true);
    text->setFrameShape(QFrame::Panel);
    text->setFrameShadow(QFrame::Sunken);
    const DialogButtonRow buttons = MakeDialogButtons(this, QString::fromUtf8(okText));
    ok_ = buttons.ok;
    // Without this, a connection made by MakeDialogButtons could close the dialog before OnOk has
    // collected the rates.
    disconnect(ok_, nullptr, this, nullptr);
    connect(ok_, &QPushButton::clicked, this, &CRateDlg::OnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(text);
    layout->addLayout(buttons.layout);
    // The edits start empty, so there is no positive rate yet.
    ok_->setEnabled(false);
}

int CRateDlg::DoModal() { return RunModal(*this); }

void CRateDlg::showEvent(QShowEvent* e)
{
    if (!placed_) {
        placed_ = true;
        // Both coordinates must be non-zero here. The placing happens once, so showing the dialog
        // again does not move it.
        if (x != 0 && y != 0) PlaceDialogAt(this, QPoint(x, y));
    }
    QDialog::showEvent(e);
}

void CRateDlg::OnRateChanged()
{
    // Texts that are not numbers are left out of the test.
    bool negative = false, positive = false;
    for (QLineEdit* e : edits_) {
        const auto v = ParseCurrencyText(e->text().toStdString());
        if (!v) continue;
        negative = negative || *v < 0;
        positive = positive || *v > 0;
    }
    // "10" beside empty edits enables the button; "10" with "-5", or zeros alone, disables it.
    ok_->setEnabled(!negative && positive);
}

void CRateDlg::OnOk()
{
    rates_.clear();
    // An empty or unreadable text counts as 0, which keeps one rate per edit and the positions
    // intact.
    for (QLineEdit* e : edits_) rates_.push_back(ParseCurrencyText(e->text().toStdString()).value_or(0));
    accept();
}
