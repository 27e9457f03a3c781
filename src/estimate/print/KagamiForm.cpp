/*
 * Prints the cover of an estimate, invoice or delivery note from a layout of 28 items, and loads,
 * edits and saves that layout. Bind comes first: it keeps the data pointers, copies the totals and
 * loads the layout, built-in defaults overlaid by the layout file. PrintPage then draws the items
 * slot by slot and leaves the description lines for last. The editing methods change the same item
 * array, which SaveLayout writes back and ReloadLayout reads again. Lengths are hundredths of a
 * millimetre measured down from the top and are negated when drawn. Seal titles and the untouched
 * defaults are file-wide, so all forms share them.
 */
#include "estimate/print/KagamiForm.h"

#include "printing/LayoutLimits.h"

#include <algorithm>
#include <cstring>

#include "common/CurrencyText.h"
#include "common/Folders.h"
#include "common/InsatsuFont.h"
#include "common/KoujiJouhou.h"
#include "common/OptionSettei.h"
#include "common/TanpyouJouhouRec.h"
#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "common/KagamiRec.h"
#include "estimate/print/JishaLines.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"

namespace {

// The area for the own company's block. Texts and logo are centred between left and left + width,
// and logoBase is the logo's bottom edge, so a taller logo grows upwards. BuildDefaultItems tests
// hideBelow only for zero; the limit it applies is the bottom of the date item.
struct CompanyBox {
    int left, width, logoBase, hideBelow;  // hideBelow 0: the logo is never hidden
};

// Indexed by KagamiVariant and used as the stem of the layout file names, so a changed string cuts
// the program off from layouts already saved under it. Variants 0 and 1 are landscape, 2 and 3
// portrait.
constexpr const char* kVariantNames[4] = {"鏡分離", "鏡一体", "鏡縦分離", "鏡縦型"};

// [variant][0 B5, 1 A4]
constexpr CompanyBox kBoxes[4][2] = {
    {{15400, 8000, 8100, 0}, {18600, 8000, 10100, 0}},
    {{15900, 8000, 3700, 1670}, {18600, 8000, 3200, 1788}},
    {{9700, 7000, 16700, 0}, {11800, 8000, 19100, 0}},
    {{9700, 7000, 3700, 1652}, {11800, 8000, 3200, 1770}},
};

// The defaults of each variant on B5 and A4: {kind, x, y, length, height} per slot.
constexpr LayoutDefaultRow kDefaultRows[4][2][kKagamiItemCount] = {
    {  // 鏡分離
        {
            {1, 19996, 1400, 3404, 370},
            {2, 19996, 1900, 3404, 370},
            {3, 9234, 3000, 5432, 776},
            {4, 1400, 4500, 14452, 705},
            {5, 1400, 5600, 13970, 635},
            {6, 1400, 6435, 13970, 635},
            {7, 1700, 7735, 8140, 370},
            {8, 1700, 8265, 8140, 370},
            {9, 1400, 9000, 10000, 635},
            {10, 1700, 10000, 8140, 370},
            {11, 1400, 11000, 9435, 370},
            {12, 1400, 11700, 9435, 370},
            {13, 1400, 12400, 9435, 370},
            {14, 1400, 13100, 9435, 370},
            {15, 1400, 13800, 9435, 370},
            {16, 1400, 14500, 9435, 370},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 8300, kDefaultCentred, 370},
            {26, kDefaultCentred, 8850, kDefaultCentred, 370},
            {18, kDefaultCentred, 9400, kDefaultCentred, 635},
            {19, kDefaultCentred, 10196, kDefaultCentred, 370},
            {20, 13982, 10796, 1268, 317},
            {21, 15400, 10746, 8000, 370},
            {22, 15400, 11296, 8000, 370},
            {23, 15400, 11846, 8000, 370},
            {24, 15400, 12396, 8000, 370},
            {27, 15400, 12946, 8000, 370},
            {28, 16700, 13496, 5400, 1800},
        },
        {
            {1, 23031, 2200, 3569, 388},
            {2, 23031, 2800, 3569, 388},
            {3, 11239, 3500, 5922, 846},
            {4, 1800, 6000, 14452, 705},
            {5, 1800, 7300, 13970, 635},
            {6, 1800, 8235, 13970, 635},
            {7, 2100, 9435, 8536, 388},
            {8, 2100, 10023, 8536, 388},
            {9, 1800, 11100, 10000, 635},
            {10, 2100, 12200, 8536, 388},
            {11, 1800, 13100, 9700, 388},
            {12, 1800, 13850, 9700, 388},
            {13, 1800, 14600, 9700, 388},
            {14, 1800, 15350, 9700, 388},
            {15, 1800, 16100, 9700, 388},
            {16, 1800, 16850, 9700, 388},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 10300, kDefaultCentred, 388},
            {26, kDefaultCentred, 10850, kDefaultCentred, 388},
            {18, kDefaultCentred, 11400, kDefaultCentred, 635},
            {19, kDefaultCentred, 12196, kDefaultCentred, 388},
            {20, 17182, 12796, 1268, 317},
            {21, 18600, 12746, 8000, 388},
            {22, 18600, 13296, 8000, 388},
            {23, 18600, 13846, 8000, 388},
            {24, 18600, 14396, 8000, 388},
            {27, 18600, 14946, 8000, 388},
            {28, 19900, 15496, 5400, 1800},
        },
    },
    {  // 鏡一体
        {
            {1, 20496, 900, 3404, 370},
            {2, 20496, 1300, 3404, 370},
            {3, 9484, 1000, 5432, 776},
            {4, 1400, 2000, 14805, 705},
            {5, 1400, 2950, 12100, 550},
            {6, 1400, 3650, 12100, 550},
            {7, 1700, 4350, 8140, 370},
            {8, 1700, 4820, 8140, 370},
            {9, 1400, 5290, 10000, 564},
            {10, 1700, 5950, 8140, 370},
            {11, 1400, 6470, 9435, 370},
            {12, 1400, 6920, 9435, 370},
            {13, 1400, 7370, 9435, 370},
            {14, 1400, 7820, 9435, 370},
            {15, 1400, 8270, 9435, 370},
            {16, 1400, 8720, 9435, 370},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 3800, kDefaultCentred, 370},
            {26, kDefaultCentred, 4250, kDefaultCentred, 370},
            {18, kDefaultCentred, 4700, kDefaultCentred, 564},
            {19, kDefaultCentred, 5344, kDefaultCentred, 370},
            {20, 14482, 5844, 1268, 317},
            {21, 15900, 5794, 8000, 370},
            {22, 15900, 6244, 8000, 370},
            {23, 15900, 6694, 8000, 370},
            {24, 15900, 7144, 8000, 370},
            {27, 15900, 7594, 8000, 370},
            {28, 17200, 8044, 5400, 1700},
        },
        {
            {1, 23031, 900, 3569, 388},
            {2, 23031, 1400, 3569, 388},
            {3, 11239, 1050, 5922, 846},
            {4, 1800, 2146, 14100, 705},
            {5, 1800, 3051, 13970, 635},
            {6, 1800, 3886, 12700, 635},
            {7, 2100, 4671, 8536, 388},
            {8, 2100, 5159, 8536, 388},
            {9, 1800, 5697, 10000, 635},
            {10, 2100, 6532, 10000, 388},
            {11, 1800, 7120, 9700, 388},
            {12, 1800, 7608, 9700, 388},
            {13, 1800, 8096, 9700, 388},
            {14, 1800, 8584, 9700, 388},
            {15, 1800, 9072, 9700, 388},
            {16, 1800, 9560, 9700, 388},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 3400, kDefaultCentred, 388},
            {26, kDefaultCentred, 3888, kDefaultCentred, 388},
            {18, kDefaultCentred, 4623, kDefaultCentred, 635},
            {19, kDefaultCentred, 5358, kDefaultCentred, 388},
            {20, 17182, 5958, 1268, 317},
            {21, 18600, 5908, 8000, 388},
            {22, 18600, 6458, 8000, 388},
            {23, 18600, 7008, 8000, 388},
            {24, 18600, 7558, 8000, 388},
            {27, 18600, 8108, 8000, 388},
            {28, 19900, 8658, 5400, 1800},
        },
    },
    {  // 鏡縦分離
        {
            {1, 13462, 1900, 3238, 352},
            {2, 13462, 2300, 3238, 352},
            {3, 6372, 4500, 4656, 776},
            {4, 2200, 6500, 14100, 705},
            {5, 2700, 8500, 12100, 550},
            {6, 2700, 9300, 12100, 550},
            {7, 3000, 10300, 7744, 352},
            {8, 3000, 10752, 7744, 352},
            {9, 2700, 11704, 10000, 564},
            {10, 3000, 12704, 7744, 352},
            {11, 1700, 14006, 8976, 352},
            {12, 1700, 14438, 8976, 352},
            {13, 1700, 14870, 8976, 352},
            {14, 1700, 15302, 8976, 352},
            {15, 1700, 15734, 8976, 352},
            {16, 1700, 16166, 8976, 352},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 16800, kDefaultCentred, 352},
            {26, kDefaultCentred, 17232, kDefaultCentred, 352},
            {18, kDefaultCentred, 17664, kDefaultCentred, 564},
            {19, kDefaultCentred, 18308, kDefaultCentred, 352},
            {20, 8282, 18790, 1268, 317},
            {21, 9700, 18740, 7000, 352},
            {22, 9700, 19172, 7000, 352},
            {23, 9700, 19604, 7000, 352},
            {24, 9700, 20036, 7000, 352},
            {27, 9700, 20468, 7000, 352},
            {28, 10650, 20900, 5400, 1700},
        },
        {
            {1, 15396, 2900, 3404, 370},
            {2, 15396, 3400, 3404, 370},
            {3, 7784, 5000, 5432, 776},
            {4, 3200, 7846, 14100, 705},
            {5, 3200, 9751, 13970, 635},
            {6, 3200, 10786, 13970, 635},
            {7, 3500, 12621, 8140, 370},
            {8, 3500, 13191, 8140, 370},
            {9, 4200, 14361, 10000, 635},
            {10, 4500, 15396, 8140, 370},
            {11, 2200, 16966, 9250, 370},
            {12, 2200, 17436, 9250, 370},
            {13, 2200, 17906, 9250, 370},
            {14, 2200, 18376, 9250, 370},
            {15, 2200, 18846, 9250, 370},
            {16, 2200, 19316, 9250, 370},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 19300, kDefaultCentred, 370},
            {26, kDefaultCentred, 19770, kDefaultCentred, 370},
            {18, kDefaultCentred, 20505, kDefaultCentred, 635},
            {19, kDefaultCentred, 21240, kDefaultCentred, 370},
            {20, 10382, 21840, 1268, 317},
            {21, 11800, 21790, 8000, 370},
            {22, 11800, 22340, 8000, 370},
            {23, 11800, 22890, 8000, 370},
            {24, 11800, 23440, 8000, 370},
            {27, 11800, 23990, 8000, 370},
            {28, 13100, 24540, 5400, 1800},
        },
    },
    {  // 鏡縦型
        {
            {1, 13462, 900, 3238, 352},
            {2, 13462, 1300, 3238, 352},
            {3, 6372, 1000, 4656, 776},
            {4, 700, 2000, 14100, 705},
            {5, 700, 2950, 12100, 550},
            {6, 700, 3650, 12100, 550},
            {7, 1000, 4350, 7744, 352},
            {8, 1000, 4802, 7744, 352},
            {9, 700, 5254, 10000, 564},
            {10, 1000, 5914, 7744, 352},
            {11, 700, 6416, 8976, 352},
            {12, 700, 6848, 8976, 352},
            {13, 700, 7280, 8976, 352},
            {14, 700, 7712, 8976, 352},
            {15, 700, 8144, 8976, 352},
            {16, 700, 8576, 8976, 352},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 3800, kDefaultCentred, 352},
            {26, kDefaultCentred, 4232, kDefaultCentred, 352},
            {18, kDefaultCentred, 4664, kDefaultCentred, 564},
            {19, kDefaultCentred, 5308, kDefaultCentred, 352},
            {20, 8282, 5790, 1268, 317},
            {21, 9700, 5740, 7000, 352},
            {22, 9700, 6172, 7000, 352},
            {23, 9700, 6604, 7000, 352},
            {24, 9700, 7036, 7000, 352},
            {27, 9700, 7468, 7000, 352},
            {28, 10650, 7900, 5400, 1700},
        },
        {
            {1, 16396, 900, 3404, 370},
            {2, 16396, 1400, 3404, 370},
            {3, 7784, 1050, 5432, 776},
            {4, 1200, 2146, 14100, 705},
            {5, 1200, 3051, 13970, 635},
            {6, 1200, 3886, 12700, 635},
            {7, 1500, 4671, 8140, 370},
            {8, 1500, 5141, 8140, 370},
            {9, 1200, 5661, 10000, 635},
            {10, 1500, 6496, 8140, 370},
            {11, 1200, 7066, 9250, 370},
            {12, 1200, 7536, 9250, 370},
            {13, 1200, 8006, 9250, 370},
            {14, 1200, 8476, 9250, 370},
            {15, 1200, 8946, 9250, 370},
            {16, 1200, 9416, 9250, 370},
            {17, kDefaultLogo, kDefaultLogo, kDefaultLogo, kDefaultLogo},
            {25, kDefaultCentred, 3400, kDefaultCentred, 370},
            {26, kDefaultCentred, 3870, kDefaultCentred, 370},
            {18, kDefaultCentred, 4605, kDefaultCentred, 635},
            {19, kDefaultCentred, 5340, kDefaultCentred, 370},
            {20, 10382, 5940, 1268, 317},
            {21, 11800, 5890, 8000, 370},
            {22, 11800, 6440, 8000, 370},
            {23, 11800, 6990, 8000, 370},
            {24, 11800, 7540, 8000, 370},
            {27, 11800, 8090, 8000, 370},
            {28, 13100, 8640, 5400, 1800},
        },
    },
};

