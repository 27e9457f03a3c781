/*
 * Gathers and checks the particulars of a blank drawing without creating any file. DoModal refills
 * the controls through OnInitDialog before it runs the dialog, and the type box keeps the
 * extension of the name in step. accept tests the folder first, then the name, and copies the
 * controls into the result members only after every test has passed, so a refused OK leaves the
 * dialog open and the earlier results untouched. The title member serves both ways: it supplies
 * the proposed title and receives the edited one.
 */
#include "cad/ui/ShinkiZumenDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <system_error>

#include "cad/ZumenFile.h"
#include "common/Folders.h"
#include "common/Keys.h"
#include "common/MessageService.h"
#include "common/ui/DialogButtons.h"
#include "common/ui/ModalDialogs.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/Ime.h"

namespace {

const char* const kCaption = "新規図面エラー";
const char* const kScales[] = {"1",     "1/2",   "1/3",   "1/5",   "1/10",  "1/20",  "1/35",  "1/50",
                               "1/100", "1/150", "1/200", "1/250", "1/300", "1/350", "1/500", "1/1000"};

// Lengths count in CP932 bytes, where a full-width character takes two: 24 of them fill the 48
// bytes allowed for a name.
int Cp932Bytes(const QString& s) { return static_cast<int>(Cp932Length(s.toStdString())); }

// The extension from the first dot, as the check of the name takes it.
QString FirstDotExtension(const QString& name)
{
    // "plan.tcf" gives ".tcf" but "plan.old.tcf" gives ".old.tcf", so accept refuses a name with a
    // further dot in it. No dot gives an empty string, which is refused too.
    const int dot = name.indexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

// Up to ten characters of digits and points after leading blanks.
double Number(const QString& text, int& at)
{
    while (at < text.size() && text[at] == u' ') ++at;
    // `at` is left on the first character not taken, so the caller can read on from there. No
    // digits, or a malformed run such as "1.2.3", converts to 0.
    QString digits;
    while (at < text.size() && digits.size() < 10 && (text[at].isDigit() || text[at] == u'.')) digits += text[at++];
    return digits.toDouble();
}

}  // namespace

CShinkiZumenDlg::CShinkiZumenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("新規図面"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    auto* grid = new QGridLayout(this);
    // The field spans three columns so that it lines up with the two label and box pairs sharing
    // row 5.
    auto edit = [&](int id, const char* label, int row) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        grid->addWidget(e, row, 1, 1, 3);
        return e;
    };
    name_ = edit(kFileName, "ファイル名", 0);
    folderEdit_ = edit(kFolder, "ディレクトリ", 1);
    titleEdit_ = edit(kTitle, "表題", 2);
    authorEdit_ = edit(kAuthor, "作成者", 3);
    remarksEdit_ = edit(kRemarks, "備考", 4);
    auto combo = [&](int id, const char* label, int row, int col) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, col);
        auto* c = new QComboBox(this);
        c->setObjectName(QString::number(id));
        grid->addWidget(c, row, col + 1);
        return c;
    };
    scaleBox_ = combo(kScale, "スケール", 5, 0);
    paperBox_ = combo(kPaper, "用紙", 5, 2);
    typeBox_ = combo(kType, "図面タイプ", 6, 0);
    grid->addLayout(MakeDialogButtons(this).layout, 7, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    setMinimumWidth(420);
    // The name takes at most 48 bytes: what does not fit is not taken.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (Cp932Bytes(text) <= kMaxNameBytes) return;
        const std::string utf8 = text.toStdString();
        // setText does not emit textEdited, so this does not call itself again. The cut falls at
        // the end of the text, wherever the typing took place.
        name_->setText(QString::fromStdString(utf8.substr(0, Utf8FitCp932(utf8, kMaxNameBytes))));
    });
    // activated comes from a choice by the user, not from setCurrentIndex, so filling the box in
    // OnInitDialog leaves the proposed name alone.
    connect(typeBox_, &QComboBox::activated, this, &CShinkiZumenDlg::OnTypeChange);
}

int CShinkiZumenDlg::DoModal()
{
    OnInitDialog();
    const int result = RunModal(*this);
    SetImeOpen(this, 0);
    return result;
}

