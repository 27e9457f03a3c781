// The price-book import wizard "建設物価データベースの取り込み": the drive of the book's disks
// (dialog 165), the class names (dialog 30745) and the materials into the table 建設物価
// (dialog 30746). The labour-rated material master runs it with command 31010 and reloads after
// Finish.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/DriveTable.h"
#include "wizards/ui/WizardSheet.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class CGaibuTorikomiSheet;

// Dialog 165: removable and CD-ROM drives only.
class CTorikomiDrivePage : public CWizardPage {
    Q_OBJECT
public:
    explicit CTorikomiDrivePage(CGaibuTorikomiSheet& sheet);
    void OnInitDialog();
    void OnSetActive() override;

private:
    void OnSelChange(int index);

    CGaibuTorikomiSheet& sheet_;
    QLabel* heading_;
    QComboBox* drives_box_;
    QLabel* text_;
};

// Dialog 30745: the class names of the book.
class CTorikomiBunrui : public CWizardPage {
    Q_OBJECT
public:
    explicit CTorikomiBunrui(CGaibuTorikomiSheet& sheet);
    void OnSetActive() override;
    void OnTorikomi();

private:
    CGaibuTorikomiSheet& sheet_;
    QProgressBar* progress_;
    QPushButton* start_;
    QLabel* text_;
};

// Dialog 30746: one material file of the book.
class CTorikomiBukka : public CWizardPage {
    Q_OBJECT
public:
    explicit CTorikomiBukka(CGaibuTorikomiSheet& sheet);
    void OnSetActive() override;
    void OnTorikomi();
    int PriceMode() const { return priceMode_; }

private:
    CGaibuTorikomiSheet& sheet_;
    int priceMode_ = 0;
    QProgressBar* progress_;
    QPushButton* start_;
    QLabel* text_;
    QRadioButton* prices_;
    QRadioButton* costs_;
};

class CGaibuTorikomiSheet : public CWizardSheet {
    Q_OBJECT
public:
    explicit CGaibuTorikomiSheet(const QString& caption, QWidget* parent = nullptr);
    void SetMode(int mode) { mode_ = mode; }
    int Mode() const { return mode_; }
    // The drive page, and in mode 1 the class-name and material pages.
    void AddPages();

    // Shared by the pages: the chosen drive letter (0 while none) and the drive table.
    char& DriveLetter() { return letter_; }
    const std::vector<Drive>& Drives() const { return drives_; }
    // The chosen drive's root on this machine, or empty.
    std::filesystem::path DriveRoot() const;

protected:
    void OnInitDialog() override;

private:
    int mode_ = 0;
    char letter_ = 0;
    std::vector<Drive> drives_;
    CTorikomiDrivePage* drivePage_ = nullptr;
};

// The caption of string 318.
inline constexpr const char* kGaibuTorikomiCaption = "建設物価データベースの取り込み";
// Runs the wizard in mode 1; true when it ended with Finish.
bool RunGaibuTorikomi(QWidget* owner, const QString& caption);
