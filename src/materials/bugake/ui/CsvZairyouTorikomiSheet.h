// The wizard "CSV形式の材料の取り込み": the first page chooses a CSV file, the second shows the
// columns of its first line, lets the user assign columns to the nineteen material fields and on
// "取込実行" reads up to 500 lines into material records, which go to the owner. The wizard
// writes nothing itself.
#pragma once

#include <QWizard>
#include <QWizardPage>
#include <string>

#include "materials/bugake/CsvZairyou.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CCsvFileSanshouPage : public QWizardPage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 235;
    static constexpr int kCtlPath = 1555;
    static constexpr int kCtlBrowse = 518;

    explicit CCsvFileSanshouPage(QWidget* parent = nullptr);
    bool isComplete() const override;
    bool validatePage() override;
    const std::string& Path() const { return path_; }

signals:
    // The chosen file's path (UTF-8), before the wizard moves on.
    void pathChosen(const std::string& path);

private:
    void Browse();

    QLineEdit* edit_;
    std::string path_;
};

class CCsvFileTorikomi : public QWizardPage {
    Q_OBJECT
public:
    static constexpr int kDialogId = 236;
    static constexpr int kCtlList = 1557;
    static constexpr int kCtlMarker = 1588;
    static constexpr int kCtlRun = 1570;
    static constexpr int kPlaceholderIds[kCsvTargetCount] = {1558, 1559, 1560, 1661, 1562, 1563, 1564,
                                                              1565, 1566, 1567, 1568, 1569, 1571, 1572,
                                                              1573, 1574, 1575, 1576, 1577};

    explicit CCsvFileTorikomi(QWidget* parent = nullptr);
    void SetFilePath(const std::string& path) { path_ = path; }
    void initializePage() override;
    bool isComplete() const override { return finishEnabled_; }

    int CurrentTarget() const { return current_; }
    const CsvColumnAssignment& Columns() const { return columns_; }
    QString ColumnText(int target) const { return texts_[target]; }
    QRect TargetRect(int target) const { return boxes_[target]; }
    // Runs the import as "取込実行" does.
    void RunImport();

signals:
    // The records of one import.
    void recordsImported(const CsvZairyouRec* records, int count);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void OnSelection();
    void MoveMarker();

    QListWidget* list_;
    QLabel* marker_;
    QPushButton* run_;
    QRect boxes_[kCsvTargetCount];
    CsvColumnAssignment columns_{};
    QString texts_[kCsvTargetCount];
    int current_ = 0;
    bool finishEnabled_ = false;
    std::string path_;
};

class CCsvZairyouTorikomiSheet : public QWizard {
    Q_OBJECT
public:
    CCsvZairyouTorikomiSheet(const QString& caption, QWidget* owner, int firstPage = 0);
    void AddPages();
    int DoModal();

    CCsvFileSanshouPage* FilePage() const { return filePage_; }
    CCsvFileTorikomi* ImportPage() const { return importPage_; }

signals:
    // Sent to the owner once per successful import; the records are valid during the call.
    void recordsImported(const CsvZairyouRec* records, int count);

private:
    CCsvFileSanshouPage* filePage_;
    CCsvFileTorikomi* importPage_;
    int firstPage_;
};
