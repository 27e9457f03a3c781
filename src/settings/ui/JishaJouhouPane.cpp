/*
 * Edits both companies' records on working copies and writes them to the file and the shared
 * object when the pane closes with changes. A click picks a tab or a field; one in-place editor
 * serves all the fields, and its end signal stores the text for the company it was opened for.
 * Logos bypass the working copies: a chosen bitmap or a picture from the external editor takes
 * effect at once, so cancel does not undo it. Close and the destructor both go through Finish,
 * which does its work a single time.
 */
#include "settings/ui/JishaJouhouPane.h"

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStandardPaths>

#include "common/LayoutGlobals.h"
#include "common/MessageService.h"
#include "common/SettingsFile.h"
#include "common/ui/FileDialogSetup.h"
#include "common/ui/InplaceEdit.h"
#include "common/ui/ModalDialogs.h"
#include "common/ui/PaneButton.h"
#include "common/ui/SjisText.h"
#include "common/ui/WindowFrame.h"
#include "ids/CommandIds.h"
#include "ids/SettingsIds.h"
#include "platform/FileIo.h"
#include "platform/ui/Help.h"
#include "platform/ui/Ime.h"
#include "settings/LogoEditorCommand.h"
#include "settings/ui/JishaLogoView.h"
#include "settings/ui/KankyouSetteiMenus.h"

namespace {

// x2 and y2 lie one past the last pixel of the box. imeOpen does two jobs: it sets the input
// method when the field is edited, and where it is false the typed digits are narrowed.
struct FieldLayout {
    int x1, x2, y1, y2;  // client pixels, y below the caption
    const char* label;   // empty: no label
    bool imeOpen;
};

// By record field: name, representative, address 1 and 2, business 1 and 2, qualification,
// telephone and its second part, fax and its second part, print name, postal code.
constexpr FieldLayout kLayout[kJishaFieldCount] = {
    {81, 393, 110, 132, "自社名", true}, {81, 393, 139, 161, "代表者", true}, {81, 393, 197, 219, "住所１", true},
    {81, 393, 226, 248, "住所２", true}, {81, 393, 313, 335, "業務１", true}, {81, 393, 342, 364, "業務２", true},
    {81, 393, 371, 393, "資格", true},   {81, 231, 255, 277, "電話", false},  {238, 388, 255, 277, "", false},
    {81, 231, 284, 306, "ＦＡＸ", false}, {238, 388, 284, 306, "", false},     {81, 393, 400, 422, "印刷名称", true},
    {81, 172, 168, 190, "〒", false},
};

const char* const kTabCaptions[2] = {"自社情報１", "自社情報２"};

}  // namespace

CJishaJouhouPane::CJishaJouhouPane(CJishaJouhou& jouhou) : jouhou_(jouhou)
{
    for (JishaJouhouRec& r : work_) CJishaJouhou::Clear(r);
    // The timer runs only while a picture editor does, so the end of the editor is noticed up to
    // about half a second late.
    editorTimer_.setInterval(500);
    editorTimer_.setObjectName(QString::number(kEditorTimerId));
    connect(&editorTimer_, &QTimer::timeout, this, &CJishaJouhouPane::PollEditor);
}

// Finish does nothing here when Close has already run. Otherwise it can still read an open edit,
// since Qt deletes child widgets later, in the base class destructor.
CJishaJouhouPane::~CJishaJouhouPane() { Finish(); }

QRect CJishaJouhouPane::Client(int x1, int x2, int y1, int y2) const
{
    // QRect built from two points includes both corners, hence the minus 1: the logo box from 81
    // to 145 and 39 to 103 comes out as 64 x 64.
    return QRect(QPoint(frame_ + x1, frame_ + caption_ + y1), QPoint(frame_ + x2 - 1, frame_ + caption_ + y2 - 1));
}

QRect CJishaJouhouPane::FieldBox(int field) const
{
    // An index out of range falls back to field 0 instead of reading past the table.
    const FieldLayout& f = kLayout[field < 0 || field >= kJishaFieldCount ? 0 : field];
    return Client(f.x1, f.x2, f.y1, f.y2);
}

QRect CJishaJouhouPane::LogoBox() const { return Client(81, 145, 39, 103); }

// Tab 0 covers x 8 to 106 and tab 1 covers 106 to 204. The shared column goes to tab 0, which
// mousePressEvent tests first.
QRect CJishaJouhouPane::TabClickRect(int tab) const { return Client(8 + 98 * tab, 107 + 98 * tab, 2, 31); }

