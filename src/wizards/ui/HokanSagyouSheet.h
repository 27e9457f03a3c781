// The backup and restore wizard: the drive page (where the copy goes or comes from), then the
// copying page of the category. Callers set caption, mode, category (and a job key for a
// single-job backup), call AddPages and run it; the run ends Accepted when the user closed it with
// Finish after a successful copy. Run through RunModal so tests script it.
#pragma once

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ui/ModalDialogs.h"
#include "platform/DriveTable.h"
#include "wizards/ui/WizardSheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class CHokanSagyouSheet;

// Dialog 400: the drive and, for the yearly categories, the fiscal year.
class CHokanDrivePage : public CWizardPage {
    Q_OBJECT
public:
    explicit CHokanDrivePage(CHokanSagyouSheet& sheet);
    void OnInitDialog();
    void OnSetActive() override;
    bool OnWizardNext() override;
    char DriveLetter() const { return letter_; }

private:
    void OnDriveChange(int index);

    CHokanSagyouSheet& sheet_;
    std::vector<Drive> drives_;
    std::string defaultFolder_;
    char letter_ = 0;
    QLabel* status_;
    QComboBox* drives_box_;
    QLabel* prompt_;
    QSpinBox* year_;
    QLabel* yearLabel_;
};

// Dialog 399: the file set of the category copied to the destination or back.
class CCopyFilesPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CCopyFilesPage(CHokanSagyouSheet& sheet);
    void OnSetActive() override;
    void OnStart();

private:
    CHokanSagyouSheet& sheet_;
    bool done_ = false;
    QLabel* status_;
    QProgressBar* progress_;
    QLineEdit* folder_;
    QLineEdit* file_;
    QPushButton* start_;
};

namespace HokanSagyou {
class CSekisanDataCopy;
class CTanpyouDataCopy;
}
class CTanpyouDaityouDb;

// Dialog 398: the jobs or one-off documents of a fiscal year, or one job or document, with their
// ledger rows.
class CCopySekisanPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CCopySekisanPage(CHokanSagyouSheet& sheet);
    ~CCopySekisanPage() override;
    void OnSetActive() override;
    void OnStart();

private:
    bool OneOff() const;
    template <typename Copy, typename Load, typename NameOf>
    void Activate(Copy& copy, bool single, const QString& yearlyStatus, Load load, NameOf nameOf,
                  bool firstActivation);
    void ShowSingleBackups(int count, const QString& firstName);
    bool PickJobBackup();
    bool PickOneOffBackup();
    bool RunOneOff(bool backup);

    CHokanSagyouSheet& sheet_;
    std::unique_ptr<HokanSagyou::CSekisanDataCopy> copy_;
    std::unique_ptr<HokanSagyou::CTanpyouDataCopy> oneOff_;
    int backups_ = 0;
    QLabel* status_;
    QProgressBar* progress_;
    QLineEdit* folder_;
    QLineEdit* name_;
    QPushButton* start_;
};

// Dialog 226 "復元する工事案件の選択": several jobs are kept at the destination; the user picks
// the one to restore.
class CFukugenKoujiDlg : public QDialog {
    Q_OBJECT
public:
    struct Entry {
        QString name;  // at most 40 bytes of the job's name
        std::int64_t key = 0;
    };
    explicit CFukugenKoujiDlg(std::vector<Entry> entries, QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }
    std::int64_t ChosenKey() const { return chosen_; }

    void accept() override;

private:
    std::vector<Entry> entries_;
    std::int64_t chosen_ = 0;
    QListWidget* list_;
    QPushButton* ok_;
};

// Dialog 531 "復元先の単票台帳の選択": the ledger folder of a restored one-off document is gone;
// the user picks the one-off ledger it goes into.
class CFukugenDaityouDlg : public QDialog {
    Q_OBJECT
public:
    CFukugenDaityouDlg(const QString& name, CTanpyouDaityouDb& db, QWidget* parent = nullptr);
    int DoModal() { return RunModal(*this); }
    std::int64_t ChosenKey() const { return chosen_; }
    void accept() override;

private:
    std::int64_t chosen_ = 0;
    QListWidget* list_;
    QPushButton* ok_;
};

class CHokanSagyouSheet : public CWizardSheet {
    Q_OBJECT
public:
    enum Mode { kHokan = 1, kFukugen = 2 };

    CHokanSagyouSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    ~CHokanSagyouSheet() override;
    int DoModal();

    void SetMode(int mode) { mode_ = mode; }
    int Mode() const { return mode_; }
    void SetCategory(int category) { category_ = category; }
    int Category() const { return category_; }
    // The job or document of a single backup (categories 9 and 10).
    void SetJobKey(std::int64_t key) { jobKey_ = key; }
    std::int64_t JobKey() const { return jobKey_; }
    int FirstPage() const { return firstPage_; }
    void AddPages();
    void SetWizardMode() { wizard_ = true; }
    bool IsWizardMode() const { return wizard_; }

    // Shared by the pages: the destination as the user reads it ("D:\ミトセ保管\…") and the
    // folder it is on this machine; the fiscal year the drive page passed on.
    std::string& Folder() { return folder_; }
    std::filesystem::path& ResolvedFolder() { return resolved_; }
    void OnSetYear(int year) { year_ = year; }
    int Year() const { return year_; }

    // The wizard buttons: Back, Next (first page) or Finish (last page), each enabled or not.
    using CWizardSheet::SetWizardButtons;
    void SetWizardButtons(bool back, bool next, bool finish);

protected:
    void OnInitDialog() override;

private:
    int mode_ = 0;
    int category_ = 0;
    std::int64_t jobKey_ = 0;
    int firstPage_ = 0;
    bool wizard_ = false;
    int year_ = 0;
    std::string folder_;
    std::filesystem::path resolved_;

    CHokanDrivePage* drivePage_ = nullptr;
    CWizardPage* copyPage_ = nullptr;
};
