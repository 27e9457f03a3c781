// The journey's fixture: one running program on a data folder that starts empty, held between
// the steps of the journey, with the user's hands (clicks, typing, menu commands), scripted
// answers for the modal dialogs, step timings and a grab of each step.
#pragma once

#include <QImage>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/ui/SekisanApp.h"
#include "shell/ui/ChildFrame.h"
#include "support/RecordingMessageService.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnv.h"

class QComboBox;
class QWidget;
class QPoint;
class CSpreadSheet;
class CSekisanIchiranWnd;
class CSekisanNyuuryokuView;
class CZairyouBrowseList;
class CKeihiListWnd;
class CKoujiKoumokuPane;
class CKoujiSoukatuPane;

namespace JourneyMode {
// Set by the main when it put the test on a virtual display with a window manager.
void SetXvfb(bool on);
bool Xvfb();
}  // namespace JourneyMode

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // --- the program --------------------------------------------------------------------
    // Starts the application object as the program's main does and waits for the main menu
    // (its start-up check builds the standard material table).
    void StartProgram();
    // Shut-down as the program's main does it, the settings written at exit included.
    void EndProgram();
    const std::filesystem::path& Home() const { return home_; }

public:
    // --- the user's hands (free helpers of a road may use them too) -------------------------
    // Press and release over the centre of `w` (at `at` when given).
    static void Click(QWidget* w);
    static void ClickAt(QWidget* w, const QPoint& at);
    static void DoubleClickAt(QWidget* w, const QPoint& at);
    // Text committed through the input method (how Japanese reaches a widget), then Return
    // unless `enter` is false.
    static void Commit(QWidget* w, const QString& text, bool enter = true);
    // The menu command `id` of the main frame, as the menu bar triggers it.
    void MenuCommand(int id);
    // A task button of the main menu (901-907), then the wait for its work area.
    void OpenFromMainMenu(int button, int kind);
    // The work area's close command (900), back to the main menu.
    void CloseWorkArea();
    // The summary sheet's figures in yen of one amount pair (0 labour-rated, 2 the job's own
    // method), as it holds them after 積算: each item row with its name, the site expense, the tax
    // and the grand total (-1 where the sheet has no such row).
    struct SummaryRows {
        std::vector<std::pair<std::string, std::int64_t>> items;
        std::int64_t genba = -1, tax = -1, total = -1;
    };
    static SummaryRows ReadSummary(CKoujiSoukatuPane* pane, int pair = 0);
    // A click on the cell of a grid, as the mouse gives it.
    static void ClickCell(CSpreadSheet* grid, int col, int row);
    // A labour-rated material as the user types it into the master's grid.
    struct TypedMaterial {
        QString name, spec, unit;
        std::int64_t listYen, priceYen, costYen;
        int factorThousandths;  // labour factor in thousandths of a worker-day
    };
    // A unit of the unit master: its symbol's name, the row of the own table's material its unit
    // row is taken from, the cost and standard price typed over it, and the embedded composition
    // (material row, quantity in hundredths).
    struct TypedUnit {
        QString symbol;
        int material;
        std::int64_t costYen, priceYen;
        std::vector<std::pair<int, int>> composition;
    };