CPaneButton* CJishaJouhouPane::Button(int id) const
{
    switch (id) {
    case CommandIds::kBtnOk: return buttons_[0];
    case CommandIds::kBtnCancel: return buttons_[1];
    case SettingsIds::kBtnLogoCreate: return buttons_[2];
    case SettingsIds::kBtnLogoFile: return buttons_[3];
    default: return nullptr;
    }
}

bool CJishaJouhouPane::Open(QWidget* view, int controlId)
{
    if (!view) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    work_[0] = jouhou_.Rec(0);
    work_[1] = jouhou_.Rec(1);
    modified_ = false;
    setParent(view);
    setObjectName(QString::number(controlId));
    setWindowTitle(QStringLiteral("自社情報"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then no longer erases the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frame_ = 3;
    caption_ = CaptionBarHeight(this);
    const int w = 2 * frame_ + 405, h = caption_ + 2 * frame_ + 464;
    setGeometry((view->width() - w) / 2, (view->height() - h) / 2, w, h);
    active_ = true;

    // The two 72-pixel buttons and a gap of 20 make 164, which puts OK at client x 120 of 405.
    // clientH still includes the caption, so the button tops lie 435 below it, clear of the page
    // that ends at 429.
    const int clientW = w - 2 * frame_, clientH = h - 2 * frame_;
    const int okX = frame_ + (clientW - 164) / 2, buttonTop = frame_ + clientH - 29;
    struct Spec {
        int id;
        const char* caption;
        QRect rect;
    } specs[4] = {
        {2000, "O K", QRect(okX, buttonTop, 72, 26)},
        {2001, "ｷｬﾝｾﾙ", QRect(okX + 92, buttonTop, 72, 26)},
        {2100, "ロゴ作成", Client(157, 231, 39, 65)},
        {2101, "参照", Client(250, 324, 39, 65)},
    };
    // The order must match the indexes in Button(); CreateLogo and PollEditor also rely on index 2
    // being the logo button.
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new CPaneButton(this);
        buttons_[i]->Create(QString::fromUtf8(specs[i].caption), false, specs[i].rect, this, specs[i].id, specs[i].id);
        connect(buttons_[i], &CPaneButton::commandIssued, this, &CJishaJouhouPane::OnCommand);
    }
    buttons_[2]->Enable(true);

    edit_ = new CInplaceEdit(this);
    connect(edit_, &CInplaceEdit::editEnded, this, &CJishaJouhouPane::OnEditEnded);

    company_ = 0;
    // setParent has hidden the widget, so it needs an explicit show.
    show();
    raise();
    setFocus();
    QApplication::restoreOverrideCursor();
    return true;
}

void CJishaJouhouPane::SetActive(bool active)
{
    active_ = active;
    // The active state is visible in the caption alone, so the fields need no repaint.
    update(QRect(0, 0, width(), frame_ + caption_));
    if (active) setFocus();
}

std::vector<MenuEntry> CJishaJouhouPane::MenuSpec() const { return KankyouSetteiMenu(129); }

// Works on the global object, not on the jouhou_ of some pane, and leaves the working copies of an
// open pane untouched.
void CJishaJouhouPane::ReloadJishaJouhou() { TheJishaJouhou().Load(); }

// False means the command is not the pane's, and the view then tries its own handling. The help
// commands are taken here so that this pane opens its own help pages.
bool CJishaJouhouPane::OnCommand(int id)
{
    switch (id) {
    case CommandIds::kBtnOk: OnOk(); return true;
    case CommandIds::kBtnCancel: OnCancel(); return true;
    case SettingsIds::kBtnLogoCreate: CreateLogo(); return true;
    case SettingsIds::kBtnLogoFile: BrowseLogo(); return true;
    case CommandIds::kCmdHelpGuide: OpenHelp(72541); return true;
    case CommandIds::kCmdHelpIndex: OpenHelp(72547); return true;
    default: return false;
    }
}

void CJishaJouhouPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    DrawRaisedEdge(p, this, rect());
    DrawWindowCaption(p, this, QRect(frame_, frame_, width() - 2 * frame_, caption_), windowTitle(), active_);

    const QRect page = Client(3, 400, 29, 429);
    DrawRaisedEdge(p, this, page);
    const std::vector<QRect> tabs = {Client(13, 103, 3, 30), Client(111, 201, 3, 30)};
    DrawTabStrip(p, this, tabs, {QString::fromUtf8(kTabCaptions[0]), QString::fromUtf8(kTabCaptions[1])}, company_,
                 page, LayoutTextOffset);

    const QFontMetrics fm(font());
    auto label = [&](const QRect& box, const QString& text) {
        // The label is centred on the height of its box and ends 3 pixels left of it, whatever its
        // width.
        const int y = box.top() + (box.height() - fm.height()) / 2 + LayoutTextOffset;
        p.setPen(Qt::black);
        p.drawText(box.left() - 3 - fm.horizontalAdvance(text), y + fm.ascent(), text);
    };
    const QRect logo = LogoBox();
    p.fillRect(logo, Qt::white);
    DrawSunkenEdge(p, this, logo.adjusted(-2, -2, 2, 2));
    label(logo, QStringLiteral("ロゴ"));
    p.save();
    p.setClipRect(logo);
    // The logo comes from the shared object, whereas the fields below come from the working copy.
    DrawJishaLogo(p, jouhou_.Logo(company_), logo);
    p.restore();

    const JishaJouhouRec& rec = work_[company_];
    for (int field = 0; field < kJishaFieldCount; ++field) {
        const QRect box = FieldBox(field);
        p.fillRect(box, Qt::white);
        DrawSunkenEdge(p, this, box.adjusted(-2, -2, 2, 2));
        if (*kLayout[field].label) label(box, QString::fromUtf8(kLayout[field].label));
        p.save();
        p.setClipRect(box);
        p.setPen(Qt::black);
        // These offsets are the ones BeginEdit gives the editor's rectangle; change both together,
        // or the text jumps when an edit opens.
        p.drawText(box.left() + 3, box.top() + LayoutTextOffset + 1 + fm.ascent(),
                   SjisToQString(JishaFieldText(rec, field)));
        p.restore();
    }
}