void CShinkiZumenDlg::OnInitDialog()
{
    // The extension agrees with type 3, which is preselected below.
    name_->setText(QString::fromStdString(MakeJobFileName()) + QStringLiteral(".TCF"));
    folderEdit_->setText(QString::fromStdString(Folders::Zumen().string()));
    titleEdit_->setText(title_);
    scaleBox_->clear();
    for (const char* s : kScales) scaleBox_->addItem(QString::fromLatin1(s));
    // findText gives -1 for a text not in the list, and accept does nothing while a box has no
    // selection; "1/50" must therefore stay in kScales.
    scaleBox_->setCurrentIndex(scaleBox_->findText(QStringLiteral("1/50")));
    paperBox_->clear();
    // The paper code travels as item data, so the order of kZumenPapers can change without
    // affecting the result.
    for (const ZumenPaper& p : kZumenPapers) paperBox_->addItem(QString::fromUtf8(p.name), p.code);
    paperBox_->setCurrentIndex(paperBox_->findData(0x0012));
    typeBox_->clear();
    typeBox_->addItem(QStringLiteral("TCF 図面"), 3);
    typeBox_->setCurrentIndex(0);
}

void CShinkiZumenDlg::OnTypeChange(int index)
{
    const QString ext = typeBox_->itemData(index).toInt() == 3 ? QStringLiteral(".TCF") : QStringLiteral(".CWF");
    QString name = name_->text();
    // The last dot counts here, unlike in accept: "plan.old.tcf" keeps "plan.old" and gets the new
    // extension. A name without a dot has it appended.
    const int dot = name.lastIndexOf(u'.');
    name = (dot < 0 ? name : name.left(dot)) + ext;
    const std::string utf8 = name.toStdString();
    name_->setText(QString::fromStdString(utf8.substr(0, Utf8FitCp932(utf8, 259))));
}

double CShinkiZumenDlg::ReadScale(const QString& text)
{
    int at = 0;
    const double first = Number(text, at);
    const int slash = text.indexOf(u'/');
    if (slash < 0) return first;  // "1": the drawing's own size
    // For "1/50" the first read stops at the slash; reading resumes at index 2 and gives 50, so
    // the result is 1 / 50 = 0.02. A missing or zero divisor gives 0 instead of a division by
    // zero.
    at = slash + 1;
    const double second = Number(text, at);
    return second > 0 ? first / second : 0;
}

void CShinkiZumenDlg::accept()
{
    const QString folder = folderEdit_->text();
    const QString name = name_->text();
    // With an error code the file system calls report failure as false instead of throwing, so a
    // folder that cannot be examined is treated as missing.
    std::error_code ec;
    const std::filesystem::path dir = Utf8Path(folder.toStdString());
    // A folder written with a closing separator is not a folder's name.
    if (folder.isEmpty() || folder.endsWith(u'/') || !std::filesystem::exists(dir, ec)) {
        ShowMessage("このディレクトリは存在していません！", kCaption);
        return;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        ShowMessage("ファイル名をディレクトリに指定してしまいました！", kCaption);
        return;
    }
    // Measured again because the limit on typing does not see texts put in by setText, such as the
    // proposed name or one changed by OnTypeChange.
    if (Cp932Bytes(name) > kMaxNameBytes) {
        ShowMessage("ファイル名が長すぎます。（最大２４文字）", kCaption);
        return;
    }
    const QString ext = FirstDotExtension(name);
    if (ext.compare(QStringLiteral(".tcf"), Qt::CaseInsensitive) != 0 &&
        ext.compare(QStringLiteral(".otcf"), Qt::CaseInsensitive) != 0) {
        ShowMessage("拡張子が異なります。", kCaption);
        return;
    }
    if (std::filesystem::exists(dir / Utf8Path(name.toStdString()), ec)) {
        ShowMessage("同名のファイルが既に存在しています。", kCaption);
        return;
    }
    // An empty selection would read as code 0 or type 0, so OK is ignored without a message.
    if (scaleBox_->currentIndex() < 0 || paperBox_->currentIndex() < 0 || typeBox_->currentIndex() < 0) return;
    scale_ = ReadScale(scaleBox_->currentText());
    paper_ = static_cast<std::uint16_t>(paperBox_->currentData().toInt());
    type_ = typeBox_->currentData().toInt();
    // The results are stored before QDialog::accept ends the dialog, so they are ready when
    // DoModal returns.
    fileName_ = name;
    folder_ = folder;
    title_ = titleEdit_->text();
    author_ = authorEdit_->text();
    remarks_ = remarksEdit_->text();
    QDialog::accept();
}
