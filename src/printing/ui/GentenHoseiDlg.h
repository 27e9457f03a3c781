// Dialog 333 "原点位置の補正": the print-origin correction of one form and paper, in 0.01 mm.
// OK writes the pair (changed or not); the result says whether a value changed.
#pragma once

#include <QDialog>
#include <string>

#include "printing/InsatsuShoshiki.h"

class QLineEdit;

class CGentenHoseiDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGentenHoseiDlg(QWidget* parent = nullptr);

    // Set before DoModal. Position (0, 0) keeps the dialog where it opens.
    void SetPosition(int x, int y) { position_ = QPoint(x, y); }
    void SetForm(FormId form) { form_ = form; }
    void SetPaper(int paper) { paper_ = paper; }
    void SetOrientation(int orientation) { orientation_ = orientation; }
    // The format's first name line (CP932), shown under the thumbnail.
    void SetShoshikiName(const std::string& cp932) { name_ = cp932; }
    void SetThumbnail(int bitmapId) { thumbnail_ = bitmapId; }

    // Reads the stored correction into the edits, places the dialog and runs it.
    int DoModal();
    // 1 when OK stored a value that differs from the starting one, else 0.
    int Result() const { return result_; }
    int Horizontal() const { return horizontal_; }
    int Vertical() const { return vertical_; }

    void OnInitDialog();
    void accept() override;

private:
    class ThumbnailBox;

    QPoint position_;
    FormId form_ = 0;
    int paper_ = 0;
    int orientation_ = 0;
    std::string name_;
    int thumbnail_ = 0;
    int startHorizontal_ = 0;
    int startVertical_ = 0;
    int horizontal_ = 0;
    int vertical_ = 0;
    int result_ = 0;
    QLineEdit* verticalEdit_;
    QLineEdit* horizontalEdit_;
    QWidget* box_;
};
