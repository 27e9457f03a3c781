// The property sheet in wizard mode of the hand-over and price-book wizards: a stack of pages
// with Back, Next or Finish, and Cancel below a line. Each page drives the buttons itself when it
// becomes active; no Help button is ever made. Run through RunModal so tests script it.
#pragma once

#include <QDialog>
#include <QWidget>
#include <vector>

class QPushButton;
class QStackedWidget;

// Wizard buttons, numbered as the sheet's own.
inline constexpr int kWizBack = 12323;
inline constexpr int kWizNext = 12324;
inline constexpr int kWizFinish = 12325;

// The set-wizard-buttons flags.
inline constexpr int kWizbBack = 1;
inline constexpr int kWizbNext = 2;
inline constexpr int kWizbFinish = 4;
inline constexpr int kWizbDisabledFinish = 8;

class CWizardPage : public QWidget {
    Q_OBJECT
public:
    explicit CWizardPage(QWidget* parent = nullptr) : QWidget(parent) {}
    virtual void OnSetActive() {}
    // False keeps the sheet on this page.
    virtual bool OnWizardNext() { return true; }
};

class CWizardSheet : public QDialog {
    Q_OBJECT
public:
    explicit CWizardSheet(const QString& caption, QWidget* parent = nullptr);

    void AddPage(CWizardPage* page);
    // Back, Next, Finish (enabled) or the greyed Finish: Finish stands in Next's place.
    void SetWizardButtons(int flags);
    int CurrentPage() const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // Shows the first page and runs the sheet modally.
    int DoModal();

protected:
    // Hands the pages their shared values before the first page shows.
    virtual void OnInitDialog() {}

private:
    void Build();
    void GoTo(int page);

    QString caption_;
    std::vector<CWizardPage*> pages_;
    QStackedWidget* stack_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Sets a page's status line (control 1359) and paints it at once, so that it shows before a long
// run.
void SetStatusText(QWidget* page, const QString& text);
