/*
 * Lets the user pick a drawing from the history list, browse for one, or make a blank one, and
 * hands back its path when accepted. The three ways meet in one record of the current drawing: a
 * row click or the browser fills in folder and name and then reads the file, while a new drawing
 * fills the record from its own dialog and accepts at once. A flag tells whether that record
 * stands for a drawing that could be read or was just made, and it decides what the preview paints
 * and whether typed text stays. Accepting builds the result path and writes the history with the
 * current drawing merged in. File name, folder, paper and preview are painted by hand at the
 * places of hidden widgets, so changes to them need a repaint.
 */
#include "cad/ui/CadZumenDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cad/ui/ShinkiZumenDlg.h"
#include "cad/ui/ZumenSanshouDlg.h"
#include "common/FailureMessages.h"
#include "common/Folders.h"
#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/ui/DialogUnits.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/SakujoKakuninDlg.h"
#include "common/ui/SjisText.h"
#include "common/ui/SpreadSheet.h"
#include "common/ui/WaitCursor.h"
#include "common/ui/WindowFrame.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"

namespace {

// Turns a rectangle in dialog units into pixels. Position and size are scaled separately, so X and
// width use the horizontal factor, Y and height the vertical one.
QRect Du(int x, int y, int w, int h)
{
    const DialogUnits& u = kDialogUnits11;
    return QRect(u.X(x), u.Y(y), u.X(w), u.Y(h));
}

// Pixels, not dialog units, added to the finished layout on a wide desktop; see FitToDesktop.
constexpr int kGrowX = 224;
constexpr int kGrowY = 168;
// Ids of the painted text boxes. The widgets with these ids stay hidden and only hold a rectangle
// for Box().
constexpr int kFileNameBox = 1304;
constexpr int kFolderBox = 1305;
constexpr int kPaperBox = 1311;

struct Column {
    const char* caption;
    double width;
};
constexpr Column kColumns[5] = {{"ファイル名", 14}, {"表題", 14}, {"作成者", 9}, {"備考", 9}, {"ディレクトリ", 20}};

// Text that cannot be converted to CP932 becomes an empty string, so a name that fails here later
// counts as no name at all.
std::string Cp932(const QString& s) { return Utf8ToCp932(s.toStdString()).value_or(std::string()); }
// Record fields are fixed-size and padded, so the text ends at the first zero byte. A field filled
// to its last byte has none; find then gives npos and substr takes the whole field.
QString Text(std::string_view cp932) { return SjisToQString(cp932.substr(0, cp932.find('\0'))); }
std::string Utf8(std::string_view cp932) { return Cp932ToUtf8(cp932.substr(0, cp932.find('\0'))); }

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    // The size test counts UTF-8 bytes, so letters that fold together but differ in length stay
    // different: the Kelvin sign (3 bytes) does not match "k" (1 byte).
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0 && a.size() == b.size();
}

// The entry of `folder` whose name equals `name` without regard to ASCII case.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder, const std::string& name)
{
    // With the error code a folder that is missing or cannot be opened gives an empty loop instead
    // of an exception, and the result is simply "not found".
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (EqualsNoCase(e.path().filename().string(), name) && e.is_regular_file(ec)) return e.path();
    return std::nullopt;
}

// Copies the pixels into an image of its own, so the preview may be dropped afterwards.
QImage ToImage(const ZumenPreview& p)
{
    QImage image(p.width, p.height, QImage::Format_RGB32);
    // The source rows lie end to end, 4 bytes a pixel, and the offset counts pixels. With a width
    // of 100, row 2 starts at pixel 200 and 400 bytes are copied.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(image.scanLine(y), p.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width),
                    static_cast<std::size_t>(p.width) * 4);
    return image;
}

}  // namespace

