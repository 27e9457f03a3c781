// Dialog 376 "CAD図面": the drawing a CAD take-off runs on. It lists the drawings used before
// with the job or one-off document, shows the information and preview of the one picked, browses
// for another drawing file, makes a new blank drawing from a template, or removes an entry. Its
// default button "図面編集" ends it with the chosen drawing's path and moves it to the top of the
// list.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

#include "cad/ZumenFile.h"
#include "cad/ZumenRireki.h"

class CSpreadSheet;
class QLineEdit;
class QPushButton;

class CCadZumenDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 376;
    static constexpr int kList = 1307;
    static constexpr int kBrowse = 1302;
    static constexpr int kNew = 1303;
    static constexpr int kDelete = 1313;
    static constexpr int kHelp = 1551;
    static constexpr int kTitle = 1308;
    static constexpr int kAuthor = 1309;
    static constexpr int kRemarks = 1310;
    static constexpr int kPreview = 1306;
    static constexpr int kBrowseTimer = 10020;

    explicit CCadZumenDlg(QWidget* parent = nullptr);

    // Before DoModal.
    void SetDefaultTitle(const QString& title) { defaultTitle_ = title; }
    void SetFolderKind(int kind) { folderKind_ = kind; }      // 0 quotation side, else invoice side
    void SetJobFileName(const std::string& name) { jobFileName_ = name; }
    void SetOneOffFileName(const std::string& name) { oneOffFileName_ = name; }
    void SetOneOff(bool oneOff) { oneOff_ = oneOff; }
    int DoModal();
    // After OK: the chosen drawing's full path (UTF-8).
    QString Path() const { return result_; }

    void OnInitDialog();
    void FitToDesktop(const QRect& desktop);
    void LoadRireki();
    bool SaveRireki();
    void OnRowClick(int row);
    void OnBrowse();
    void OnNewDrawing();
    void OnDelete();
    void accept() override;  // "図面編集"
    void ClearCurrent();
    // The blank template of a paper and a drawing type (3 .TCF, else .CWF), or nothing (with
    // its message when the paper is known).
    std::optional<std::filesystem::path> FindTemplate(std::uint16_t paper, int type);

    // For tests and callers.
    std::filesystem::path RirekiPath() const;
    const std::vector<ZumenRirekiRec>& Rows() const { return rows_; }
    bool DrawingShown() const { return shown_; }
    bool HasPreview() const { return !previewImage_.isNull(); }
    CSpreadSheet* List() const { return list_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void FillList();
    void ReadCurrent();
    void ShowTexts();
    bool RewriteList();
    QRect Box(int id) const;

    CSpreadSheet* list_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* author_ = nullptr;
    QLineEdit* remarks_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* delete_ = nullptr;
    QString defaultTitle_;
    int folderKind_ = 0;
    std::string jobFileName_;
    std::string oneOffFileName_;
    bool oneOff_ = false;
    QString result_;
    std::vector<ZumenRirekiRec> rows_;
    // The current drawing (CP932 texts) and its preview.
    ZumenJouhouRec current_{};
    QImage previewImage_;
    bool shown_ = false;
    bool initialised_ = false;
};
