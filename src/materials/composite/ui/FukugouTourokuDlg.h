// Dialog 279 "複合材料登録": registers the composite of one row of an estimate's composite pick-up
// sheet in the composite master, as a new composite in the caller's middle category or as an
// update of the composite the row refers to, and hands the registered composite back into the
// row. The composition is edited as in the composition pane.
//
//     CFukugouTourokuDlg dlg(this);
//     dlg.hiroiRow = rowBytes;               // 2,510 bytes, rewritten on registration
//     dlg.middleKey = ...; dlg.nextRow = ...; dlg.majorIndex = ...; dlg.middleIndex = ...;
//     dlg.requestedLeft = ...;               // optional placement, screen pixels
//     if (dlg.DoModal() == QDialog::Accepted) { /* the row was rewritten */ }
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "materials/composite/FukugouTouroku.h"

class CFukugouKouseiEditor;

// The height of a dialog at `top` whose bottom less 10 pixels reaches the taskbar's top: shortened
// to end on it (no taskbar: `taskbarTop` 0).
int FukugouTourokuHeightAboveTaskbar(int top, int height, int taskbarTop);
class CPaneButton;

class CFukugouTourokuDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 279;
    static constexpr int kRegisterButton = 31143;

    explicit CFukugouTourokuDlg(QWidget* parent = nullptr);
    ~CFukugouTourokuDlg() override;

    // Placement in screen pixels: left and top both 0 keep the default position, a width or
    // height of 0 the default size. A dialog reaching the taskbar is shortened to end above it.
    int requestedLeft = 0;
    int requestedTop = 0;
    int requestedWidth = 0;
    int requestedHeight = 0;
    // The caller's pick-up row (fukugou_hiroi offsets), read when the dialog opens and rewritten
    // by a successful registration only.
    unsigned char* hiroiRow = nullptr;
    // Where a new composite goes: the middle category, its next row number, and the selected
    // rows (0-based) of the caller's major and middle category lists.
    std::int64_t middleKey = 0;
    int nextRow = 0;
    int majorIndex = 0;
    int middleIndex = 0;

    int DoModal();

    // Reads the pick-up row into the editor (the dialog does this 30 ms after it is shown).
    void LoadHiroiRow();
    // 登録実行: writes the composite and the row, and closes with Accepted; on a failure the
    // dialog stays open with the edits.
    void OnRegister();

    CFukugouKouseiEditor* Editor() const { return editor_; }
    bool IsLoaded() const { return loaded_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Place();
    void Build();
    void OnCommand(int id);
    void EnableButtons(bool on);

    CFukugouTouroku touroku_;
    CFukugouKouseiEditor* editor_ = nullptr;
    std::vector<CPaneButton*> buttons_;
    bool built_ = false;
    bool loaded_ = false;
};