// Builds the controls in their small layout only. The history is not read here, because its path
// depends on members that are first used in OnInitDialog. The object names are the control ids,
// and Box() and FitToDesktop() find the widgets by them.
CCadZumenDlg::CCadZumenDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kId));
    setWindowTitle(QStringLiteral("CAD図面"));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(11);
    setFont(f);
    setFixedSize(Du(0, 0, 360, 203).size());

    auto* group = new QGroupBox(QStringLiteral("図面情報"), this);
    group->setObjectName(QStringLiteral("1301"));
    group->setGeometry(Du(3, 2, 246, 92));
    auto label = [this](const char* text, const QRect& r) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(r);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    // Hidden on purpose: a visible child would cover what paintEvent draws at the same place. They
    // must exist before the setGeometry calls below, which use the findChild result unchecked.
    for (int id : {kFileNameBox, kFolderBox, kPaperBox, static_cast<int>(kPreview)}) {
        auto* box = new QWidget(this);
        box->setObjectName(QString::number(id));
        box->hide();
    }
    label("ファイル名", Du(6, 13, 40, 11));
    findChild<QWidget*>(QString::number(kFileNameBox))->setGeometry(Du(50, 13, 194, 11));
    label("ディレクトリ", Du(6, 27, 40, 11));
    findChild<QWidget*>(QString::number(kFolderBox))->setGeometry(Du(50, 27, 194, 11));
    auto edit = [this, &label](int id, const char* caption, int y) {
        label(caption, Du(6, y, 40, 12));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setGeometry(Du(50, y, 194, 12));
        // Nothing typed here is stored; without a drawing nothing may stand here at all.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (!shown_) e->clear();
        });
        return e;
    };
    title_ = edit(kTitle, "表題", 41);
    author_ = edit(kAuthor, "作成者", 55);
    remarks_ = edit(kRemarks, "備考", 69);
    label("用紙", Du(6, 80, 40, 11));
    findChild<QWidget*>(QString::number(kPaperBox))->setGeometry(Du(50, 80, 80, 10));
    findChild<QWidget*>(QString::number(kPreview))->setGeometry(Du(254, 6, 102, 86));

    auto* caption = new QLabel(QStringLiteral("以前に参照した図面"), this);
    caption->setObjectName(QStringLiteral("1314"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(Du(100, 95, 100, 10));

    list_ = new CSpreadSheet(this);
    list_->Create(QString(), Du(3, 105, 296, 95), this, kList);
    CSpreadSheet& g = *list_;
    g.SetMaxCols(5);
    // The grid has its full number of rows from the start; FillList blanks those beyond the
    // history.
    g.SetMaxRows(kZumenRirekiMax);
    g.SetRowHeight(-1, DefaultGridRowHeight);
    g.SetColWidth(0, 4);
    for (int c = 1; c <= 5; ++c) {
        g.SetCurrentRow(-1);
        g.SetCurrentCol(c);
        g.SetCellType(CSpreadSheet::TypeStatic);  // no cell can be edited
        g.SetColWidth(c, kColumns[c - 1].width);
        g.SetCellValue(c, 0, QString::fromUtf8(kColumns[c - 1].caption));
    }
    connect(list_, &CSpreadSheet::clicked, this, [this](int, int row) { OnRowClick(row); });

    auto button = [this](int id, const char* text, int y, const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(Du(305, y, 52, 14));
        b->setToolTip(QString::fromUtf8(tip));
        return b;
    };
    connect(button(kBrowse, "図面参照", 105, "図面ファイルを探す"), &QPushButton::clicked, this, &CCadZumenDlg::OnBrowse);
    connect(button(kNew, "新規図面", 121, "新規に空白の図面を作成"), &QPushButton::clicked, this,
            &CCadZumenDlg::OnNewDrawing);
    delete_ = button(kDelete, "図面削除", 137, "指定した図面を削除する");
    // Enabled by clicking a row that holds a drawing.
    delete_->setEnabled(false);
    connect(delete_, &QPushButton::clicked, this, &CCadZumenDlg::OnDelete);
    ok_ = button(1, "図面編集", 153, "ＣＡＤソフトを起動する");
    ok_->setDefault(true);
    // Enabled only once a picked drawing has been read, so that OK cannot return an unreadable
    // one.
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &CCadZumenDlg::accept);
    connect(button(2, "ｷｬﾝｾﾙ", 169, ""), &QPushButton::clicked, this, &CCadZumenDlg::reject);
    connect(button(kHelp, "ヘルプ", 185, ""), &QPushButton::clicked, this, [] { OpenHelp(72613); });
}

// The id must be one of the boxes made in the constructor, since the lookup is not checked for
// null. Going through the widget keeps painting in step with any change of the layout.
QRect CCadZumenDlg::Box(int id) const { return findChild<QWidget*>(QString::number(id))->geometry(); }

// The one-off case uses its own file name in place of the job's. Loading, rewriting and saving all
// come through here, so they work on the same history file.
std::filesystem::path CCadZumenDlg::RirekiPath() const
{
    return ZumenRirekiPath(oneOff_, folderKind_, oneOff_ ? oneOffFileName_ : jobFileName_);
}

