// Dialog 379 "新規図面": name, folder, title, author, remarks, scale, paper and type of a new blank
// drawing. The drawing chooser copies the blank template and writes the information into it.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QComboBox;
class QLineEdit;

class CShinkiZumenDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 379;
    static constexpr int kFileName = 1321;
    static constexpr int kFolder = 1322;
    static constexpr int kTitle = 1323;
    static constexpr int kAuthor = 1324;
    static constexpr int kRemarks = 1325;
    static constexpr int kScale = 1326;
    static constexpr int kPaper = 1327;
    static constexpr int kType = 1609;
    static constexpr int kMaxNameBytes = 48;

    explicit CShinkiZumenDlg(QWidget* parent = nullptr);

    void SetTitle(const QString& title) { title_ = title; }  // before DoModal
    int DoModal();
    void OnInitDialog();

    // After OK.
    QString FileName() const { return fileName_; }
    QString Folder() const { return folder_; }
    QString Title() const { return title_; }
    QString Author() const { return author_; }
    QString Remarks() const { return remarks_; }
    double Scale() const { return scale_; }
    std::uint16_t PaperCode() const { return paper_; }
    int DrawingType() const { return type_; }

    // The scale of a text of the scale list: "1/50" gives 0.02; a text without a slash its
    // number; 0 when the divisor is not above 0.
    static double ReadScale(const QString& text);

    void accept() override;

private:
    void OnTypeChange(int index);

    QLineEdit* name_;
    QLineEdit* folderEdit_;
    QLineEdit* titleEdit_;
    QLineEdit* authorEdit_;
    QLineEdit* remarksEdit_;
    QComboBox* scaleBox_;
    QComboBox* paperBox_;
    QComboBox* typeBox_;
    QString fileName_, folder_, title_, author_, remarks_;
    double scale_ = 0;
    std::uint16_t paper_ = 0;
    int type_ = 3;
};