// Gives the second index of kBoxes and kDefaultRows, so B5 must stay 0 and A4 1. Other papers have
// no cover layout and give −1, which callers have to test before indexing.
int PaperIndex(int paper) { return paper == kPaperB5 ? 0 : paper == kPaperA4 ? 1 : -1; }

// Slots 18 to 21 hold the centred company texts; 17 the logo.
constexpr int kLogoSlot = 16;
// A zero-based slot, unlike the numbers in the comment above. It holds kind 18, because kinds 25
// and 26 come before it in the tables: slot and kind agree only up to kind 17, less one.
constexpr int kNameSlot = 19;

// Maps a zero-based slot to the company field whose text is measured for centring. The pairs must
// match what DrawItem prints for the same kinds (25, 26, 18 and 19), or a text would be centred by
// the width of another one.
int CenteredField(int slot)
{
    switch (slot) {
    case 17: return 4;   // 業務１
    case 18: return 5;   // 業務２
    case 19: return 0;   // 自社名
    case 20: return 1;   // 代表者
    default: return -1;
    }
}

// One set of titles for the whole program, whichever form object loads or sets them. The extra
// byte keeps a title of full length terminated.
char gSealTitles[kSealCellCount][kSealTitleBytes + 1] = {};
// The defaults of the layout loaded last, by any form object. LoadLayout refills them, and
// InsertDefaultItem takes removed items back from here.
LayoutItemRec gDefaults[kKagamiItemCount] = {};

