/*
 * Holds and prints a cover page made of thirteen movable items and an optional frame, in 0.01 mm
 * units. Bind builds the default layout for the form and paper, lays a saved file over it and
 * keeps a second set of defaults for putting removed items back. The editing methods change only
 * the items in memory; SaveLayout writes them and ReloadLayout drops unsaved changes. PrintPage
 * and DrawItemOutlines start from the same page origin, so the preview outlines follow the printed
 * items.
 */
#include "estimate/print/HyoushiForm.h"

#include <cstring>

#include "common/Folders.h"
#include "common/InsatsuFont.h"
#include "common/KagamiRec.h"
#include "common/TokuisakiRec.h"
#include "estimate/print/JishaLines.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "printing/LayoutLimits.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"

namespace {

// [0 横 B5, 1 横 A4, 2 縦 B5, 3 縦 A4]
constexpr LayoutDefaultRow kDefaultRows[4][kHyoushiItemCount] = {
    {{1, 9239, 3100, 5922, 846}, {2, 1150, 6100, 22100, 776}, {3, kDefaultLogo, 0, 0, 0},
     {11, kDefaultCentred, 11300, 0, 388}, {12, kDefaultCentred, 11750, 0, 388}, {4, kDefaultCentred, 12200, 0, 705},
     {5, kDefaultCentred, 12967, 0, 388}, {6, 12174, 13447, 1426, 317}, {7, 13750, 13417, 8000, 388},
     {8, 13750, 13867, 8000, 388}, {9, 13750, 14317, 8000, 388}, {10, 13750, 14767, 8000, 388},
     {13, 13750, 15217, 8000, 388}},
    {{1, 11239, 3800, 5922, 846}, {2, 1150, 6800, 26100, 776}, {3, kDefaultLogo, 0, 0, 0},
     {11, kDefaultCentred, 14100, 0, 388}, {12, kDefaultCentred, 14550, 0, 388}, {4, kDefaultCentred, 15000, 0, 705},
     {5, kDefaultCentred, 15767, 0, 388}, {6, 16174, 16247, 1426, 317}, {7, 17750, 16217, 8000, 388},
     {8, 17750, 16667, 8000, 388}, {9, 17750, 17117, 8000, 388}, {10, 17750, 17567, 8000, 388},
     {13, 17750, 18017, 8000, 388}},
    {{1, 5489, 4800, 5922, 846}, {2, 1150, 7800, 14600, 776}, {3, kDefaultLogo, 0, 0, 0},
     {11, kDefaultCentred, 15700, 0, 388}, {12, kDefaultCentred, 16200, 0, 388}, {4, kDefaultCentred, 16700, 0, 705},
     {5, kDefaultCentred, 17517, 0, 388}, {6, 2874, 18047, 1426, 317}, {7, 4450, 18017, 8000, 388},
     {8, 4450, 18517, 8000, 388}, {9, 4450, 19017, 8000, 388}, {10, 4450, 19517, 8000, 388},
     {13, 4450, 20017, 8000, 388}},
    {{1, 6889, 5500, 5922, 846}, {2, 1150, 9000, 17400, 776}, {3, kDefaultLogo, 0, 0, 0},
     {11, kDefaultCentred, 19700, 0, 388}, {12, kDefaultCentred, 20200, 0, 388}, {4, kDefaultCentred, 20700, 0, 705},
     {5, kDefaultCentred, 21517, 0, 388}, {6, 4274, 22047, 1426, 317}, {7, 5850, 22017, 8000, 388},
     {8, 5850, 22517, 8000, 388}, {9, 5850, 23017, 8000, 388}, {10, 5850, 23517, 8000, 388},
     {13, 5850, 24017, 8000, 388}},
};

// The order of the item list only; slots follow kDefaultRows, where kinds 11 and 12 come before 4.
constexpr int kListOrder[kHyoushiItemCount] = {1, 2, 3, 4, 5, 6, 9, 10, 7, 8, 11, 12, 13};

// One set shared by all instances and refilled by each Bind, so it describes the cover bound last.
LayoutItemRec gDefaults[kHyoushiItemCount] = {};

bool IsPortrait(FormId form) { return form == 8 || form == 20; }

// Landscape tables come first, then portrait: form 8 on A4 gives 2 + 1 = 3. Any other paper gives
// -1, which callers must test before indexing.
int TableIndex(FormId form, int paper)
{
    const int p = paper == kPaperB5 ? 0 : paper == kPaperA4 ? 1 : -1;
    if (p < 0) return -1;
    return (IsPortrait(form) ? 2 : 0) + p;
}

// Writes the host's byte order, which LoadLayout's memcpy expects in return.
void PutI32(std::string& out, std::int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

}  // namespace

// The name depends on orientation and paper alone, so forms 8 and 20 share one file, and saving
// the layout of one changes the other. On false, out is left untouched.
bool MakeHyoushiLayoutPath(std::filesystem::path& out, FormId form, int paper)
{
    if (paper != kPaperB5 && paper != kPaperA4) return false;
    out = Folders::Master() /
          (std::string(IsPortrait(form) ? "表紙縦" : "表紙横") + (paper == kPaperA4 ? "A4" : "B5") + ".HLO");
    return true;
}

CHyoushiForm::CHyoushiForm() = default;
CHyoushiForm::~CHyoushiForm() = default;

const CJishaLogo& CHyoushiForm::Logo() const
{
    // The bound company's own logo (the second company's record has the second logo).
    CJishaJouhou& jouhou = TheJishaJouhou();
    // The match is by address: a copy of the second company's record, or no company, gets the
    // first logo.
    return jouhou.Logo(company_ == &jouhou.Rec(1) ? 1 : 0);
}

// The records are kept as pointers and read again at print time, so they must outlive the
// printing.
void CHyoushiForm::Bind(const InsatsuShijiRec& request, const TokuisakiRec* customer,
                        const KagamiRec* cover, const JishaJouhouRec* company)
{
    form_ = request.form;
    paper_ = request.paper;
    customer_ = customer;
    cover_ = cover;
    company_ = company;
    if (!items_) items_ = std::make_unique<LayoutItemRec[]>(kHyoushiItemCount);
    // The company must already be set: the defaults built inside this call measure its texts and
    // its logo.
    LoadLayout(form_, paper_, items_.get(), &noFrame_);
    BuildDefaultItems(form_, paper_, gDefaults);
}

// Besides filling items, this sets the frame rectangle that PrintPage uses, so every call must be
// for the cover being shown.
void CHyoushiForm::BuildDefaultItems(FormId form, int paper, LayoutItemRec* items)
{
    const int t = TableIndex(form, paper);
    if (t < 0) {
        // No page for other papers: no items and no frame.
        for (int i = 0; i < kHyoushiItemCount; ++i) items[i] = LayoutItemRec{};
        frameRect_ = {};
        return;
    }
    const bool portrait = IsPortrait(form);
    int w = paper == kPaperA4 ? 29700 : 25700;
    int h = paper == kPaperA4 ? 21000 : 18200;
    if (portrait) std::swap(w, h);
    // PageOrigin adds 650 across and 500 down, so the frame ends up 1300 from all four paper
    // edges: on A4 landscape 650 + 650 = 1300 on the left, and 29700 - (27750 + 650) = 1300 on the
    // right.
    frameRect_ = {650, 800, w - 1950, h - 1800};
    // The company block is 8000 wide and base is the y of its first centred line. A4 landscape
    // gives 17750 and 14100, the figures kDefaultRows uses for that page; changing one means
    // changing the other.
    const int boxLeft = portrait ? (w - 9300) / 2 : w - 11950;
    const int base = portrait ? h - 10000 : h - 6900;

    JishaJouhouRec blank;
    CJishaJouhou::Clear(blank);
    const JishaJouhouRec& rec = company_ ? *company_ : blank;
    auto textLength = [&rec](int field) {
        // The length is capped at the field size because a full field may have no terminator.
        return static_cast<int>(strnlen(JishaField(rec, field), JishaFieldSize(field)));
    };
    for (int slot = 0; slot < kHyoushiItemCount; ++slot) {
        const LayoutDefaultRow& row = kDefaultRows[t][slot];
        LayoutItemRec item;
        item.kind = row.kind;
        item.y = row.y;
        item.fontHeight = row.height;
        if (row.x == kDefaultLogo) {
            int pw = 0, ph = 0;
            Logo().GetSize(pw, ph);
            // Ten units per logo pixel: a logo of 200 by 80 becomes 2000 by 800, is centred 3000
            // into the block and ends 200 above the first line. The item's font fields hold the
            // logo's height and pixel width.
            item.length = 10 * pw;
            item.fontHeight = 10 * ph;
            item.fontWidth = pw;
            item.x = boxLeft + (8000 - 10 * pw) / 2;
            item.y = base - 10 * ph - 200;
        } else if (row.x == kDefaultCentred) {
            if (row.kind == 5) {  // 代表者名: room for seven more bytes, even when empty
                // A byte counts as half the font height: 8 bytes at height 388 give (8 + 7) * 388
                // / 2 = 2910, starting 2545 into the block.
                item.length = (textLength(1) + 7) * row.height / 2;
                item.x = boxLeft + (8000 - item.length) / 2;
            } else {
                const int n = textLength(row.kind == 11 ? 4 : row.kind == 12 ? 5 : 0);
                // An empty text gets the full block width, so the item can still be seen and moved
                // in the editor. One longer than the block overhangs on both sides.
                item.length = n == 0 ? 8000 : n * row.height / 2;
                item.x = n == 0 ? boxLeft : boxLeft + (8000 - item.length) / 2;
            }
        } else {
            item.x = row.x;
            item.length = row.length;
        }
        items[slot] = item;
    }
}

void CHyoushiForm::LoadLayout(FormId form, int paper, LayoutItemRec* items, std::int32_t* noFrame)
{
    if (!items) return;
    // Defaults go in first, so every early return below leaves a complete layout with the frame
    // on.
    BuildDefaultItems(form, paper, items);
    if (noFrame) *noFrame = 0;
    std::filesystem::path path;
    if (!MakeHyoushiLayoutPath(path, form, paper)) return;
    const auto bytes = ReadWholeFile(path);
    if (!bytes || bytes->size() < 4) return;
    std::int32_t size = 0;
    std::memcpy(&size, bytes->data(), 4);
    // The file starts with the record size; if it differs, the record structure has changed and
    // the whole file is ignored.
    if (size != static_cast<std::int32_t>(sizeof(LayoutItemRec))) return;
    std::size_t at = 4;
    for (int slot = 0; slot < kHyoushiItemCount; ++slot, at += sizeof(LayoutItemRec)) {
        // Skips rather than stops, so the position still moves past all thirteen slots. Stopping
        // would let leftover bytes of a cut-off record be read as the frame flag below.
        if (at + sizeof(LayoutItemRec) > bytes->size()) continue;
        std::memcpy(&items[slot], bytes->data() + at, sizeof(LayoutItemRec));
        // A damaged or restored file: every number within the layouts' bounds before it is used.
        BoundLayoutItem(items[slot]);
    }
    if (noFrame && at + 4 <= bytes->size()) std::memcpy(noFrame, bytes->data() + at, 4);
}

// Writes the record size, thirteen raw records and the frame flag, in the order LoadLayout reads
// them; items must point to all thirteen.
bool CHyoushiForm::WriteLayout(FormId form, int paper, const LayoutItemRec* items, std::int32_t noFrame)
{
    std::filesystem::path path;
    if (!items || !MakeHyoushiLayoutPath(path, form, paper)) return false;
    std::string out;
    PutI32(out, static_cast<std::int32_t>(sizeof(LayoutItemRec)));
    // The records are stored as they lie in memory. Reordering fields without changing the size
    // would pass the size check and misread existing files.
    out.append(reinterpret_cast<const char*>(items), sizeof(LayoutItemRec) * kHyoushiItemCount);
    PutI32(out, noFrame);
    return WriteFileAtomic(path, out);
}

bool CHyoushiForm::SaveLayout(const InsatsuShijiRec& request) const
{
    // Refuses a request for another form or paper, which would otherwise store this layout under
    // the wrong cover.
    if (request.form != form_ || request.paper != paper_) return false;
    return WriteLayout(form_, paper_, items_.get(), noFrame_);
}

void CHyoushiForm::ReloadLayout(const InsatsuShijiRec& request)
{
    LoadLayout(request.form, request.paper, items_.get(), &noFrame_);
}

const char* CHyoushiForm::GetItemName(int kind)
{
    // Converted once, on the first call, and kept for the program's lifetime, so callers may hold
    // the returned pointers.
    static const std::string names[kHyoushiItemCount] = {
        Utf8ToCp932("表紙タイトル").value(), Utf8ToCp932("得意先名").value(),
        Utf8ToCp932("自社ロゴ").value(),     Utf8ToCp932("自社名").value(),
        Utf8ToCp932("代表者名").value(),     Utf8ToCp932("〒郵便番号").value(),
        Utf8ToCp932("住所１").value(),       Utf8ToCp932("住所２").value(),
        Utf8ToCp932("電話").value(),         Utf8ToCp932("ＦＡＸ").value(),
        Utf8ToCp932("業務内容１").value(),   Utf8ToCp932("業務内容２").value(),
        Utf8ToCp932("資格内容").value(),
    };
    if (kind < 1 || kind > kHyoushiItemCount) return nullptr;
    return names[kind - 1].c_str();
}

bool CHyoushiForm::ApplyEditedItems(LayoutEditItem* edits, int count)
{
    if (!items_) return false;
    bool taken = false;
    for (int i = 0; edits && i < count; ++i) {
        const LayoutEditItem& e = edits[i];
        // Slot and kind must both match, so an edit for an item removed in the meantime is skipped
        // while the others are still applied.
        if (e.index < 0 || e.index >= kHyoushiItemCount || items_[e.index].kind != e.kind) continue;
        LayoutItemRec& it = items_[e.index];
        it.x = LayoutPlace(e.x);
        it.y = LayoutPlace(e.y);
        it.length = LayoutPlace(e.length);
        it.fontStyle = e.style;
        it.fontHeight = LayoutFont(e.height);  // the font width stays
        taken = true;
    }
    return taken;
}

bool CHyoushiForm::RemoveItem(int kind)
{
    for (int i = 0; items_ && i < kHyoushiItemCount; ++i) {
        if (items_[i].kind != kind) continue;
        // The slot is emptied, not closed up, so the other items keep their index and
        // InsertDefaultItem can refill the same place. Kind 0 also makes PrintPage pass over it.
        items_[i] = LayoutItemRec{0, -1, -1, 0, 0, 0, 0};
        return true;
    }
    return false;
}

std::vector<LayoutItemListEntry> CHyoushiForm::GetItemList() const
{
    std::vector<LayoutItemListEntry> list;
    for (int kind : kListOrder) {
        bool held = false;
        for (int i = 0; items_ && i < kHyoushiItemCount; ++i) held = held || items_[i].kind == kind;
        // The last value is true when the item is missing from the layout; before Bind that is the
        // case for every kind.
        list.push_back({kind, GetItemName(kind), !held});
    }
    return list;
}

bool CHyoushiForm::InsertDefaultItem(int kind)
{
    for (int slot = 0; items_ && slot < kHyoushiItemCount; ++slot) {
        // Kind 0 is refused because the defaults hold empty slots when the paper has no cover
        // layout.
        if (kind == 0 || gDefaults[slot].kind != kind) continue;
        // An occupied slot is never overwritten, so an item still in place keeps its edited
        // position.
        if (items_[slot].kind != 0) return false;
        items_[slot] = gDefaults[slot];
        return true;
    }
    return false;
}

const LayoutItemRec* CHyoushiForm::DefaultItems() { return gDefaults; }

FormPoint CHyoushiForm::GetPrintOrigin(const IFormDevice& device, int dx, int dy)
{
    return CKagamiForm::GetPrintOrigin(device, dx, dy);
}

FormPoint CHyoushiForm::PageOrigin(const IFormDevice& device, int dx, int dy)
{
    // The printable area's own offset moves the layout either way: the origin is not held at 0.
    const FormDeviceCaps caps = device.GetCaps();
    const FormPoint offset = device.GetPrintingOffset();
    // Converts device pixels to 0.01 mm: an offset of 100 pixels at 600 per inch is 423, so with
    // no shift x starts at 650 - 423 = 227. The 64-bit product cannot overflow, and a resolution
    // of zero counts as no offset.
    const std::int64_t ox = caps.pixelsPerInchX > 0 ? std::int64_t{offset.x} * 2540 / caps.pixelsPerInchX : 0;
    const std::int64_t oy = caps.pixelsPerInchY > 0 ? std::int64_t{offset.y} * 2540 / caps.pixelsPerInchY : 0;
    return {LayoutPlace(std::int64_t{dx} + 650 - ox), LayoutPlace(std::int64_t{dy} + 500 - oy)};
}

void CHyoushiForm::DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint shift) const
{
    if (!info || !info->preview || !items_) return;
    FrameLayoutItems(device, items_.get(), kHyoushiItemCount, PageOrigin(device, shift.x, shift.y));
}