// Entry point for callers. Initialisation must come before the modal loop; the IME call comes
// after it and so runs for OK and cancel alike.
int CCadZumenDlg::DoModal()
{
    OnInitDialog();
    const int result = RunModal(*this);
    SetImeOpen(this, 0);
    return result;
}

void CCadZumenDlg::OnInitDialog()
{
    // A second run would enlarge the dialog by another 224 by 168 pixels and drop the drawing
    // picked before.
    if (initialised_) return;
    initialised_ = true;
    ClearCurrent();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) FitToDesktop(screen->geometry());
    LoadRireki();
}

// Enlarges the dialog on desktops wider than 1000 pixels and centres it; at exactly 1000 it keeps
// the small layout. Centring uses the new size: a dialog 900 pixels wide on a 1920 desktop starts
// 510 from its left edge. The desktop's own left and top are added so that it stays on its screen
// when there are several.
void CCadZumenDlg::FitToDesktop(const QRect& desktop)
{
    if (desktop.width() <= 1000) return;
    setFixedSize(width() + kGrowX, height() + kGrowY);
    move(desktop.left() + (desktop.width() - width()) / 2, desktop.top() + (desktop.height() - height()) / 2);
    // Shifts and stretches one widget from its present geometry, so the steps are relative and
    // must run once only. A name that is not found is passed over.
    auto change = [this](const QString& name, int dx, int dw, int dh) {
        if (QWidget* w = findChild<QWidget*>(name)) {
            const QRect r = w->geometry();
            w->setGeometry(r.x() + dx, r.y(), r.width() + dw, r.height() + dh);
        }
    };
    for (int id : {1301, static_cast<int>(kTitle), static_cast<int>(kAuthor), static_cast<int>(kRemarks)})
        change(QString::number(id), 0, kGrowX, 0);
    // The list alone takes up the added height; the controls to its right move sideways by the
    // width it gains.
    change(QString::number(kList), 0, kGrowX, kGrowY);
    for (int id : {static_cast<int>(kPreview), static_cast<int>(kBrowse), static_cast<int>(kNew),
                   static_cast<int>(kDelete), 1, 2, static_cast<int>(kHelp)})
        change(QString::number(id), kGrowX, 0, 0);
    // The caption stands over the list, which grew by 224 to the right, so moving it by half, 112,
    // keeps its place relative to the list's middle.
    change(QStringLiteral("1314"), kGrowX / 2, 0, 0);
    // The title column gets the added room: 14 + 11.5 = 25.5 column units.
    list_->SetColWidth(2, kColumns[1].width + 11.5);
}

void CCadZumenDlg::LoadRireki()
{
    WaitCursor wait;
    rows_ = LoadZumenRireki(RirekiPath());
    FillList();
}

void CCadZumenDlg::FillList()
{
    CSpreadSheet& g = *list_;
    for (int r = 1; r <= kZumenRirekiMax; ++r) {
        // Grid rows count from 1 and the vector from 0, so row 1 shows rows_[0]. Rows past the end
        // get a null record and are written empty, which wipes the text left there when an entry
        // is removed.
        const ZumenRirekiRec* rec = r <= static_cast<int>(rows_.size()) ? &rows_[static_cast<std::size_t>(r - 1)] : nullptr;
        g.SetCellValue(1, r, rec ? Text(rec->fileName) : QString());
        g.SetCellValue(2, r, rec ? Text(rec->title) : QString());
        g.SetCellValue(3, r, rec ? Text(rec->author) : QString());
        g.SetCellValue(4, r, rec ? Text(rec->remarks) : QString());
        g.SetCellValue(5, r, rec ? Text(rec->folder) : QString());
    }
}

// Writes the list as it stands, without adding the current drawing as SaveRireki does. Entries
// with an empty file name are left out of the file but stay in rows_, so the row numbers on screen
// do not shift.
bool CCadZumenDlg::RewriteList()
{
    std::vector<ZumenRirekiRec> kept;
    for (const ZumenRirekiRec& r : rows_)
        if (r.fileName[0] != '\0') kept.push_back(r);
    return SaveZumenRireki(RirekiPath(), kept);
}