// Text that cannot be converted becomes an empty string, which the drawing code then leaves out or
// prints as nothing.
std::string SjisLine(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// Writes the bytes in the machine's own order, the same way LoadLayout copies them back.
void PutI32(std::string& out, std::int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

}  // namespace

// Several forms share one variant and therefore one layout file: forms 2, 10, 14 and 26 all give
// 1, for example 14 by (14 − 9) % 4. Saving the layout of one of them changes the others on that
// paper too. Forms outside the three ranges give −1 and have no cover.
int KagamiVariant(FormId form)
{
    if (form >= 1 && form <= 4) return form - 1;
    if (form >= 9 && form <= 16) return (form - 9) % 4;
    if (form >= 25 && form <= 28) return form - 25;
    return -1;
}

// Form 10 on A4 gives 鏡一体A4.KLO in the master folder. On false, `out` is left as it was.
bool MakeKagamiLayoutPath(std::filesystem::path& out, FormId form, int paper)
{
    const int variant = KagamiVariant(form);
    if (variant < 0 || PaperIndex(paper) < 0) return false;
    out = Folders::Master() /
          (std::string(kVariantNames[variant]) + (paper == kPaperA4 ? "A4" : "B5") + ".KLO");
    return true;
}

// The marker lies beside the layout file and differs only in its extension, so it too is shared by
// all forms of the variant.
bool MakeKagamiMarkerPath(std::filesystem::path& out, FormId form, int paper)
{
    std::filesystem::path p;
    if (!MakeKagamiLayoutPath(p, form, paper)) return false;
    out = p.replace_extension(".XOF");
    return true;
}

void MakeHankoOptionPath(std::filesystem::path& out) { out = Folders::Master() / "はんこオプション.DAT"; }

CKagamiForm::CKagamiForm() : zeiName_(Utf8ToCp932("消費税").value_or(std::string())) {}
CKagamiForm::~CKagamiForm() = default;

const JishaJouhouRec& CKagamiForm::Company() const { return TheJishaJouhou().Rec(company_); }
const CJishaLogo& CKagamiForm::Logo() const { return TheJishaJouhou().Logo(company_); }

// Cover, customer and header are kept as pointers, so they must outlive the printing, and later
// edits to their texts show up on the page. The totals and the print date are copied here and need
// a new Bind to change.
void CKagamiForm::Bind(const InsatsuShijiRec& request, int methodPair, const KoujiJouhouRec* jobHeader,
                       const TanpyouJouhouRec* oneOff, const TokuisakiRec* customer, const KagamiRec* cover,
                       int company)
{
    cover_ = cover;
    customer_ = customer;
    company_ = company == 1 ? 1 : 0;
    // Only the headers of this binding are kept: an earlier one may be gone by now.
    jobHeader_ = jobHeader;
    // A job header wins over a one-off document. The drawing methods ask for jobHeader_ first and
    // oneOff_ second, so at most one of them may be set.
    oneOff_ = jobHeader ? nullptr : oneOff;
    if (jobHeader) {
        // A non-zero methodPair takes the second pair of totals. Sale total and cost must come
        // from the same pair.
        total_ = methodPair ? jobHeader->mitsumoriGoukei2 : jobHeader->mitsumoriGoukei1;
        cost_ = methodPair ? jobHeader->jikkouGoukei2 : jobHeader->jikkouGoukei1;
        // A combined invoice stores 2 as its side: every non-zero side is the invoice's.
        printDate_ = jobHeader->side != 0 ? jobHeader->seikyuuInsatsu : jobHeader->mitsumoriInsatsu;
    } else if (oneOff) {
        total_ = oneOff->goukei;
        cost_ = oneOff->jikkouGoukei;
        printDate_ = oneOff->side != 0 ? oneOff->seikyuuInsatsu : oneOff->mitsumoriInsatsu;
    }
    // Everything down to the orientation has to be set before LoadLayout, which reads orientation_
    // for the shift of old layouts and company_ for centring the company texts. form_ and paper_
    // also decide later which request SaveLayout accepts.
    form_ = request.form;
    paper_ = request.paper;
    orientation_ = request.orientation;
    noDescriptionUnderline_ = request.noDescriptionUnderline;
    LoadLayout(form_, paper_, items_, &frameFlag_);
    LoadSealOptions();
}

// Fills the items from the variant's table, where x tells how a row is placed: by the logo's size,
// centred by the company text's length, or as written. The table's slot order is kept. For an
// unknown form or paper the items stay untouched.
void CKagamiForm::BuildDefaultItems(FormId form, int paper, LayoutItemRec* items) const
{
    const int variant = KagamiVariant(form);
    const int p = PaperIndex(paper);
    if (variant < 0 || p < 0) return;
    const CompanyBox& box = kBoxes[variant][p];
    const JishaJouhouRec& company = Company();
    for (int slot = 0; slot < kKagamiItemCount; ++slot) {
        const LayoutDefaultRow& row = kDefaultRows[variant][p][slot];
        LayoutItemRec item;
        item.kind = row.kind;
        item.y = row.y;
        item.fontHeight = row.height;
        // The logo counts ten units per unit of its own size. With the box of 鏡分離 on A4 (left
        // 18600, width 8000, base 10100), a logo of 400 × 150 becomes 4000 × 1500 at x = 18600 +
        // 2000 = 20600 and y = 10100 − 1500 = 8600.
        if (row.x == kDefaultLogo) {
            int w = 0, h = 0;
            Logo().GetSize(w, h);
            item.length = 10 * w;
            item.fontHeight = 10 * h;
            item.fontWidth = w;
            item.x = box.left + (box.width - 10 * w) / 2;
            item.y = box.logoBase - 10 * h;
        } else if (row.x == kDefaultCentred) {
            const int field = CenteredField(slot);
            // The field may be full without a terminating zero, hence the bounded count. n is in
            // CP932 bytes, so a double-byte character counts as two half widths.
            const int n = static_cast<int>(strnlen(JishaField(company, field), JishaFieldSize(field)));
            const int h = row.height;
            // An empty text takes the whole box; by the formula below it would become an item of
            // zero length in the middle.
            if (n == 0) {
                item.x = box.left;
                item.length = box.width;
            } else {
                // One byte is taken as half the font height wide. Twenty bytes at height 635 are
                // 6350 long and start at 18600 + (8000 − 6350) / 2 = 19425 in the A4 landscape
                // box.
                item.length = n * h / 2;
                // Only the company name is narrowed to the box. Thirty bytes at height 635 would
                // need 9525 of 8000, so the character width becomes 8000 · 635 / 19050 = 266 and
                // the length 266 · 30 = 7980.
                if (slot == kNameSlot && item.length > box.width) {
                    item.fontWidth = (box.width * h) / (2 * item.length);
                    item.length = item.fontWidth * n;
                }
                item.x = box.left + (box.width - item.length) / 2;
                if (slot == kNameSlot && item.x + item.length > box.left + box.width)
                    item.x = box.left + box.width - item.length;
            }
        } else {
            item.x = row.x;
            item.length = row.length;
        }
        items[slot] = item;
    }
    // The one-piece layouts keep the date clear: a logo reaching above its bottom starts hidden.
    LayoutItemRec& logo = items[kLogoSlot];
    // Slot 1 is the date. For 鏡一体 on A4 its bottom is 1400 + 388 = 1788 and the logo's base 3200,
    // so a logo higher than 1412 starts hidden. An x below 0 hides an item while it keeps its kind
    // and slot, unlike a removed one, whose kind is 0.
    if (box.hideBelow != 0 && logo.y < items[1].y + items[1].fontHeight) logo.x = -1;
}

// Builds the defaults, then lays the file's records over them. When the file is missing, too short
// for its header or of another record size, the defaults stand. It also sets the page frame and
// the shift for old layouts.
void CKagamiForm::LoadLayout(FormId form, int paper, LayoutItemRec* items, std::int32_t* frame)
{
    // Done before the form is checked, so a form without a cover leaves only empty items and
    // nothing of the previous layout is printed.
    for (int i = 0; i < kKagamiItemCount; ++i) items[i].kind = 0;
    const int variant = KagamiVariant(form);
    if (variant < 0) return;
    const bool portrait = variant >= 2;
    int width = 0, height = 0;
    if (paper == kPaperB5) {
        width = 25700;
        height = 18200;
    } else if (paper == kPaperA4) {
        width = 29700;
        height = 21000;
    }
    // The sizes above are landscape, A4 being 29700 × 21000; the portrait variants swap them
    // before the frame is derived.
    if (portrait) std::swap(width, height);

    BuildDefaultItems(form, paper, items);
    // A second, untouched copy, since the file's records overwrite the first one and a removed
    // item could not be restored from that.
    BuildDefaultItems(form, paper, gDefaults);
    // On landscape A4 this gives 650, 800, 27750 and 19200. For other papers the frame is empty,
    // and PrintPage leaves it out because its right edge does not lie beyond its left.
    frameRect_ = width != 0 ? KagamiFrame{650, 800, width - 1950, height - 1800} : KagamiFrame{};

    legacyShift_ = 0;
    // With orientation 1, a layout without a marker is moved right by 800 on A4 and 500 on B5 as
    // it is read. WriteLayout stores the moved places and sets the marker, so the shift is not
    // added a second time at the next load.
    if (orientation_ == 1 && !HasSavedMarker(form, paper)) legacyShift_ = paper == kPaperA4 ? 800 : 500;

    std::filesystem::path path;
    if (!MakeKagamiLayoutPath(path, form, paper)) return;
    const auto bytes = ReadWholeFile(path);
    if (!bytes || bytes->size() < 4) return;
    std::int32_t size = 0;
    std::memcpy(&size, bytes->data(), 4);
    // The file starts with the size of one record. A file written with a different record layout
    // is ignored as a whole, since its records would be read at the wrong places.
    if (size != static_cast<std::int32_t>(sizeof(LayoutItemRec))) return;
    std::size_t at = 4;
    for (int slot = 0; slot < kKagamiItemCount; ++slot, at += sizeof(LayoutItemRec)) {
        // Slots beyond the end of a short file keep their defaults. The offset still advances, so
        // after the loop it stands at the frame flag's place and the check below refuses a flag
        // that is not there.
        if (at + sizeof(LayoutItemRec) > bytes->size()) continue;
        std::memcpy(&items[slot], bytes->data() + at, sizeof(LayoutItemRec));
        // A damaged or restored file: every number within the layouts' bounds before it is used.
        BoundLayoutItem(items[slot]);
        if (orientation_ == 1) items[slot].x = LayoutPlace(std::int64_t{items[slot].x} + legacyShift_);
    }
    if (frame && at + 4 <= bytes->size()) std::memcpy(frame, bytes->data() + at, 4);
}

// Writes the record size, the 28 records and the frame flag, in the order LoadLayout expects. The
// records are plain memory images, so a change to LayoutItemRec changes the file format. The
// marker follows only after the layout is written: set alone, it would stop the shift for a file
// that still needs it.
bool CKagamiForm::WriteLayout(FormId form, int paper, const LayoutItemRec* items, std::int32_t frame)
{
    std::filesystem::path path;
    if (!MakeKagamiLayoutPath(path, form, paper)) return false;
    std::string out;
    PutI32(out, static_cast<std::int32_t>(sizeof(LayoutItemRec)));
    out.append(reinterpret_cast<const char*>(items), sizeof(LayoutItemRec) * kKagamiItemCount);
    PutI32(out, frame);
    if (!WriteFileAtomic(path, out)) return false;
    WriteSavedMarker(form, paper);
    return true;
}

bool CKagamiForm::HasSavedMarker(FormId form, int paper)
{
    std::filesystem::path path;
    if (!MakeKagamiMarkerPath(path, form, paper)) return false;
    const auto bytes = ReadWholeFile(path);
    // WriteSavedMarker writes two zero bytes. Only their number counts, and a shorter file is
    // taken as no marker.
    return bytes && bytes->size() >= 2;
}

void CKagamiForm::WriteSavedMarker(FormId form, int paper)
{
    std::filesystem::path path;
    if (!MakeKagamiMarkerPath(path, form, paper)) return;
    WriteFileAtomic(path, std::string(2, '\0'));
}

// The first line says whether titles are printed, and each later line is the title of one seal
// cell by position. A missing file, or lines missing at its end, leave the present settings as
// they are, while an empty line clears its cell.
void CKagamiForm::LoadSealOptions()
{
    std::filesystem::path path;
    MakeHankoOptionPath(path);
    const auto bytes = ReadWholeFile(path);
    if (!bytes) return;
    std::string_view rest = *bytes;
    for (int line = 0; line < 1 + kSealCellCount && !rest.empty(); ++line) {
        const std::size_t nl = rest.find('\n');
        // The last line may lack its line feed: find then gives npos, the whole rest is taken and
        // the loop ends.
        const std::string_view text = UpToControlByte(rest.substr(0, nl));
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line == 0)
            printTitles_ = text == SjisLine("役職名あり") ? 1 : 0;
        else
            SetSealTitle(line - 1, std::string(text));
    }
}

