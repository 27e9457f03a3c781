// The take-in dialogs (the combined invoice's estimates, the one-off documents of a customer): the
// customer's name in a sunken box, a list of three static columns and "閉じる". A click on a listed
// row reports it; the dialog stays open for more picks until it is closed, and remembers where it
// stood and where its grid was for the next opening.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

class CSpreadSheet;

// Kept by the dialog's owner across openings.
struct ToridashiListMemory {
    bool valid = false;
    QPoint position;
    int activeCol = 1, activeRow = 1, topRow = 1;
};

// What tells one take-in dialog from the other.
struct ToridashiListSpec {
    int dialogId = 0;
    const char* title = "";
    const char* customerLabel = "";
    int nameBoxId = 0;  // the static that marks the name box
    int gridId = 0;
    struct Column {
        const char* caption;
        double width;
        int align;
    } columns[3];
};

class CToridashiListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 100;
    using Row = std::array<QString, 3>;

    int DoModal();
    CSpreadSheet* Grid() const { return grid_; }

protected:
    // `customerName` in CP932; the first kRows of `rows` are listed. `defaultPos` (global pixels;
    // null: where the dialog opens by itself) is used until the memory holds a place.
    CToridashiListDlg(QWidget* parent, const ToridashiListSpec& spec, const std::string& customerName,
                      const std::vector<Row>& rows, QPoint defaultPos, ToridashiListMemory* memory);

    // Entry `index` (0-based) of the rows was clicked.
    virtual void OnPick(std::size_t index) = 0;

    void done(int result) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnClick(int col, int row);

    QString customer_;
    int count_ = 0;
    QPoint defaultPos_;
    ToridashiListMemory* memory_ = nullptr;
    CSpreadSheet* grid_ = nullptr;
    QWidget* nameBox_ = nullptr;
    bool placed_ = false;
};