void CJishaJouhouPane::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pos = e->position().toPoint();
    for (int tab = 0; tab < 2; ++tab) {
        if (TabClickRect(tab).contains(pos)) {
            SelectCompany(tab);
            return;
        }
    }
    for (int field = 0; field < kJishaFieldCount; ++field) {
        // More than 2 pixels inside the border.
        if (FieldBox(field).adjusted(3, 3, -3, -3).contains(pos)) {
            BeginEdit(field);
            return;
        }
    }
}

// Any value but 1 selects the first company, which keeps company_ a valid index into work_.
void CJishaJouhouPane::SelectCompany(int company)
{
    // An open edit stays with the company and field it was opened for.
    company_ = company == 1 ? 1 : 0;
    update();
}

void CJishaJouhouPane::BeginEdit(int field)
{
    // The edit that is still open has to be stored before editField_ and editCompany_ change,
    // because OnEditEnded uses them to find its target.
    EndEdit(false);
    const QRect box = FieldBox(field);
    editField_ = field;
    editCompany_ = company_;
    editCapacity_ = static_cast<int>(JishaFieldSize(field)) - 1;
    edit_->setFrame(false);
    // This counts characters, while a full-width character takes two bytes in Shift-JIS, hence the
    // separate byte limit.
    edit_->setMaxLength(40);
    // Each field holds its own number of bytes. The phone, fax and postal code hold digits:
    // full-width ones are narrowed before the bytes are counted.
    LimitSjisBytes(edit_, editCapacity_, !kLayout[field].imeOpen);
    edit_->setText(SjisToQString(JishaFieldText(work_[company_], field)));
    edit_->Create(QRect(QPoint(box.left() + 3, box.top() + LayoutTextOffset + 1), QPoint(box.right() - 1, box.bottom() - 1)),
                  this, 2103);
    SetImeOpen(edit_, kLayout[field].imeOpen ? 1 : 0);
}

void CJishaJouhouPane::EndEdit(bool cancelled)
{
    if (editField_ < 0 || !edit_) return;
    // The flag is set just for the duration of Destroy and makes OnEditEnded drop the text when
    // the end signal is emitted inside that call.
    dropEdit_ = cancelled;
    edit_->Destroy();
    dropEdit_ = false;
}

void CJishaJouhouPane::OnEditEnded(int, bool cancelled)
{
    const int field = editField_;
    // Cleared before anything else, so a second end signal, for instance while the message is
    // showing, finds field -1 and stores nothing.
    editField_ = -1;
    if (field >= 0 && !cancelled && !dropEdit_) {
        // A text that cannot be converted to Shift-JIS is refused as a whole: the user is told and
        // the field keeps its former value.
        if (const auto sjis = QStringToSjis(edit_->text().left(40))) {
            if (SetJishaField(work_[editCompany_], field, *sjis)) modified_ = true;
        } else {
            ShowMessage("この文字は使用できません。", kProductCaption, MsgIcon::Warning);
        }
    }
    // While the pane is finishing it must not take the focus back or ask for a repaint.
    if (!finished_) {
        setFocus();
        update();
    }
}