// Writes a line for each cell, blank ones included, because LoadSealOptions knows a title's cell
// only by its line number.
bool CKagamiForm::SaveSealOptions() const
{
    std::string out = SjisLine(printTitles_ ? "役職名あり" : "役職名なし") + "\n";
    for (int i = 0; i < kSealCellCount; ++i) out += SealTitle(i) + "\n";
    std::filesystem::path path;
    MakeHankoOptionPath(path);
    return WriteFileAtomic(path, out);
}

std::string CKagamiForm::SealTitle(int cell)
{
    if (cell < 0 || cell >= kSealCellCount) return {};
    return std::string(gSealTitles[cell], strnlen(gSealTitles[cell], kSealTitleBytes));
}

void CKagamiForm::SetSealTitle(int cell, const std::string& cp932)
{
    if (cell < 0 || cell >= kSealCellCount) return;
    // Cut at a character boundary: a bytewise cut can leave half a double-byte character.
    const std::size_t n = SjisFitLength(cp932, kSealTitleBytes);
    // The whole cell is cleared first, so nothing of a longer old title stays behind the new one,
    // and the byte after the last one copied is zero.
    std::memset(gSealTitles[cell], 0, sizeof gSealTitles[cell]);
    std::memcpy(gSealTitles[cell], cp932.data(), n);
}