// Reads the file named by the folder and name in current_ and sets shown_, which the callers test
// afterwards to enable OK. Both must be filled in before the call.
void CCadZumenDlg::ReadCurrent()
{
    // Folder and name are copied out first, because current_ may be replaced as a whole below.
    const std::string folder = Utf8(current_.folder);
    const std::string name = Utf8(current_.fileName);
    CZumenFile file;
    std::optional<ZumenPreview> preview;
    ZumenJouhouRec info;
    shown_ = file.ReadInfo(folder, name, info, preview) != 0;
    if (shown_) current_ = info;
    else {
        // What cannot be read shows no information, but stays the drawing picked.
        std::memset(current_.title, 0, sizeof current_.title);
        std::memset(current_.author, 0, sizeof current_.author);
        std::memset(current_.remarks, 0, sizeof current_.remarks);
        std::memset(current_.paper, 0, sizeof current_.paper);
    }
    // A drawing can be read and still have no preview; the image is then null and paintEvent shows
    // the no-data text though shown_ is true.
    previewImage_ = preview ? ToImage(*preview) : QImage();
    ShowTexts();
}

// setText does not emit textEdited, so the handler that clears typed text does not run here. The
// repaint is for the name, folder and paper boxes, which are painted and not widgets.
void CCadZumenDlg::ShowTexts()
{
    title_->setText(Text(current_.title));
    author_->setText(Text(current_.author));
    remarks_->setText(Text(current_.remarks));
    update();
}

// Makes the clicked entry the current drawing and reads it. If that works, the entry's title,
// author and remarks are brought up to date from the file; if not, the entry is taken off the list
// and the history is written at once.
void CCadZumenDlg::OnRowClick(int row)
{
    if (row < 1 || row > static_cast<int>(rows_.size())) {
        // An empty row switches the delete button off; a click on the heading, row 0, leaves it as
        // it was.
        if (row >= 1) delete_->setEnabled(false);
        return;
    }
    ZumenRirekiRec& rec = rows_[static_cast<std::size_t>(row - 1)];
    if (rec.fileName[0] == '\0') {
        delete_->setEnabled(false);
        return;
    }
    std::memset(&current_, 0, sizeof current_);
    CopySjisField(current_.folder, SjisFieldText(rec.folder));
    CopySjisField(current_.fileName, SjisFieldText(rec.fileName));
    // A name of 47 bytes or more may have been cut to 48 when listed: the drawing (.CW?) whose
    // name begins with it is the one meant.
    const std::string stored = SjisFieldText(rec.fileName);
    if (stored.size() >= 47) {
        std::error_code ec;
        const QString prefix = Text(stored);
        for (const auto& e : std::filesystem::directory_iterator(Utf8Path(Utf8(current_.folder)), ec)) {
            const QString name = QString::fromStdString(e.path().filename().string());
            const int dot = name.lastIndexOf(u'.');
            // Accepts an extension of .CW and one more character. In "A.CWF" the dot is at 1 and
            // the size is 5, so 5 - 1 = 4 and mid(1, 3) is ".CW"; "A.CW" leaves 3 and is refused.
            const bool cw = dot >= 0 && name.size() - dot == 4 &&
                            name.mid(dot, 3).compare(QStringLiteral(".CW"), Qt::CaseInsensitive) == 0;
            if (cw && name.startsWith(prefix, Qt::CaseInsensitive)) {
                // Only the current drawing gets the full name, the list entry keeps the stored
                // one. The first match in directory order wins, should several names share the
                // prefix.
                CopySjisField(current_.fileName, Cp932(name));
                break;
            }
        }
    }
    ReadCurrent();
    if (shown_) {
        ok_->setEnabled(true);
        // These go into the list in memory and on the screen; they reach the history file with the
        // next save or rewrite.
        CopySjisField(rec.title, SjisFieldText(current_.title));
        CopySjisField(rec.author, SjisFieldText(current_.author));
        CopySjisField(rec.remarks, SjisFieldText(current_.remarks));
        FillList();
    } else {
        ok_->setEnabled(false);
        // The message uses the copy of the name taken earlier. rec refers into rows_ and must not
        // be used once the erase below has run.
        ShowMessage("図面ファイル(" + Utf8(stored) + ")が見つかりません。\n" + "図面リストから削除されます。");
        rows_.erase(rows_.begin() + (row - 1));
        FillList();
        RewriteList();
    }
    delete_->setEnabled(true);
}

// Cancelling the browser leaves the drawing picked before untouched, as nothing is cleared until
// it is accepted.
void CCadZumenDlg::OnBrowse()
{
    CZumenSanshouDlg dlg(this);
    if (dlg.DoModal() != QDialog::Accepted) return;
    std::memset(&current_, 0, sizeof current_);
    CopySjisField(current_.folder, Cp932(dlg.Folder()));
    CopySjisField(current_.fileName, Cp932(dlg.FileName()));
    // Nothing to accept until the browsed drawing is read: OK would take its name without its
    // title and information.
    shown_ = false;
    ok_->setEnabled(false);
    // The read waits for the browser to be gone from the screen.
    QTimer::singleShot(30, this, [this] {
        // The dialog is the timer's context object, so this does not run if the dialog is
        // destroyed within the 30 ms.
        ReadCurrent();
        ok_->setEnabled(shown_);
        update();
    });
}