// True also when there was nothing to save. After a failure modified_ stays set, so the next Close
// tries again.
bool CJishaJouhouPane::SaveIfModified()
{
    if (!modified_) return true;
    // The file first: when it cannot be written the global object stays as it was.
    if (!CJishaJouhou::Save(work_[0], work_[1])) return false;
    jouhou_.Rec(0) = work_[0];
    jouhou_.Rec(1) = work_[1];
    modified_ = false;
    return true;
}

void CJishaJouhouPane::OnOk() { Close(); }

// Drops the open edit and the changes to both companies: with modified_ cleared, Close has nothing
// to save.
void CJishaJouhouPane::OnCancel()
{
    EndEdit(true);
    modified_ = false;
    Close();
}

bool CJishaJouhouPane::Close()
{
    if (finished_) return true;
    EndEdit(false);
    // A save that failed keeps the pane open with its edits, so nothing typed is lost.
    if (!SaveIfModified()) return false;
    Finish();
    // Close can run inside the signal of one of the pane's own buttons, so deleting the pane at
    // once would destroy the sender during its call.
    deleteLater();
    return true;
}

void CJishaJouhouPane::Finish()
{
    if (finished_) return;
    // Set before the steps below, so that ending the edit does not refocus the pane and a repeated
    // call returns at once.
    finished_ = true;
    StopEditor();
    EndEdit(false);
    // After Close nothing is modified any more; this saves when the pane is destroyed without
    // Close, where it can no longer be kept open.
    SaveIfModified();
    if (edit_) SetImeOpen(edit_, 0);
    hide();
    emit closed();
}

void CJishaJouhouPane::StopEditor()
{
    if (!editorRunning_) return;
    editorTimer_.stop();
    editor_.Terminate();
    editorRunning_ = false;
}

void CJishaJouhouPane::CreateLogo()
{
    // One editor at a time serves both companies, since there is a single process object and a
    // single editorCompany_.
    if (editorRunning_) return;
    const int company = company_;
    const std::filesystem::path logo = CJishaLogo::FilePath(company);
    const auto command = FindLogoEditor(logo);
    bool started = false;
    if (command) {
        std::error_code ec;
        // An editor that is started on the file needs one to open, so a blank logo is written
        // first. A logo that exists is left as it is.
        if (command->opensFile && !std::filesystem::exists(logo, ec))
            WriteFileAtomic(logo, CJishaLogo::BlankLogo());
        started = editor_.Start(command->program, command->args);
    }
    // Covers both cases, no editor found and an editor that would not start; the logo button stays
    // enabled for another try.
    if (!started) {
        ShowMessage("ペイント（mspaint.exe）が見つかりません。", "ロゴ作成エラー", MsgIcon::Warning);
        return;
    }
    editorRunning_ = true;
    // The user may change tabs while the editor runs, so PollEditor needs to know whose logo to
    // reload.
    editorCompany_ = company;
    editorTimer_.start();
    buttons_[2]->Enable(false);
}

void CJishaJouhouPane::PollEditor()
{
    // Until the editor has ended, a tick changes nothing and the timer goes on.
    if (!editorRunning_ || !editor_.Poll()) return;
    editorRunning_ = false;
    editorTimer_.stop();
    buttons_[2]->Enable(true);
    // The logo that was edited, even when the other tab is shown by now.
    jouhou_.Logo(editorCompany_).Load(editorCompany_);
    update(LogoBox());
}

void CJishaJouhouPane::BrowseLogo()
{
    QString start;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::PicturesLocation))
        if (QFileInfo(dir).isDir()) { start = dir; break; }
    QFileDialog dlg(this, QString(), start, QStringLiteral("Bitmap(*.bmp)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("bmp"));
    PrepareFileDialog(dlg);
    if (RunModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    // One index for both the file and the reload, so the two cannot refer to different companies.
    const int company = company_;
    const auto bytes = ReadWholeFile(Utf8Path(dlg.selectedFiles().first().toStdString()), kPictureFileLimit);
    // The name filter says nothing about the content, so the bytes are checked before the present
    // logo is replaced.
    if (!bytes || !CJishaLogo::IsUsableBitmap(*bytes)) {
        ShowMessage("選択したファイルはロゴとして使えるビットマップではありません。ロゴは変更されていません。",
                    kProductCaption, MsgIcon::Warning);
        return;
    }
    // Written aside and renamed into place: a failed copy leaves the old logo whole.
    if (!SaveSettingsFile(CJishaLogo::FilePath(company), *bytes)) return;
    jouhou_.Logo(company).Load(company);
    update(LogoBox());
}