// The array is rewritten by the next LoadLayout of any form object, so a caller that needs its
// content longer must copy it.
const LayoutItemRec* CKagamiForm::DefaultItems() { return gDefaults; }

// The names are ordered by kind, not by slot, and kinds start at 1. They are converted once at the
// first call, so the pointers stay valid; a kind outside 1 to 28 gives null.
const char* CKagamiForm::GetItemName(int kind)
{
    static const std::string names[28] = {
        SjisLine("見積番号"), SjisLine("印刷日付"), SjisLine("鏡タイトル"), SjisLine("得意先名"),
        SjisLine("工事名１"), SjisLine("工事名２"), SjisLine("下記の通りお見積申し上げます。"),
        SjisLine("何卒ご用命頂きますよう、お願い申し上げます。"), SjisLine("合計金額"),
        SjisLine("上記の金額には、消費税が含まれています。"), SjisLine("内容文１"), SjisLine("内容文２"),
        SjisLine("内容文３"), SjisLine("内容文４"), SjisLine("内容文５"), SjisLine("内容文６"),
        SjisLine("自社ロゴ"), SjisLine("自社名"), SjisLine("代表者名"), SjisLine("〒郵便番号"),
        SjisLine("住所１"), SjisLine("住所２"), SjisLine("電話"), SjisLine("ＦＡＸ"),
        SjisLine("業務内容１"), SjisLine("業務内容２"), SjisLine("資格内容"), SjisLine("はんこ枠"),
    };
    if (kind < 1 || kind > 28) return nullptr;
    return names[kind - 1].c_str();
}

// Modes 1 and 2 count as tax included. Both the tax sentence and the mark after the total depend
// on this, so the two agree on a page; without a document the answer is false.
bool CKagamiForm::IsTaxIncluded() const
{
    const std::int32_t mode = jobHeader_ ? jobHeader_->zeiMode : oneOff_ ? oneOff_->zeiMode : 0;
    return mode == 1 || mode == 2;
}

// The lowest bottom edge of the items that are shown; removed and hidden ones do not count, and
// with none shown the result is 0. Underlines drawn below an item are not included.
int CKagamiForm::GetBottom() const
{
    int bottom = 0;
    for (const LayoutItemRec& it : items_)
        if (it.kind != 0 && it.x >= 0)
            bottom = static_cast<int>(std::max<std::int64_t>(bottom, std::int64_t{it.y} + it.fontHeight));
    return bottom;
}

// Only the layout that was bound can be saved. A request for another form or paper is refused
// before anything is written, even if both forms share one file.
bool CKagamiForm::SaveLayout(const InsatsuShijiRec& request) const
{
    if (request.form != form_ || request.paper != paper_) return false;
    // Both files are attempted before the results are joined; calling SaveSealOptions inside the
    // && would skip the titles when the layout fails.
    const bool written = WriteLayout(form_, paper_, items_, frameFlag_);
    // The seal titles are part of what the editor saves: refused, the layout stays unsaved.
    const bool seals = SaveSealOptions();
    return written && seals;
}

// Drops unsaved changes to the items and takes the seal settings from their file again. The shift
// for old layouts still follows the orientation given to Bind.
void CKagamiForm::ReloadLayout(const InsatsuShijiRec& request)
{
    LoadLayout(request.form, request.paper, items_, &frameFlag_);
    LoadSealOptions();
}

bool CKagamiForm::ApplyEditedItems(LayoutEditItem* items, int count)
{
    bool taken = false;
    for (int i = 0; items && i < count; ++i) {
        const LayoutEditItem& e = items[i];
        // The index is the slot, and its kind must still match. An entry for an item removed in
        // the meantime is skipped, so it cannot bring that item back or overwrite another.
        if (e.index < 0 || e.index >= kKagamiItemCount || items_[e.index].kind != e.kind) continue;
        LayoutItemRec& it = items_[e.index];
        // Places and font sizes are brought within the layouts' bounds here as they are on
        // loading, so an edit cannot store a value the loader would alter.
        it.x = LayoutPlace(e.x);
        it.y = LayoutPlace(e.y);
        it.length = LayoutPlace(e.length);
        it.fontStyle = e.style;
        it.fontHeight = LayoutFont(e.height);
        it.fontWidth = LayoutFont(e.width);
        taken = true;
    }
    return taken;
}