// Asks for the new drawing's data, copies a blank template to its place, writes the title block
// and closes the dialog through accept(). Without a template or when the copy fails, the current
// drawing is cleared and the dialog stays open.
void CCadZumenDlg::OnNewDrawing()
{
    // Cleared before the question, so cancelling the new-drawing dialog leaves no drawing picked
    // and OK disabled.
    ClearCurrent();
    update();
    CShinkiZumenDlg dlg(this);
    dlg.SetTitle(defaultTitle_);
    if (dlg.DoModal() != QDialog::Accepted) return;
    std::memset(&current_, 0, sizeof current_);
    CopySjisField(current_.folder, Cp932(dlg.Folder()));
    CopySjisField(current_.fileName, Cp932(dlg.FileName()));
    const std::string title = Cp932(dlg.Title()), author = Cp932(dlg.Author()), remarks = Cp932(dlg.Remarks());
    CopySjisField(current_.title, title);
    CopySjisField(current_.author, author);
    CopySjisField(current_.remarks, remarks);
    // An unknown paper code leaves the field empty from the memset above.
    if (const auto paper = ZumenPaperName(dlg.PaperCode())) CopySjisField(current_.paper, Cp932(QString::fromStdString(*paper)));
    ShowTexts();
    const std::optional<std::filesystem::path> blank = FindTemplate(dlg.PaperCode(), dlg.DrawingType());
    if (!blank) {
        // FindTemplate has already told the user, so no second message is shown.
        ClearCurrent();  // no drawing was made: its name is not shown as if it were
        return;
    }
    const std::filesystem::path target = Utf8Path(dlg.Folder().toStdString()) / Utf8Path(dlg.FileName().toStdString());
    std::string error;
    if (!CopyFileAtomic(*blank, target, &error)) {
        ClearCurrent();
        ShowFailure(WithCause("白紙図面ファイル(" + MessageFileName(*blank) + ")から図面(" + MessageFileName(target) +
                                  ")を作成できません。",
                              error));
        return;
    }
    // The drawing is there, blank: it stays and opens; only its title block is not filled in.
    if (!CZumenFile().WriteInfo(target.string(), SjisFieldText(current_.title), SjisFieldText(current_.author),
                                SjisFieldText(current_.remarks), dlg.Scale()))
        ShowFailure("図面(" + MessageFileName(target) + ")に表題・作成者・備考を書き込めませんでした。");
    // Reached even when the title block could not be written. accept() takes folder and name from
    // current_, which were set from the dialog above.
    shown_ = true;
    accept();
}

// Looks for the blank drawing of a paper size and drawing type, trying two spellings in each of
// two folders. For "A0 横" and type 3 the order is A横0.TCF, then A0横.TCF in the user's folder, then
// the same two in the program's. An unknown paper code returns nothing without a message; a failed
// search shows one.
std::optional<std::filesystem::path> CCadZumenDlg::FindTemplate(std::uint16_t paper, int type)
{
    const std::optional<std::string> name = ZumenPaperName(paper);
    if (!name) return std::nullopt;
    // The blank drawings that come with the program lie in its folder's Template; a user's own,
    // in the data folder's Template, come first.
    const std::filesystem::path folder = Folders::Program() / "Template";
    const std::filesystem::path own = Folders::Home() / "Template";
    // "A0 横": the letter, the digit and the orientation word.
    const QString paperName = QString::fromStdString(*name);
    // mid(3) skips the blank at index 2: "A0 横" gives "A", "0" and "横".
    const QString letter = paperName.left(1), digit = paperName.mid(1, 1), orient = paperName.mid(3);
    const QString ext = type == 3 ? QStringLiteral(".TCF") : QStringLiteral(".CWF");
    const QString first = letter + orient + digit, second = letter + digit + orient;
    for (const std::filesystem::path& f : {own, folder})
        for (const QString& n : {first, second})
            if (auto found = FindNoCase(f, (n + ext).toStdString())) return found;
    ShowMessage(QStringLiteral("ディレクトリ(%1)に用紙(%2)に対応する\n白紙図面ファイル(%3%4)が見つかりません。")
                    .arg(QString::fromStdString(folder.string()), paperName, second, ext)
                    .toStdString());
    return std::nullopt;
}

