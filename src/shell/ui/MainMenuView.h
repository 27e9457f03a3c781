// The main menu: the background with the product title and the seven coloured task buttons,
// one per work area. Shortly after it first shows it asks the user password and runs the
// material-table converter when the standard material table is missing.
#pragma once

#include <array>

#include "shell/ButtonColors.h"
#include "common/ui/WorkAreaView.h"

class CShoriButton;

class CMainMenuView : public CWorkAreaView {
    Q_OBJECT
public:
    explicit CMainMenuView(QWidget* parent = nullptr);

    std::vector<MenuEntry> MenuSpec() const override;
    bool OnCommand(int id) override;
    // Lays out the buttons, then starts the one-shot start-up check (3 ms).
    void OnInitialUpdate() override;

    void LayoutTaskButtons();
    void LoadButtonColors();
    bool SaveButtonColors();
    // Marks the button that was pressed and unmarks the other six.
    void OnTaskButtonPressed(int id);
    // Opens the work area of a task button (901…907).
    void OnTaskButton(int id);
    // The start-up check: the password (closing the program when not given), then the
    // converter.
    void OnStartupTimer();

    CShoriButton* Button(int id) const;
    const ButtonColorTable& Colors() const { return colors_; }
    void SetColors(const ButtonColorTable& colors);

signals:
    // A task button asks the application for the work area of `kind`.
    void workAreaRequested(int kind);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint SettingsDialogPosition() const;
    void RunButtonColorDialog();

    std::array<CShoriButton*, 7> buttons_{};
    ButtonColorTable colors_{};
    bool laidOut_ = false;
};