// Empties the slot without moving the others up. Every kind keeps its slot, which
// InsertDefaultItem and the edit entries rely on.
bool CKagamiForm::RemoveItem(int kind)
{
    for (LayoutItemRec& it : items_) {
        if (it.kind != kind) continue;
        it = LayoutItemRec{0, -1, -1, 0, 0, 0, 0};
        return true;
    }
    return false;
}

// Lists the kinds in slot order. Any of the tables would do, since all eight use the same order.
// The last value is true for a removed item; a hidden one still counts as held.
std::vector<LayoutItemListEntry> CKagamiForm::GetItemList() const
{
    std::vector<LayoutItemListEntry> list;
    for (int slot = 0; slot < kKagamiItemCount; ++slot) {
        const int kind = kDefaultRows[0][0][slot].kind;
        bool held = false;
        for (const LayoutItemRec& it : items_) held = held || it.kind == kind;
        list.push_back({kind, GetItemName(kind), !held});
    }
    return list;
}

// Puts a removed item back into its slot at its default place, not where it was last moved. False
// when the slot is taken or the kind is unknown; kind 0 is refused because it marks an empty slot.
bool CKagamiForm::InsertDefaultItem(int kind)
{
    for (int slot = 0; slot < kKagamiItemCount; ++slot) {
        if (kind == 0 || gDefaults[slot].kind != kind) continue;
        if (items_[slot].kind != 0) return false;
        items_[slot] = gDefaults[slot];
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Printing

namespace {

// `count` lines from (x, y) to (x + length, y), each 70 below the last, in the pen the underline
// option asks for. y is the distance below the top.
void DrawUnderline(IFormDevice& device, int count, int x, int y, int length)
{
    // The device's y axis points up, so distances from the top are negated. Two lines at y = 1000
    // are drawn at −1000 and −1070.
    device.SelectPen(FormPenStyle::Solid, GetUnderlinePenWidth());
    for (int i = 0; i < count; ++i) device.Line(x, -(y + 70 * i), x + length, -(y + 70 * i));
}

// The characters of a CP932 text, a double-byte character whole.
std::vector<std::string> SjisChars(std::string_view text)
{
    std::vector<std::string> out;
    // A lead byte at the very end has no second byte and is passed on as a single one, so the loop
    // does not read past the text.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n =
            IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A fixed text field read for printing, cut at `maxBytes` at a character boundary.
std::string FieldText(const char* field, std::size_t size, std::size_t maxBytes)
{
    std::string text = SjisFieldText(field, size);
    text.resize(SjisFitLength(text, maxBytes));
    return text;
}

}  // namespace

// Converts the printer's unprintable offset from pixels to hundredths of a millimetre and adds
// what it lacks to 650 across and 500 down. At 600 dpi an offset of 100 pixels is 423, so x
// becomes dx + 227; from 650 on only dx is left. A resolution of 0 counts as no offset, which
// avoids a division by zero.
FormPoint CKagamiForm::GetPrintOrigin(const IFormDevice& device, int dx, int dy)
{
    const FormDeviceCaps caps = device.GetCaps();
    const FormPoint offset = device.GetPrintingOffset();
    const std::int64_t ox = caps.pixelsPerInchX > 0 ? std::int64_t{offset.x} * 2540 / caps.pixelsPerInchX : 0;
    const std::int64_t oy = caps.pixelsPerInchY > 0 ? std::int64_t{offset.y} * 2540 / caps.pixelsPerInchY : 0;
    // In 64 bits and brought into the layouts' bounds: a correction or offset from a damaged
    // file never overflows the sum.
    return {LayoutPlace(std::int64_t{dx} + (ox < 650 ? 650 - ox : 0)),
            LayoutPlace(std::int64_t{dy} + (oy < 500 ? 500 - oy : 0))};
}

void CKagamiForm::PrintPage(IFormDevice& device, const CPrintInfo& /*info*/, const PageOptions& opt) const
{
    const bool noAmount = opt.noAmounts != 0, noNumber = opt.noNumber != 0, copy = opt.copyMark != 0;
    const FormPoint o = GetPrintOrigin(device, opt.dx, opt.dy);
    for (int slot = 0; slot < kKagamiItemCount; ++slot) {
        const LayoutItemRec it = items_[slot];
        // Descriptions are placed after everything else, closing up over empty entries.
        if (it.kind == 0 || it.x < 0 || (it.kind >= 11 && it.kind <= 16)) continue;
        // Save and Restore enclose each item, because the drawing methods select further fonts and
        // pens and rely on this to undo them.
        device.Save();
        // The seal box is left out because its fontHeight is the height of the box; it selects a
        // font of its own for the titles.
        if (it.kind != 28) SelectItemFont(device, it.fontStyle, it.fontHeight, it.fontWidth);
        DrawItem(device, it, o.x + it.x, o.y + it.y, noAmount, noNumber, copy);
        device.Restore();
    }
    if (frameFlag_ != 0 && frameRect_.right > frameRect_.left) {
        device.Save();
        device.SelectPen(FormPenStyle::Solid, 25);
        device.FrameRect({frameRect_.left + o.x, -(frameRect_.top + o.y), frameRect_.right + o.x,
                          -(frameRect_.bottom + o.y)});
        device.Restore();
    }
    DrawDescriptions(device, o);
}

// X and Y already include the print origin, and PrintPage has selected the item's font. Kinds 11
// to 16 do not come here; DrawDescriptions prints them.
void CKagamiForm::DrawItem(IFormDevice& device, const LayoutItemRec& it, int X, int Y, bool noAmount,
                           bool noNumber, bool copy) const
{
    const JishaJouhouRec& company = Company();
    auto field = [&company](int f) { return JishaFieldText(company, f); };
    auto text = [&device, X, Y](const std::string& s) {
        if (!s.empty()) device.TextOut(X, -Y, s);
    };
    // Forms 13 to 16 fall into none of these three, so kinds 7 and 8 print nothing for them,
    // although DrawTitle gives them the invoice title.
    const bool quotation = form_ >= 1 && form_ <= 4;
    const bool invoice = form_ >= 9 && form_ <= 12;
    const bool delivery = form_ >= 25 && form_ <= 28;
    switch (it.kind) {
    case 1: {
        if (noNumber) break;
        std::string number;
        if (jobHeader_)
            number = jobHeader_->side != 0 ? SjisFieldText(jobHeader_->seikyuuNo) : SjisFieldText(jobHeader_->mitsumoriNo);
        else if (oneOff_)
            number = oneOff_->side != 0 ? SjisFieldText(oneOff_->seikyuuNo) : SjisFieldText(oneOff_->mitsumoriNo);
        text("No." + number);
        break;
    }
    case 2: DrawDate(device, X, Y); break;
    case 3: DrawTitle(device, it, X, Y, copy); break;
    case 4: DrawCustomer(device, it, X, Y); break;
    case 5:
    case 6: DrawJobName(device, it.kind, X, Y); break;
    case 7:
        // The combined invoice has no lead sentence.
        if (quotation) text(SjisLine("下記の通り、御見積申し上げます。"));
        else if (invoice) text(SjisLine("下記の通り、御請求申し上げます。"));
        else if (delivery) text(SjisLine("下記の通り、納品申し上げます。"));
        break;
    case 8:
        if (quotation) text(SjisLine("何卒ご用命頂きますよう、お願い申し上げます。"));
        break;
    case 9: DrawTotal(device, it, X, Y, noAmount); break;
    case 10: {
        const std::string name = zeiName_;
        text(SjisLine("上記の金額には、") + name +
             SjisLine(IsTaxIncluded() ? "が含まれています。" : "は含まれておりません。"));
        break;
    }
    case 17: Logo().DrawScaled(device, X, Y, it.length, it.fontHeight); break;
    case 18: text(field(0)); break;
    case 19: text(field(1)); break;
    case 20: {
        // The mark goes before the code's own place: the address follows the code closely.
        const std::string code = field(12), line = JishaPostalLine(company);
        if (!code.empty())
            device.TextOut(X - (device.GetTextExtent(line).cx - device.GetTextExtent(code).cx), -Y, line);
        break;
    }
    case 21: text(field(2)); break;
    case 22: text(field(3)); break;
    case 23: text(JishaTelLine(company)); break;
    case 24: text(JishaFaxLine(company)); break;
    case 25: text(field(4)); break;
    case 26: text(field(5)); break;
    case 27: text(field(6)); break;
    case 28: DrawSealBox(device, it, X, Y); break;
    default: break;
    }
}

// Prints the cover record's year, month and day, each set flush right in a field of fixed digit
// widths, so the units 年, 月 and 日 stay in place whether a number has one digit or two. Without a
// cover record nothing is printed.
void CKagamiForm::DrawDate(IFormDevice& device, int X, int Y) const
{
    if (!cover_) return;
    std::string year = SjisFieldText(cover_->year);
    const std::string month = SjisFieldText(cover_->month);
    const std::string day = SjisFieldText(cover_->day);
    const int D = device.GetTextExtent("1234567890").cx / 10;
    int P = X;
    // A leading double-byte character means an era year: 令和7 splits into the four bytes of 令和 and
    // the 7, which gets two digit widths. A western year gets four digit widths from X. Either way
    // P is the end of the year's field.
    if (!year.empty() && IsSjisLeadByte(static_cast<unsigned char>(year[0]))) {
        // An era name of two characters, then its year in two digit widths.
        const std::string era = year.substr(0, 4);
        device.TextOut(P, -Y, era);
        P += device.GetTextExtent(era).cx + 2 * D;
        year.erase(0, era.size());
    } else {
        P += 4 * D;
    }
    // Each number ends at the end of its field, its unit right after it.
    const std::string y = year + SjisLine("年");
    const int yearAt = P + 50 - device.GetTextExtent(year).cx;
    device.TextOut(yearAt, -Y, y);
    const int Q = yearAt + device.GetTextExtent(y).cx + 50;
    const std::string m = month + SjisLine("月");
    // A two-digit month starts at Q; a single digit starts one digit width further right.
    const int monthAt = Q + 2 * D - device.GetTextExtent(month).cx;
    device.TextOut(monthAt, -Y, m);
    const int R = monthAt + device.GetTextExtent(m).cx + 50;
    device.TextOut(R + 2 * D - device.GetTextExtent(day).cx, -Y, day + SjisLine("日"));
}

void CKagamiForm::DrawTitle(IFormDevice& device, const LayoutItemRec& it, int X, int Y, bool copy) const
{
    const bool invoice = form_ >= 9 && form_ <= 16;
    const bool delivery = form_ >= 25 && form_ <= 28;
    const std::string title = SjisLine(invoice ? "御請求書" : delivery ? "納品書" : "御見積書");
    const int W = device.GetTextExtent(title).cx;
    const int L = it.length;
    const std::vector<std::string> chars = SjisChars(title);
    const int n = static_cast<int>(chars.size());
    // With a character width of 846 and a length of 5922, the four characters of 御見積書 are (5922 −
    // 846) / 3 = 1692 apart, and the last starts at 5076 and ends at 5922. A single character is
    // excluded, since it would divide by zero.
    if (W < L && n > 1) {
        // Spread so that the last character ends at the item's right edge.
        for (int k = 0; k < n; ++k)
            device.TextOut(X + k * (L - W / n) / (n - 1), -Y, chars[static_cast<std::size_t>(k)]);
    } else {
        device.TextOut(X, -Y, title);
    }
    // The copy mark stands 200 beyond the item's edge when the title was spread, or beyond the
    // text itself when that is wider.
    if (copy) device.TextOut((W < L ? X + L : X + W) + 200, -Y, SjisLine("（控）"));
    DrawUnderline(device, 2, X - 200, Y + it.fontHeight, L + 400);
}

void CKagamiForm::DrawCustomer(IFormDevice& device, const LayoutItemRec& it, int X, int Y) const
{
    std::string text = customer_ ? SjisFieldText(customer_->name) : std::string();
    text += " ";
    if (cover_) text += SjisFieldText(cover_->honorific);
    FormSize size = device.GetTextExtent(text);
    // The natural half width, half the font height, is scaled by item length over text width:
    // height 705, length 14452 and a text of 18000 give 283. It is kept at 1 or more so that
    // rounding cannot give width 0. The size is measured again because the underline uses it.
    if (it.length > 0 && it.length < size.cx) {
        // Narrowed to fit the item; the underline follows the narrowed text.
        const std::int64_t w = std::int64_t{it.fontHeight} * it.length / (2 * std::int64_t{size.cx});
        SelectItemFont(device, it.fontStyle, it.fontHeight, static_cast<int>(std::max<std::int64_t>(w, 1)));
        size = device.GetTextExtent(text);
    }
    device.TextOut(X, -Y, text);
    DrawUnderline(device, 1, X - 70, Y + size.cy, size.cx + 200);
}

// Kind 5 prints the label and the first name, kind 6 only the second name, indented by the label's
// width so that both names start at the same x. A one-off document has a single name, so kind 6
// prints nothing there.
void CKagamiForm::DrawJobName(IFormDevice& device, int kind, int X, int Y) const
{
    const std::string label = (cover_ ? SjisFieldText(cover_->nameLabel) : std::string()) + " ";
    std::string name1, name2;
    if (jobHeader_) {
        name1 = FieldText(jobHeader_->koujiMei1, sizeof jobHeader_->koujiMei1, 36);
        name2 = FieldText(jobHeader_->koujiMei2, sizeof jobHeader_->koujiMei2, 36);
    } else if (oneOff_) {
        name1 = FieldText(oneOff_->kenmei, sizeof oneOff_->kenmei, 36);
    }
    const FormSize labelSize = device.GetTextExtent(label);
    if (kind == 5) {
        device.TextOut(X, -Y, label);
        if (!name1.empty()) device.TextOut(X + labelSize.cx, -Y, name1);
    } else {
        // Under name 1, without a label; nothing at all when there is no second line.
        if (name2.empty()) return;
        device.TextOut(X + labelSize.cx, -Y, name2);
    }
    // Both lines of a job underlined equally long.
    const int wider = std::max(device.GetTextExtent(name1).cx, device.GetTextExtent(name2).cx);
    // The line runs from 70 left of the label to 200 beyond the wider name. With a label of 2000
    // and names of 6000 and 4000 both lines are 8270 long, provided the two items use the same
    // font.
    DrawUnderline(device, 1, X - 70, Y + labelSize.cy, labelSize.cx + wider + 270);
}

// Without amounts only the caption and the yen sign are printed, and the underline takes the
// item's length instead of the text's width. The tax mark is printed either way when tax is
// included, and lengthens the line.
void CKagamiForm::DrawTotal(IFormDevice& device, const LayoutItemRec& it, int X, int Y, bool noAmount) const
{
    std::string text = SjisLine("合計金額") + " " + kYenSignByte;
    if (!noAmount) text += GroupedCurrencyText(total_) + ".-";
    device.TextOut(X, -Y, text);
    const FormSize size = device.GetTextExtent(text);
    int taxWidth = 0;
    if (IsTaxIncluded()) {
        device.Save();
        // The mark is set in characters a quarter of the font height wide, half the usual width.
        // Its width is measured before Restore, while this narrow font is still selected.
        SelectItemFont(device, it.fontStyle, it.fontHeight, it.fontHeight / 4);
        const std::string zei = SjisLine("（税込み）");
        device.TextOut(X + size.cx, -Y, zei);
        taxWidth = device.GetTextExtent(zei).cx;
        device.Restore();
    }
    DrawUnderline(device, 1, X - 70, Y + size.cy, (noAmount ? it.length : size.cx) + 200 + taxWidth);
}

// Entries and items advance separately: the loop goes through the six entries, while slot moves to
// the next shown description item only for an entry with text. With just entries 0 and 2 filled
// and all items shown, entry 2 goes to the item of kind 12. Entries left when the items run out
// are not printed.
void CKagamiForm::DrawDescriptions(IFormDevice& device, FormPoint o) const
{
    if (!cover_) return;
    int slot = 0;
    for (int entry = 0; entry < 6; ++entry) {
        const std::string title = SjisFieldText(cover_->lines[entry].title);
        const std::string body = SjisFieldText(cover_->lines[entry].body);
        if (title.empty() && body.empty()) continue;  // empty entries close up
        // The next shown description item; a hidden one (x < 0) takes no entry, so none is lost
        // on it.
        while (slot < kKagamiItemCount &&
               !(items_[slot].kind >= 11 && items_[slot].kind <= 16 && items_[slot].x >= 0))
            ++slot;
        if (slot >= kKagamiItemCount) return;
        const LayoutItemRec it = items_[slot++];
        const int X = o.x + it.x, Y = o.y + it.y;
        device.Save();
        SelectItemFont(device, it.fontStyle, it.fontHeight, it.fontWidth);
        const FormSize kanji = device.GetTextExtent(SjisLine("漢字"));
        const int K = kanji.cx / 2;
        // The title spaced out to fill six kanji widths.
        const std::vector<std::string> chars = SjisChars(title);
        const int n = static_cast<int>(chars.size());
        // With a kanji width K of 388, a title of two kanji gets a gap of 2328 − 776 = 1552, so
        // the second starts at 1940 and ends at 6K. A single character stays at the left, and a
        // title wider than 6K gets no gap instead of overlapping. The body starts at 7K, one kanji
        // further.
        const int gap = n > 1 ? std::max(0, (6 * K - device.GetTextExtent(title).cx) / (n - 1)) : 0;
        int P = X;
        for (const std::string& c : chars) {
            device.TextOut(P, -Y, c);
            P += device.GetTextExtent(c).cx + gap;
        }
        if (!body.empty()) device.TextOut(X + 7 * K, -Y, body);
        if (noDescriptionUnderline_ == 0) DrawUnderline(device, 1, X - 100, Y + kanji.cy, it.length + 200);
        device.Restore();
    }
}

void CKagamiForm::DrawSealBox(IFormDevice& device, const LayoutItemRec& it, int X, int Y) const
{
    const int L = it.length, H = it.fontHeight;
    device.SelectPen(FormPenStyle::Solid, GetUnderlinePenWidth());
    device.FrameRect({X, -Y, X + L, -(Y + H)});
    // Cells about as wide as 90 % of the box height, two to five of them; in 64 bits, so that
    // no height can bring the cell width to 0.
    const std::int64_t cellGuess = std::int64_t{H} * 9 / 10;
    // A box of 5400 × 1800 has a guess of 1620; 5400 / 1620 is 3, so two dividers make three cells
    // of 1800. The clamp allows 0 to 4 dividers, which means one to five cells. A box no higher
    // than 100 gets three.
    const int dividers =
        H <= 100 || cellGuess <= 0 ? 2 : static_cast<int>(std::clamp<std::int64_t>(L / cellGuess - 1, 0, 4));
    const int cell = L / (dividers + 1);
    for (int k = 1; k <= dividers; ++k) device.Line(X + k * cell, -Y, X + k * cell, -(Y + H));
    if (printTitles_ == 0) return;
    // The title band is a fifth of the box height, at most 500, and its font 85 % of that: a box
    // 1800 high has a band of 360 and titles 306 high.
    const int T = std::min(H / 5, 500);
    device.Line(X, -(Y + T), X + L, -(Y + T));
    SelectItemFont(device, it.fontStyle, T * 85 / 100, 0);
    for (int k = 0; k <= dividers && k < kSealCellCount; ++k) {
        const std::string title = SealTitle(k);
        if (title.empty()) continue;
        const FormSize size = device.GetTextExtent(title);
        // Centres the title in its cell and in the band, then lowers it by a fiftieth of its
        // width. One wider than the cell runs over equally on both sides.
        device.TextOut(X + k * cell + (cell - size.cx) / 2, -((2 * Y + T - size.cy) / 2 + size.cx / 50), title);
    }
}

// Outlines appear only in a preview. They use the same origin calculation as PrintPage, so they
// fit the printed items only if `shift` equals the page options' dx and dy.
void CKagamiForm::DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const
{
    if (!info || !info->preview) return;
    FrameLayoutItems(device, items_, kKagamiItemCount, GetPrintOrigin(device, shift.x, shift.y));
}
