// The hand-over wizards of the estimate input: 連結出力 (the open job's files to ミトセ連結 on a
// drive, optionally without costs) and 連結取込 (another company's export merged into the open
// job by the estimate input view). Both start on the drive page (dialog 142).
#pragma once

#include <QDialog>
#include <QPoint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/KoujiJouhou.h"
#include "platform/DriveTable.h"
#include "wizards/Renketu.h"
#include "wizards/ui/WizardSheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class CSpreadSheet;
class CRenketuSheet;

// Dialog 142: the drive of the hand-over folder, for both directions.
class CRenketuDrvPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CRenketuDrvPage(CRenketuSheet& sheet);
    void OnInitDialog();
    void OnSetActive() override;
    bool OnWizardNext() override;
    char DriveLetter() const { return letter_; }

private:
    void OnDriveChange(int index);
    void ShowInsertPrompt();

    CRenketuSheet& sheet_;
    std::vector<Drive> drives_;
    char letter_ = 0;
    QLabel* text_;
    QLabel* label_;
    QComboBox* drives_box_;
    QLabel* prompt_;
};

// Dialog 30742: the export of the open job.
class CRenketuOutputPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CRenketuOutputPage(CRenketuSheet& sheet);
    void OnInitDialog();
    void OnSetActive() override;
    void OnStart();

private:
    CRenketuSheet& sheet_;
    bool done_ = false;
    QProgressBar* progress_;
    QLineEdit* folder_;
    QLineEdit* name_;
    QPushButton* start_;
    QCheckBox* hideCosts_;
};

// Dialog 30743: the other jobs of the hand-over folder, one shown with its items.
class CRenketuTorikomiPage : public CWizardPage {
    Q_OBJECT
public:
    explicit CRenketuTorikomiPage(CRenketuSheet& sheet);
    void OnSetActive() override;
    void ShowCandidate(int index);
    void OnSanshou();
    void OnStart();
    const std::vector<Renketu::RenketuKouhoRec>& Candidates() const { return candidates_; }
    int Shown() const { return shown_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CRenketuSheet& sheet_;
    std::vector<Renketu::RenketuKouhoRec> candidates_;
    int shown_ = -1;
    std::vector<int> filledRows_;
    QPlainTextEdit* jobName_;
    QPushButton* sanshou_;
    QLineEdit* company_;
    QLineEdit* method_;
    CSpreadSheet* grid_;
    QPlainTextEdit* note_;
    QPushButton* start_;
};

// The receiver of the merge request (20116): the path of the candidate's files without
// extension; 1 when the job's items were merged.
using RenketuMergeReceiver = std::function<int(const std::string& path)>;

class CRenketuSheet : public CWizardSheet {
    Q_OBJECT
public:
    // `header` is the open job's header, owned by the estimate input view.
    CRenketuSheet(const QString& caption, int direction, KoujiJouhouRec* header, QWidget* parent);
    int Direction() const { return direction_; }
    KoujiJouhouRec* Header() const { return header_; }
    std::string OwnName() const;
    // The hand-over folder as the user reads it ("D:\ミトセ連結") and where it is on this machine.
    std::string& Folder() { return folder_; }
    std::filesystem::path& ResolvedFolder() { return resolved_; }
    const RenketuMergeReceiver& Receiver() const { return receiver_; }

protected:
    void OnInitDialog() override;
    void SetReceiver(RenketuMergeReceiver receiver) { receiver_ = std::move(receiver); }

    CRenketuDrvPage* drivePage_;

private:
    int direction_;
    KoujiJouhouRec* header_;
    std::string folder_;
    std::filesystem::path resolved_;
    RenketuMergeReceiver receiver_;
};

// 連結出力.
class CRenketuShuturyokuSheet : public CRenketuSheet {
    Q_OBJECT
public:
    explicit CRenketuShuturyokuSheet(KoujiJouhouRec* header, QWidget* parent = nullptr);

protected:
    void OnInitDialog() override;

private:
    CRenketuOutputPage* outputPage_;
};

// 連結取込.
class CRenketuTorikomiSheet : public CRenketuSheet {
    Q_OBJECT
public:
    explicit CRenketuTorikomiSheet(KoujiJouhouRec* header, QWidget* parent = nullptr);
    void SetOwnerView(RenketuMergeReceiver receiver) { SetReceiver(std::move(receiver)); }
    CRenketuTorikomiPage* ImportPage() const { return importPage_; }

private:
    CRenketuTorikomiPage* importPage_;
};

// Dialog 252 "連結参照": the candidates, newest first; OK returns the chosen line's index.
class CRenketuSanshouDlg : public QDialog {
    Q_OBJECT
public:
    CRenketuSanshouDlg(const std::vector<Renketu::RenketuKouhoRec>& candidates, const QPoint* at,
                       QWidget* parent = nullptr);
    int DoModal();
    int Chosen() const { return chosen_; }
    void accept() override;

private:
    int chosen_ = -1;
    QListWidget* list_;
    QPushButton* ok_;
};
