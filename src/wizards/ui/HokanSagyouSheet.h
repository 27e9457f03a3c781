// The backup and restore wizard, as its callers use it: a caption, the mode (1 backup,
// 2 restore) and the data category; AddPages, then a modal run. Until its pages are built it
// is an empty sheet that says so and closes, run through RunModal so tests script its result.
#pragma once

#include <QDialog>
#include <cstdint>

#include "common/ui/ModalDialogs.h"

class CHokanSagyouSheet : public QDialog {
    Q_OBJECT
public:
    enum Mode { kHokan = 1, kFukugen = 2 };

    CHokanSagyouSheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
    int DoModal() { return RunModal(*this); }

    void SetMode(int mode) { mode_ = mode; }
    int Mode() const { return mode_; }
    void SetCategory(int category) { category_ = category; }
    int Category() const { return category_; }
    // The job of a single-job backup (category 9).
    void SetJobKey(std::int64_t key) { jobKey_ = key; }
    std::int64_t JobKey() const { return jobKey_; }
    int FirstPage() const { return firstPage_; }
    void AddPages();
    void SetWizardMode() { wizard_ = true; }
    bool IsWizardMode() const { return wizard_; }

private:
    int mode_ = 0;
    int category_ = 0;
    std::int64_t jobKey_ = 0;
    int firstPage_ = 0;
    bool wizard_ = false;
};
