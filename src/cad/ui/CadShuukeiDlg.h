// Dialog 380 "ＣＡＤ集計表": the items of one CAD run with the system's materials they were mapped
// to, before the caller takes them over. The user keeps (追加) or replaces (置き換え) the rows
// taken from the CAD earlier; the dialog itself changes nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "cad/CadShuukei.h"

class CSpreadSheet;
class QPushButton;
class QRadioButton;

class CCadShuukeiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 380;
    static constexpr int kGrid = 1335;
    static constexpr int kPathBox = 1328;
    static constexpr int kTitleBox = 1329;
    static constexpr int kAuthorBox = 1330;
    static constexpr int kSeenBox = 1336;
    static constexpr int kKeptBox = 1337;
    static constexpr int kKeep = 1334;
    static constexpr int kReplace = 1333;
    static constexpr int kRows = 1000;

    explicit CCadShuukeiDlg(QWidget* parent = nullptr);

    // Before DoModal. Mode 0 labour-rated, 1 unit, 2 composite materials. `names`, when given,
    // holds the mapped material's name and 規格 of each kept item in order; without it
    // the dialog reads them from the masters.
    // The drawing's path, and its title and author as the CAD left them in its header (a drawing
    // that does not read shows none): every caller shows the same.
    void SetDrawing(const QString& path);
    const QString& Title() const { return title_; }
    const QString& Author() const { return author_; }
    void SetMode(int mode) { mode_ = mode; }
    void SetItems(const std::vector<CadShuukeiRec>* items, int seen, int kept)
    {
        items_ = items;
        seen_ = seen;
        kept_ = kept;
    }
    void SetMaterialNames(const std::vector<CadMaterialName>* names) { names_ = names; }
    // The lines of the run that were not taken over (CadRefusedLinesText): told as the dialog
    // opens, so that the user knows what the list lacks before taking it over.
    void SetRefused(std::string text) { refused_ = std::move(text); }
    int DoModal();
    // After OK: 0 keep the earlier CAD rows, 1 replace them.
    int Choice() const { return choice_; }
    // The counts shown: 総集計材料数 and 拾出可能数.
    int Seen() const { return seen_; }
    int Kept() const { return kept_; }

    // What OnInitDialog does; public for the grabs of the tests.
    void OnInitDialog();
    void FitToDesktop(const QRect& desktop);
    void FillGrid();
    CSpreadSheet* Grid() const { return grid_; }
    void accept() override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect Box(int id) const;

    CSpreadSheet* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QRadioButton* keep_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QString path_, title_, author_;
    std::string refused_;
    int mode_ = 0;
    const std::vector<CadShuukeiRec>* items_ = nullptr;
    const std::vector<CadMaterialName>* names_ = nullptr;
    int seen_ = 0;
    int kept_ = 0;
    int choice_ = 0;
    bool initialised_ = false;
};