protected:

    // The view of the open work area as `T`, or null.
    template <class T>
    T* View() const
    {
        return app && app->WorkAreaFrame() ? qobject_cast<T*>(app->WorkAreaFrame()->View()) : nullptr;
    }
    // A drop-down's entry picked as the user picks it: the list opened, the entry chosen.
    static void Pick(QComboBox* combo, int index);
    // Row `index` of a browse list (materials, categories) clicked, counted from its first
    // visible row.
    static void ClickListRow(CZairyouBrowseList* list, int index);
    // The entry named `name` of an expense list clicked (the list scrolled as it stands).
    void ClickExpense(const std::string& step, CKeihiListWnd* list, const QString& name);
    // Opens the cell for editing with a click and a key, types `text` (through the input
    // method when it is not plain ASCII) and ends with Return.
    void TypeInCell(const std::string& step, CSpreadSheet* grid, int col, int row, const QString& text);

    // --- the office's set-up, through the windows -------------------------------------------
    // The tax rate and whether quotations and invoices carry tax, in the initial settings.
    void SetTax(int percent, bool quotationWithTax, bool invoiceWithTax);
    // In the labour-rated master's own table (独自): a major and a middle category typed into
    // their first rows, then the materials into the middle's rows. Back at the main menu.
    void AddOwnMaterials(const QString& major, const QString& middle, const std::vector<TypedMaterial>& materials);
    // The unit master from nothing: the work field `field`, the group `group` drawn in its dialog,
    // then a symbol drawn for each unit with its unit row taken from `materials` (the own table's
    // first middle category, as AddOwnMaterials typed them) and its composition. Back at the main
    // menu; its grabs and timings are named after `step` ("1" gives "1a-group-dialog" …).
    void BuildUnitMaster(const QString& field, const QString& group, const std::vector<TypedUnit>& units,
                         const std::vector<TypedMaterial>& materials, const std::string& step = "1");
    // A new customer through the customer master's dialog; its code.
    int AddCustomer(const QString& name, const QString& reading, const QString& className);
    // In the ledger (opened when not open): the cabinet named on its first use, a general
    // drawer in slot 1 made on its first use and opened, then a new job with its number, name,
    // method (radio 1162 labour-rated, 1161 unit, 1163 composite) and the customer at row
    // `customerRow` of the picker, on side `side` of the list (0 quotations, 2 combined
    // invoices, which have no method: radio 0). Stays in the drawer's list.
    void NewJob(const QString& number, const QString& name, int methodRadio, int customerRow = 0, int side = 0);
    // The card of the list whose job name is `name`; -1 when none.
    static int CardOf(CSekisanIchiranWnd* list, const QString& name);
    // The list of the ledger's drawer in slot 1, opened from wherever the program is.
    CSekisanIchiranWnd* OpenDrawer();
    // The ledger's list switched to a side (0 quotations, 1 invoices) as the user picks it.
    void ShowSide(CSekisanIchiranWnd* list, int side, bool filled = true);
    static QPoint CardCentre(CSekisanIchiranWnd* list, int card);
    // The job of card `card` on side `side` opened into the estimate input.
    CSekisanNyuuryokuView* OpenJobFromLedger(const std::string& step, int side = 0, int card = 0);
    // In the open job's composition, item row `row` selected and 工事項目を開く pressed; the
    // item pane, or null (with a failure) when it did not open.
    CKoujiKoumokuPane* OpenItem(const std::string& step, int row);
    // In the open item of a labour-rated job: 材料 to the take-off sheet, the own table's first
    // material (of its first major and middle category) clicked in, `quantity` typed as its
    // standard quantity, and 材料 again back to the result sheet.
    void TakeOffFirstOwnMaterial(const std::string& step, CKoujiKoumokuPane* pane, int quantity);
    // The running estimate input in print mode, format `format` of its list printed through
    // the preview to a PDF beside the data folder; back to the composition is left to the
    // caller. The pages printed land in printedPages_.
    QString PrintThroughPreview(const std::string& step, const std::string& fileName, int format);
    // Leaves print mode and the estimate input (saving); back in the ledger's list.
    void LeaveEstimateInput(const std::string& step);
    // The amount the ledger's card of job `name` on side `side` carries (its printed total); -1
    // when the list has no such card.
    std::int64_t CardAmount(int side, const QString& name);
    // In the ledger: the quotation card of job `name` posted to the invoice side (見積から請求に転記
    // with its one message), the list switched to the invoices and the posted job opened there.
    CSekisanNyuuryokuView* PostAndOpenInvoice(const std::string& step, const QString& name);

public:
    // --- printed files (free helpers may use them too) -------------------------------------------
    struct PdfFacts {
        QString info, fonts, text;
        int pages = -1;
    };
    // What a PDF holds, as the poppler tools read it (the text without blanks).
    static PdfFacts ReadPdf(const QString& file);
    // Every font of the file embedded, and among them the Japanese ones the text was drawn in.
    static void ExpectJapaneseFontsEmbedded(const PdfFacts& pdf);
    // The pages as images (pdftoppm, 50 dpi) in the grab folder, <name>-<n>.png, for the eye.
    static void KeepPageImages(const QString& file, const std::string& name);
    // The words of page `page` (1-based) with their boxes in points, as pdftotext -bbox reads them.
    struct PdfWord {
        QString text;
        double xMin, yMin, xMax, yMax;
    };
    static std::vector<PdfWord> PdfWords(const QString& file, int page);

protected:

    // --- timings, grabs, messages ---------------------------------------------------------
    // Runs `input` and returns once `done` holds and the paints it caused are delivered; the
    // time from the input to that last paint is kept under `step` and `what`.
    void Timed(const std::string& step, const std::string& what, const std::function<void()>& input,
               const std::function<bool()>& done = nullptr);
    // Keeps a grab of the screen (under the window manager) or of the main frame with `dialog`
    // drawn at its place (offscreen) as <name>.png in the grab folder.
    void Grab(const std::string& name, QWidget* dialog = nullptr);
    static std::filesystem::path GrabFolder();
    // Fails with the texts of any message shown since the last call, then forgets them.
    void ExpectNoMessages(const char* where);
    static bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000);

    RecordingMessageService messages;
    ScriptedDialogs dialogs;
    std::unique_ptr<CSekisanApp> app;
    int printedPages_ = 0;

private:
    struct Timing {
        std::string step, what;
        double ms;
    };
    void WriteTimings() const;

    std::unique_ptr<TempDir> base_, config_, runtime_, cache_;
    std::filesystem::path home_;
    std::vector<Timing> timings_;
};