void CHyoushiForm::PrintPage(IFormDevice& device, const CPrintInfo& /*info*/, const PageOptions& opt) const
{
    if (!items_) return;
    const FormPoint origin = PageOrigin(device, opt.dx, opt.dy);
    const int ox = origin.x, oy = origin.y;
    JishaJouhouRec blank;
    CJishaJouhou::Clear(blank);
    const JishaJouhouRec& rec = company_ ? *company_ : blank;
    auto field = [&rec](int f) { return JishaFieldText(rec, f); };

    for (int slot = 0; slot < kHyoushiItemCount; ++slot) {
        const LayoutItemRec& it = items_[slot];
        // Empty slots and items with a negative x are not printed.
        if (it.kind == 0 || it.x < 0) continue;
        const int X = ox + it.x;
        const int Y = oy + it.y;
        // Each item restores the device state before its font is destroyed at the end of the pass,
        // and no font or pen carries over to the next item. The cases therefore leave by break,
        // never by return.
        device.Save();
        CInsatsuFont font;
        // A font that cannot be made leaves the item in the current one.
        if (font.CreateFormFont(it.fontStyle, it.fontHeight, it.fontWidth, 0, 0, 0))
            device.SelectFont(font.ToFormFont());
        switch (it.kind) {
        case 1: {
            const char* title = (form_ == 7 || form_ == 8)     ? "御見積書"
                                : (form_ == 19 || form_ == 20) ? "御請求書"
                                                               : nullptr;
            if (!title) break;
            const std::string text = Utf8ToCp932(title).value();
            const int W = device.GetTextExtent(text).cx;
            // Four characters of width W / 4 exactly fill the length.
            std::vector<int> advances(text.size(), (it.length - W / 4) / 6);
            device.TextOut(X, -Y, text, nullptr, advances.data());
            break;
        }
        case 2: {
            std::string text = customer_ ? SjisFieldText(customer_->name) : std::string();
            text += " ";
            if (cover_) text += SjisFieldText(cover_->honorific);
            FormSize size = device.GetTextExtent(text);
            if (it.length < size.cx && size.cx > 0) {
                CInsatsuFont narrow;
                // Half the font height is taken as the normal character width and scaled by length
                // over measured width. A text of 30000 in a length of 26100 at height 776 gets 337
                // instead of 388.
                const std::int64_t width = std::int64_t{it.length} * it.fontHeight / (2 * std::int64_t{size.cx});
                if (narrow.CreateFormFont(it.fontStyle, it.fontHeight, LayoutFont(width), 0, 0, 0))
                    device.SelectFont(narrow.ToFormFont());
                size = device.GetTextExtent(text);
            }
            // Centred in the item's length using the width measured last; the underline runs 100
            // past the text on either side.
            const int x = X + (it.length - size.cx) / 2;
            device.TextOut(x, -Y, text);
            device.SelectPen(FormPenStyle::Solid, 25);
            const int lineY = -(Y + size.cy + 30);
            device.Line(x - 100, lineY, x - 100 + size.cx + 200, lineY);
            break;
        }
        case 3:
            // Length and font height serve as the logo's width and height, so editing the font
            // height resizes the picture.
            Logo().DrawScaled(device, X, Y, it.length, it.fontHeight);
            break;
        case 6: {
            const std::string postal = JishaPostalLine(rec);
            if (!postal.empty()) device.TextOut(X, -Y, postal);
            break;
        }
        case 9: device.TextOut(X, -Y, JishaTelLine(rec)); break;
        case 10: device.TextOut(X, -Y, JishaFaxLine(rec)); break;
        default: {
            // Maps item kinds to company fields, which are numbered differently. A kind from a
            // layout file that matches none gives -1 and prints nothing.
            const int f = it.kind == 4 ? 0 : it.kind == 5 ? 1 : it.kind == 7 ? 2 : it.kind == 8 ? 3
                        : it.kind == 11 ? 4 : it.kind == 12 ? 5 : it.kind == 13 ? 6 : -1;
            if (f >= 0) device.TextOut(X, -Y, field(f));
            break;
        }
        }
        device.Restore();
    }
    // The flag is inverted, so 0 draws the frame. The rectangle is empty for papers without a
    // layout, which suppresses it there too.
    if (noFrame_ == 0 && frameRect_.right > frameRect_.left) {
        device.Save();
        device.SelectPen(FormPenStyle::Solid, 25);
        device.FrameRect({frameRect_.left + ox, -(frameRect_.top + oy), frameRect_.right + ox,
                          -(frameRect_.bottom + oy)});
        device.Restore();
    }
}
