// The job summary's grid window (6004): shows the summary rows of SoukatuSekisan in kind colours,
// lets the user edit the permitted cells, and runs the summary's commands with their dialogs
// (discount, tax, repetition, advance payment, direct-cost total, comment, remark, calculator).
// Insert, delete, erase and restore of rows go through CRowCommands.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "estimate/soukatu/SoukatuSekisan.h"
#include "estimate/face/ui/SekisanPanes.h"

class CRowCommands;
class CSpreadSheet;
class QTimer;

// Notifications of the summary's two sheets besides the view's codes.
inline constexpr int kNotifyEditState = 20012;     // 0 a cell edit begins, 1 it ends
inline constexpr int kNotifyKeihiChanged = 20051;  // the summary expense rows changed

class CSoukatuSekisanSheet : public QWidget {
    Q_OBJECT
public:
    enum Command {
        kInsert = 500, kMenuInsert = 32100, kDelete = 503, kMenuDelete = 32103, kMenuErase = 32102,
        kRestore = 513, kMenuRestore = 32104, kShoukei = 509, kMenuShoukei = 32764, kChuukei = 519,
        kNebiki = 510, kMenuNebiki = 32715, kChuushaku = 32121, kZei = 511, kMenuZei = 32786,
        kKurikaeshi = 512, kMenuKurikaeshi = 32765, kMaeuke = 516, kChokusetsu = 31138, kSekisan = 6303,
        kRepaint = 32701, kHelpGuide = 32902, kHelpSoukatu = 57670,
    };
    static constexpr int kId = 6004;
    static constexpr int kGridId = 6304;
    static constexpr int kTimerRedisplay = 10013;

    // Reports to the owner: 20050 (amounts), 20052 (value), 20012 (value), 20036 (key).
    using NotifySink = std::function<void(const SekisanNotify&)>;
    CSoukatuSekisanSheet(QWidget* parent, KoujiJouhouRec* header, NotifySink sink);
    ~CSoukatuSekisanSheet() override;

    SoukatuSekisan& Model() { return model_; }
    const SoukatuSekisan& Model() const { return model_; }
    CSpreadSheet* Grid() const { return grid_; }

    void ChangeKeisanFlag(int flag);
    // Shows (with the Enter-key movement of the options) or hides (committing an open edit).
    void Show(bool on);
    void CommitCellEdit();
    void ApplyCursorMovement();

    bool Load();
    bool Save();
    void BuildRows();
    void Recompute();  // UpdateFromKoumoku
    void UpdateKoumokuPair1(std::int32_t key, std::int64_t m, std::int64_t j, std::int64_t kousuu);
    void UpdateKoumokuPair2(std::int32_t key, std::int64_t m, std::int64_t j);

    bool HandleCommand(int id);
    bool CommandState(int id, bool& enabled) const;
    // Where the dialogs of commands open (under the pressed button or the menu).
    void SetCommandPosition(const QPoint& screen) { commandPos_ = screen; }

    // Full redisplay; `toTop` scrolls to row 1.
    void ShowRows(bool toTop);
    void ShowRow(int r);
    // After an edit or insertion: the redisplay waits 50 ms (one shot).
    void DeferRedisplay();
    bool RedisplayPending() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void SetUpGrid();
    void ApplyWidths();
    int ActiveRowInView() const;
    bool SelectedRows(int& a, int& b) const;
    void Notify(int code, int value = 0, std::int64_t key = 0);
    void Rebuilt();  // after a model change: deferred redisplay

    void OnEditMode(int col, int row, int mode, bool changed);
    void OnDoubleClick(int col, int row);
    void InsertTotal(int subKind);
    void Nebiki(bool fromMenu);
    void Chuushaku();
    void Zei();
    void Kurikaeshi();
    void Maeuke();
    void Chokusetsu();

    class RowTable;

    SoukatuSekisan model_;
    std::unique_ptr<RowTable> rowTable_;
    std::unique_ptr<CRowCommands> rows_;
    KoujiJouhouRec* header_;
    NotifySink sink_;
    CSpreadSheet* grid_ = nullptr;
    QTimer* redisplay_ = nullptr;
    QPoint commandPos_;
    bool wide_ = false;
};
