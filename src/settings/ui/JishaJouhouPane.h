// The own-company pane "自社情報" of the environment settings: the two companies' details on two
// tabs, edited in place on working copies, and each company's logo, made in the picture editor
// or taken from a bitmap file. Follows the settings panes' contract: Open, Close, SetActive and
// the `closed` signal when its window goes.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "common/ui/MenuSpec.h"
#include "platform/Spawn.h"
#include "settings/JishaJouhou.h"

class CInplaceEdit;
class CPaneButton;

class CJishaJouhouPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEditorTimerId = 10005;

    explicit CJishaJouhouPane(CJishaJouhou& jouhou = TheJishaJouhou());
    // Going with the view (the work area closed) works as the close operation: changes are
    // saved and a started editor is ended.
    ~CJishaJouhouPane() override;

    // Copies both companies, creates the window centred in `view` and shows it.
    bool Open(QWidget* view, int controlId);
    // Saves when modified, ends a started editor and destroys the window; false, with the pane
    // still open and its edits kept, when the save failed (said so).
    bool Close();
    void SetActive(bool active);
    // 2000 OK, 2001 cancel, 2100 make the logo, 2101 take a logo file, 31121 and 57670 help.
    bool OnCommand(int id);
    // Menu 129 of the environment settings, which the frame shows while the pane is open.
    std::vector<MenuEntry> MenuSpec() const;

    // Reads 自社情報.inf and both logos into the global object again (after a restore).
    static void ReloadJishaJouhou();

    int CurrentCompany() const { return company_; }
    bool IsModified() const { return modified_; }
    const JishaJouhouRec& Working(int company) const { return work_[company == 1 ? 1 : 0]; }
    CInplaceEdit* Editor() const { return edit_; }
    int EditingField() const { return editField_; }
    bool IsEditorRunning() const { return editorRunning_; }
    pid_t EditorPid() const { return editor_.Pid(); }
    CPaneButton* Button(int id) const;
    // Widget coordinates: a field's box (record order), the logo box and a tab's click area.
    QRect FieldBox(int field) const;
    QRect LogoBox() const;
    QRect TabClickRect(int tab) const;

signals:
    // The window is gone (the view shows its button again).
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRect Client(int x1, int x2, int y1, int y2) const;  // client from-to pixels, y below the caption
    void SelectCompany(int company);
    void BeginEdit(int field);
    void EndEdit(bool cancelled);
    void OnEditEnded(int controlId, bool cancelled);
    void OnOk();
    void OnCancel();
    void CreateLogo();
    void BrowseLogo();
    void PollEditor();
    void StopEditor();
    bool SaveIfModified();
    void Finish();

    CJishaJouhou& jouhou_;
    JishaJouhouRec work_[2];
    int company_ = 0;
    bool modified_ = false;
    bool active_ = false;
    bool finished_ = false;
    int frame_ = 3;
    int caption_ = 18;

    CInplaceEdit* edit_ = nullptr;
    int editField_ = -1;
    int editCompany_ = 0;
    int editCapacity_ = 0;
    bool dropEdit_ = false;

    ChildProcess editor_;
    bool editorRunning_ = false;
    int editorCompany_ = 0;
    QTimer editorTimer_;

    CPaneButton* buttons_[4] = {};  // 2000, 2001, 2100, 2101
};
