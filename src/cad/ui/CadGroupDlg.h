// Dialogs 148 "ＣＡＤグループの編集" and 150 "ＣＡＤサブグループの編集": the names and order of
// the CAD groups, or of the subgroups of one group, in a grid of 100 rows over the caller's slot
// table. A new name gets the next free code; "閉じる" rewrites the slots (slot n from grid row n)
// when anything changed, Esc leaves them alone. The dialogs never touch the database.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

#include "cad/CadZairyouTaiouDb.h"

class CPaneButton;
class CSpreadSheet;

class CCadGroupDlgBase : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCloseButton = 2160;

    // Screen position of the top-left corner; used only when both are non-zero.
    int requestedLeft = 0;
    int requestedTop = 0;

    int DoModal();
    // 1 when a row was named, numbered or deleted.
    bool Changed() const { return changed_; }
    CSpreadSheet* Grid() const { return grid_; }

protected:
    struct Row {
        std::int32_t code = 0;
        QString name;
        std::int32_t parent = 0;
    };
    CCadGroupDlgBase(QWidget* owner, int dialogId, const char* caption, int gridId, int gridWidth);

    virtual std::vector<Row> ReadSlots() const = 0;
    virtual void WriteSlots(const std::vector<Row>& rows) = 0;
    virtual std::int32_t NewCode() const = 0;
    virtual std::int32_t ParentCode() const { return 0; }
    virtual const char* FullMessage() const = 0;
    virtual const char* DeleteTail() const = 0;
    virtual bool KeepOnScreen() const { return false; }
    virtual void SetUpColumns() = 0;

    std::vector<std::int32_t> Codes() const;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

    CSpreadSheet* grid_ = nullptr;

private:
    void Fill();
    void OnCommand(int id);
    void OnEditMode(int col, int row, int mode, bool changed);
    void OnInsertRow();
    void OnDeleteRow();
    void OnClose();
    void EnableButtons(bool on);
    Row GridRow(int row) const;
    void SetGridRow(int row, const Row& r);

    std::vector<CPaneButton*> buttons_;
    bool changed_ = false;
    bool started_ = false;
    int columns_ = 2;
};

class CCadGroupDlg : public CCadGroupDlgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 148;
    explicit CCadGroupDlg(QWidget* owner = nullptr);
    CadGroupRec* table = nullptr;  // 100

protected:
    std::vector<Row> ReadSlots() const override;
    void WriteSlots(const std::vector<Row>& rows) override;
    std::int32_t NewCode() const override;
    const char* FullMessage() const override { return "グループのテーブルが満杯です。"; }
    const char* DeleteTail() const override { return "\nサブグループやＣＡＤ材料対応データも削除されます。"; }
    bool KeepOnScreen() const override { return true; }
    void SetUpColumns() override;
};

class CCadSubGroupDlg : public CCadGroupDlgBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 150;
    explicit CCadSubGroupDlg(QWidget* owner = nullptr);
    CadSubGroupRec* table = nullptr;  // 100
    std::int32_t parentCode = 0;

protected:
    std::vector<Row> ReadSlots() const override;
    void WriteSlots(const std::vector<Row>& rows) override;
    std::int32_t NewCode() const override;
    std::int32_t ParentCode() const override { return parentCode; }
    const char* FullMessage() const override { return "サブグループのテーブルが満杯です。"; }
    const char* DeleteTail() const override { return "\nＣＡＤ材料対応データも削除されます。"; }
    void SetUpColumns() override;
};