void CCadZumenDlg::OnDelete()
{
    // Goes by the grid's active row rather than the last click, so row and name are checked again
    // here.
    const int row = list_->GetActiveRow();
    if (row < 1 || row > static_cast<int>(rows_.size()) || rows_[static_cast<std::size_t>(row - 1)].fileName[0] == '\0')
        return;
    const ZumenRirekiRec& rec = rows_[static_cast<std::size_t>(row - 1)];
    CSakujoKakuninDlg dlg(this);
    dlg.AddLine(Text(rec.title));
    dlg.AddLine(Text(rec.folder) + QStringLiteral("/") + Text(rec.fileName));
    // rec is a reference into rows_, so the confirmation lines are built from it before the entry
    // is erased.
    if (RunModal(dlg) != QDialog::Accepted) return;
    rows_.erase(rows_.begin() + (row - 1));
    FillList();
    RewriteList();  // the drawing file itself stays
    ClearCurrent();
}

// The single way out with a result, for the OK button and for a new drawing. With no file name it
// returns without closing. The path and the history are settled before the base class ends the
// modal loop.
void CCadZumenDlg::accept()
{
    const std::string folder = Utf8(current_.folder);
    const std::string name = Utf8(current_.fileName);
    if (name.empty()) return;
    result_ = QString::fromStdString((Utf8Path(folder) / Utf8Path(name)).string());
    SaveRireki();
    QDialog::accept();
}

bool CCadZumenDlg::SaveRireki()
{
    WaitCursor wait;
    // Zeroed first, so that no unset bytes are handed on to be saved. The paper size is not among
    // the fields copied.
    ZumenRirekiRec rec;
    std::memset(&rec, 0, sizeof rec);
    CopySjisField(rec.fileName, SjisFieldText(current_.fileName));
    CopySjisField(rec.folder, SjisFieldText(current_.folder));
    CopySjisField(rec.title, SjisFieldText(current_.title));
    CopySjisField(rec.author, SjisFieldText(current_.author));
    CopySjisField(rec.remarks, SjisFieldText(current_.remarks));
    return SaveZumenRireki(RirekiPath(), ZumenRirekiWithCurrent(rec, rows_));
}

// Back to "no drawing picked": record, preview, text fields and OK button go together, so none of
// them shows a drawing the others no longer have. The history list is not touched.
void CCadZumenDlg::ClearCurrent()
{
    std::memset(&current_, 0, sizeof current_);
    previewImage_ = QImage();
    shown_ = false;
    title_->clear();
    author_->clear();
    remarks_->clear();
    ok_->setEnabled(false);
    update();
}

// Paints the boxes and edges that have no visible widget of their own, reading current_,
// previewImage_ and shown_ afresh at each call.
void CCadZumenDlg::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    QFont f(QStringLiteral("MS Ｐゴシック"));
    f.setPointSize(11);
    p.setFont(f);
    const std::pair<int, QString> boxes[] = {{kFileNameBox, Text(current_.fileName)},
                                             {kFolderBox, Text(current_.folder)},
                                             {kPaperBox, Text(current_.paper)}};
    for (const auto& [id, text] : boxes) {
        const QRect r = Box(id);
        p.fillRect(r, Qt::white);
        DrawSunkenEdge(p, this, r.adjusted(-1, -1, 1, 1));
        p.save();
        // Long names and folders are cut off inside the sunken edge instead of running over the
        // neighbouring controls. save and restore keep the clip from affecting the next box.
        p.setClipRect(r.adjusted(2, 2, -2, -2));
        p.setPen(Qt::black);
        p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        p.restore();
    }
    DrawSunkenEdge(p, this, list_->geometry().adjusted(-2, -2, 2, 2));
    const QRect preview = Box(kPreview);
    DrawSunkenEdge(p, this, preview.adjusted(-2, -2, 2, 2));
    if (shown_ && !previewImage_.isNull()) {
        p.fillRect(preview, Qt::white);
        p.save();
        p.setClipRect(preview);
        // Drawn from the top left corner without scaling; the clip cuts off what is larger than
        // the box.
        p.drawImage(preview.topLeft(), previewImage_);
        p.restore();
    } else {
        p.fillRect(preview, palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(preview, Qt::AlignCenter, QStringLiteral("データがありません。"));
    }
}
