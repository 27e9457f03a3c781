/*
 * Prints the front and back of an envelope from a table of placed items and lets a layout editor
 * change the front. Bind must come first: it stores the request and record pointers and fills both
 * tables from the defaults, after which a layout file may replace the front one. PrintPage then
 * draws item by item and notes in states_ where each one landed. DrawItemOutlines and
 * ApplyEditedItems depend on those notes, so they need a page drawn beforehand, and SaveLayout
 * writes the edited front table back to disk. Positions count downward in y here and change sign
 * when handed to the device.
 */
#include "estimate/print/FuutouForm.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/Folders.h"
#include "common/InsatsuFont.h"
#include "common/TokuisakiRec.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"
#include "common/KagamiRec.h"
#include "printing/LayoutLimits.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"

namespace {

// The box of a text drawn across from the item's corner: its own length when it has one, else the
// text's width (which then becomes its length).
void PlaceHorizontalText(FuutouItemState& st, const LayoutItemRec& it, int textWidth)
{
    st.left = it.x;
    st.top = it.y;
    if (it.length > 0) {
        st.right = it.x + it.length;
    } else {
        st.right = it.x + textWidth;
        st.length = textWidth;
    }
    // The height is the item's font height, not the measured text, so an editor can read the box
    // height straight back as the font height.
    st.bottom = it.y + it.fontHeight;
}

// Untouched defaults of the envelope loaded last, shared by every CFuutouForm object.
// InsertDefaultItem takes items from here, so the slot order must match that of the front table.
LayoutItemRec gDefaults[kFuutouItemCount] = {};


// The literals are UTF-8 while the printed texts are CP932. A text that can't be converted becomes
// empty.
std::string Sj(const char* utf8) { return Utf8ToCp932(utf8).value_or(std::string()); }

// Envelope sizes in hundredths of a millimetre, upright: Kaku 2 is 240 x 332 mm. An unknown paper
// gives zero, which GetSheetOffset tests for.
PaperSize EnvelopeSize(int paper)
{
    switch (paper) {
    case kPaperKaku2: return {24000, 33200};
    case kPaperKaku3: return {21600, 27700};
    case kPaperChou3: return {12000, 23500};
    default: return {};
    }
}

// Size of the standard sheet that stands for each envelope, in the same unit and also upright. It
// isn't larger in both directions for each paper: A4 is 600 narrower than Kaku 3.
PaperSize CarrierSize(int paper)
{
    switch (paper) {
    case kPaperKaku2: return {25700, 36400};  // B4
    case kPaperKaku3: return {21000, 29700};  // A4
    case kPaperChou3: return {18200, 25700};  // B5
    default: return {};
    }
}

PaperSize Placed(PaperSize s, int portrait)
{
    if (!portrait) std::swap(s.width, s.height);
    return s;
}

// Copies the item's values but leaves the state's rectangle alone; the drawing method sets that.
// Setting a nonzero kind is also what marks the slot as drawn.
void CopyFields(FuutouItemState& st, const LayoutItemRec& it)
{
    st.kind = it.kind;
    st.x = it.x;
    st.y = it.y;
    st.length = it.length;
    st.fontStyle = it.fontStyle;
    st.fontHeight = it.fontHeight;
    st.fontWidth = it.fontWidth;
}

// Caps the edges at the largest signed 16-bit value. Negative edges pass unchanged.
void ClampItemRect(FuutouItemState& st)
{
    st.left = std::min(st.left, 32767);
    st.top = std::min(st.top, 32767);
    st.right = std::min(st.right, 32767);
    st.bottom = std::min(st.bottom, 32767);
}

// Texts are drawn only inside the sheet's top-left quadrant (y downward here).
void TextOutClipped(IFormDevice& device, int x, int y, std::string_view text, const FormRect* clip = nullptr)
{
    // The sign of y is turned here for the text only. A clip rectangle goes through as it is, so
    // the caller must already give it in the device's negative y.
    if (x >= 0 && y >= 0 && !text.empty()) device.TextOut(x, -y, text, clip);
}

// Copied bytewise because the position in a file buffer need not be aligned for an int. The caller
// must make sure that four bytes are there.
std::int32_t GetI32(const char* p)
{
    std::int32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

void PutI32(std::string& out, std::int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

}  // namespace

CFuutouForm::CFuutouForm() = default;
CFuutouForm::~CFuutouForm() = default;

// Points at the shared table, so its contents change with the next envelope that is loaded by any
// form object.
const LayoutItemRec* CFuutouForm::DefaultItems() { return gDefaults; }

// The usable area is 1000 (10 mm) less than the envelope in each direction: Kaku 2 upright gives
// 23000 x 32200.
PaperSize CFuutouForm::GetFuutouSize(int paper, int portrait)
{
    const PaperSize s = Placed(EnvelopeSize(paper), portrait);
    return {s.width - 1000, s.height - 1000};
}

PaperSize CFuutouForm::GetFuutouSheetSize(int paper, int portrait)
{
    const PaperSize s = Placed(CarrierSize(paper), portrait);
    return {s.width - 1000, s.height - 1000};
}

// Finds how far items move when the envelope lies on its larger sheet, from the difference of the
// two sizes. Form 30 is laid sideways, the other two upright. For Kaku 2 on form 30 the sheet is
// 36400 x 25700 and the envelope 33200 x 24000, so dW is 3200, dH is 1700 and the result is {3200,
// 850}.
FormPoint CFuutouForm::GetSheetOffset(FormId form, int paper)
{
    if (EnvelopeSize(paper).width == 0 || (form < 30 || form > 32)) return {};
    const int portrait = form == 30 ? 0 : 1;
    const PaperSize env = Placed(EnvelopeSize(paper), portrait);
    const PaperSize sheet = Placed(CarrierSize(paper), portrait);
    const int dW = sheet.width - env.width, dH = sheet.height - env.height;
    if (form == 30) {
        if (paper == kPaperKaku2) return {dW, dH / 2};
        if (paper == kPaperKaku3) return {dW / 2, dH / 2};
        return {dW, dH};
    }
    // The narrow envelope stays at the left edge and is centred only in height; the others are
    // centred both ways. A shift can be negative: Kaku 3 gives dW = 21000 - 21600 = -600, hence x
    // = -300.
    if (paper == kPaperChou3) return {0, dH / 2};
    return {dW / 2, dH / 2};
}

// Builds the file name from the form and the envelope, one file for each pair. Papers other than
// Kaku 2 and Kaku 3 share the Chou 3 name. For a form outside 30 to 32 it returns false and leaves
// the path as it was.
bool CFuutouForm::MakeFuutouLayoutPath(std::filesystem::path& out, FormId form, int paper)
{
    const char* formWord = form == 30 ? "封筒横横" : form == 31 ? "封筒縦縦" : form == 32 ? "封筒縦横" : nullptr;
    if (!formWord) return false;
    const char* envelope = paper == kPaperKaku2 ? "角２" : paper == kPaperKaku3 ? "角３" : "長３";
    // Appended in steps: gcc 12 warns falsely about appending to a temporary string here.
    std::string name = formWord;
    name += envelope;
    name += ".FLO";
    out = Folders::Master() / Utf8Path(name);
    return true;
}

// Keeps the customer, cover and company pointers without copying the records, so these must stay
// alive until the last page is drawn. Each may be null; the matching texts are then empty.
void CFuutouForm::Bind(const InsatsuShijiRec& request, int invoice, const TokuisakiRec* customer,
                       const KagamiRec* cover, const JishaJouhouRec* company)
{
    form_ = request.form;
    paper_ = request.paper;
    noZaichuu_ = request.noZaichuu;
    companyOnBack_ = request.companyOnBack;
    invoice_ = invoice;
    customer_ = customer;
    cover_ = cover;
    company_ = company;
    // The tables are allocated once and reused by later calls until FreeBuffers drops them.
    if (!front_) front_ = std::make_unique<LayoutItemRec[]>(kFuutouItemCount);
    if (!back_) back_ = std::make_unique<LayoutItemRec[]>(kFuutouItemCount);
    LoadLayout(form_, paper_, front_.get(), back_.get(), &offset_);
    // Forgets what was drawn for the previous binding, so that outlines and edits can't refer to
    // its items.
    for (FuutouItemState& st : states_) st.kind = 0;
}

// Afterwards printing, editing and saving do nothing until the next Bind allocates the tables
// again.
void CFuutouForm::FreeBuffers()
{
    front_.reset();
    back_.reset();
}

// Fills the tables in two steps: the defaults first, then the file's records over the front. The
// order matters, because a missing, foreign or short file simply leaves the defaults in the slots
// it doesn't reach. The back always keeps its defaults, as the file holds front items only.
void CFuutouForm::LoadLayout(FormId form, int paper, LayoutItemRec* front, LayoutItemRec* back, FormPoint* offset)
{
    if (form == 30 || form == 32) {
        SetDefaultYokoItems(form, paper, front);
        // Filled separately from the front table so that neither the file nor later edits change
        // the defaults.
        SetDefaultYokoItems(form, paper, gDefaults);
        SetDefaultYokoBackItems(form, paper, back);
    } else if (form == 31) {
        SetDefaultTateItems(paper, front);
        SetDefaultTateItems(paper, gDefaults);
        SetDefaultTateBackItems(paper, back);
    } else {
        // No envelope: nothing to print (a previous envelope's items would otherwise stay).
        for (int i = 0; i < kFuutouItemCount; ++i) {
            if (front) front[i] = LayoutItemRec{};
            if (back) back[i] = LayoutItemRec{};
        }
    }
    // Set before the file is looked at, since the early returns below must leave a usable offset
    // behind.
    const FormPoint computed = GetSheetOffset(form, paper);
    if (offset) *offset = computed;

    std::filesystem::path path;
    if (!front || !MakeFuutouLayoutPath(path, form, paper)) return;
    const auto bytes = ReadWholeFile(path, kLayoutFileLimit);
    // The file starts with the size of one record. If it differs from the size used here, the
    // records would be read out of step, so the file is ignored as a whole.
    if (!bytes || bytes->size() < 4 || GetI32(bytes->data()) != static_cast<std::int32_t>(sizeof(LayoutItemRec)))
        return;
    std::size_t at = 4;
    for (int slot = 0; slot < kFuutouItemCount; ++slot, at += sizeof(LayoutItemRec)) {
        // A short record keeps the default, and nothing after it is whole either.
        if (at + sizeof(LayoutItemRec) > bytes->size()) return;
        LayoutItemRec rec;
        std::memcpy(&rec, bytes->data() + at, sizeof rec);
        BoundLayoutItem(rec);
        // Files of older versions stored a too short postcode box.
        if (rec.kind == 5 && front[slot].kind == 5 && rec.length < 100) rec.length = front[slot].length;
        front[slot] = rec;
    }
    // The offset follows the last record. A file that ends there keeps the computed one.
    if (offset && at + 8 <= bytes->size()) {
        offset->x = LayoutPlace(GetI32(bytes->data() + at));
        offset->y = LayoutPlace(GetI32(bytes->data() + at + 4));
    }
}

// Reads the tables again for the form and paper given to Bind, which throws away edits that were
// not saved.
void CFuutouForm::ReloadLayout(const InsatsuShijiRec& /*request*/)
{
    if (!front_) return;
    LoadLayout(form_, paper_, front_.get(), back_.get(), &offset_);
}

// Writes the record size, the raw records and then the offset, the order LoadLayout reads. The
// items pointer must lead to kFuutouItemCount records. Since the records are written as they lie
// in memory, a change to LayoutItemRec that alters its size makes existing files unreadable and
// they fall back to the defaults.
bool CFuutouForm::WriteFuutouLayout(FormId form, int paper, const LayoutItemRec* items, FormPoint offset)
{
    std::filesystem::path path;
    if (!items || !MakeFuutouLayoutPath(path, form, paper)) return false;
    std::string out;
    PutI32(out, static_cast<std::int32_t>(sizeof(LayoutItemRec)));
    out.append(reinterpret_cast<const char*>(items), sizeof(LayoutItemRec) * kFuutouItemCount);
    PutI32(out, offset.x);
    PutI32(out, offset.y);
    return WriteFileAtomic(path, out);
}

// Refuses a request for another form than the bound one, whose items would otherwise land in the
// wrong file. The offset saved is the computed one, not the offset_ in use.
bool CFuutouForm::SaveLayout(const InsatsuShijiRec& request) const
{
    if (!front_ || request.form != form_) return false;
    return WriteFuutouLayout(request.form, request.paper, front_.get(), GetSheetOffset(form_, request.paper));
}

// Maps an item kind to a field of the company record. Kind 7, the logo, has no text and gives an
// empty string.
std::string CFuutouForm::CompanyText(int kind) const
{
    if (!company_) return {};
    const JishaJouhouRec& c = *company_;
    switch (kind) {
    case 8: return JishaFieldText(c, 0);
    case 9: return JishaFieldText(c, 1);
    case 10: return JishaFieldText(c, 12);
    case 11: return JishaFieldText(c, 2);
    case 12: return JishaFieldText(c, 3);
    // The two parts are joined by a blank even when both are empty, so kinds 13 and 14 never give
    // an empty text.
    case 13: return JishaFieldText(c, 7) + " " + JishaFieldText(c, 8);
    case 14: return JishaFieldText(c, 9) + " " + JishaFieldText(c, 10);
    case 15: return JishaFieldText(c, 4);
    case 16: return JishaFieldText(c, 5);
    case 17: return JishaFieldText(c, 6);
    default: return {};
    }
}

// The name, kind 1, is missing here because DrawName builds it together with the honorific.
std::string CFuutouForm::CustomerText(int kind) const
{
    if (!customer_) return {};
    switch (kind) {
    case 2: return SjisFieldText(customer_->department);
    case 3: return SjisFieldText(customer_->address1);
    case 4: return SjisFieldText(customer_->address2);
    case 5: return SjisFieldText(customer_->postalCode);
    default: return {};
    }
}

// Page type 13 is the front and 14 the back; other types draw nothing. Without print info the page
// counts as a real print, so the sheet offset applies.
void CFuutouForm::PrintPage(IFormDevice& device, const CPrintInfo* info, int pageType)
{
    const bool preview = info && info->preview;
    if (pageType == 13) PrintFront(device, preview);
    else if (pageType == 14) PrintBack(device, preview);
}

void CFuutouForm::PrintFront(IFormDevice& device, bool preview)
{
    if (!front_) return;
    device.SetTextAlign(kTextLeft | kTextTop);
    for (int slot = 0; slot < kFuutouItemCount; ++slot) {
        FuutouItemState& st = states_[slot];
        // Cleared before the slot is tested, so an item that is skipped on this page is neither
        // outlined nor edited.
        st.kind = 0;
        // A copy, because adding the offset to the table itself would shift the items further with
        // each page.
        LayoutItemRec it = front_[slot];
        // A negative x marks an item that isn't placed. This is tested before the offset is added,
        // which may itself be negative.
        if (it.kind == 0 || it.x < 0) continue;
        if (!preview) {
            it.x += offset_.x;
            it.y += offset_.y;
        }
        // The saved state confines the item's font and pen to this item.
        device.Save();
        SelectItemFont(device, it.fontStyle, it.fontHeight, it.fontWidth);
        switch (it.kind) {
        case 1: DrawName(device, it, st); break;
        case 2:
        case 3:
        case 4: DrawCustomerText(device, it, st); break;
        case 5: DrawPostalCode(device, it, st); break;
        case 6:
            if (noZaichuu_ == 0) DrawZaichu(device, it, st);
            break;
        default:
            if (it.kind >= 7 && it.kind <= 17 && companyOnBack_ == 0) DrawOwnItem(device, it, st);
            break;
        }
        device.Restore();
    }
}

// Uses the same states_ as the front, so after this page they describe the back's items. It
// doesn't look at companyOnBack_; asking for this page is up to the caller.
void CFuutouForm::PrintBack(IFormDevice& device, bool preview)
{
    if (!back_) return;
    for (int slot = 0; slot < kFuutouItemCount; ++slot) {
        FuutouItemState& st = states_[slot];
        st.kind = 0;
        LayoutItemRec it = back_[slot];
        if (it.kind == 0 || it.x < 0) continue;
        device.Save();
        SelectItemFont(device, it.fontStyle, it.fontHeight, it.fontWidth);
        device.SetTextAlign(kTextLeft | kTextTop);
        if (!preview) {
            it.x += offset_.x;
            it.y += offset_.y;
        }
        // The customer's items and the stamp never print on the back.
        if (it.kind >= 7 && it.kind <= 17) DrawOwnItem(device, it, st);
        device.Restore();
    }
}

// Draws the customer's name, a blank and the honorific as one text. On form 31 it runs downward at
// its full size; otherwise it is narrowed to fit the item's length.
void CFuutouForm::DrawName(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st)
{
    CopyFields(st, it);
    std::string text = customer_ ? SjisFieldText(customer_->name) : std::string();
    text += " ";
    if (cover_) text += SjisFieldText(cover_->honorific);
    if (form_ == 31) {
        DrawVerticalText(device, it, text, st);
        return;
    }
    const int x = it.x, y = it.y, fh = it.fontHeight;
    FormSize ext = device.GetTextExtent(text);
    st.left = x;
    st.top = y;
    if (it.length > 0) {
        st.right = x + it.length;
        st.bottom = y + fh;
    } else {
        // Without a length the box is exactly the text, so neither the narrowing nor the centring
        // below has an effect.
        st.right = x + ext.cx;
        st.bottom = y + ext.cy;
        st.length = ext.cx;
    }
    const int box = st.right - st.left;
    if (ext.cx > box) {
        // Narrowed in proportion; at least the narrowest width, since 0 would mean the face's own.
        const int width = std::max(1, fh * (100 * box / ext.cx) / 200);
        SelectItemFont(device, it.fontStyle, fh, width);
        // Measured again because the centring on form 32 needs the narrowed width.
        ext = device.GetTextExtent(text);
    }
    TextOutClipped(device, form_ == 32 ? x + (box - ext.cx) / 2 : x, y, text);
}

// Unlike the name, these texts are not narrowed: one longer than its box runs past it.
void CFuutouForm::DrawCustomerText(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st)
{
    CopyFields(st, it);
    const std::string text = CustomerText(it.kind);
    if (form_ == 31) {
        DrawVerticalText(device, it, text, st);
        return;
    }
    PlaceHorizontalText(st, it, device.GetTextExtent(text).cx);
    TextOutClipped(device, it.x, it.y, text);
}

// Only the upright Chou 3 envelope of form 31 gets its digits one by one; elsewhere the code is
// drawn as a single text across.
void CFuutouForm::DrawPostalCode(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st)
{
    if (form_ == 31 && paper_ == kPaperChou3) {
        DrawPostalDigits(device, it, st);
        return;
    }
    CopyFields(st, it);
    st.left = it.x;
    st.top = it.y;
    st.right = it.x + it.length;
    st.bottom = it.y + it.fontHeight;
    TextOutClipped(device, it.x, it.y, CustomerText(5));
}

void CFuutouForm::DrawPostalDigits(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st)
{
    CopyFields(st, it);
    const int fh = it.fontHeight;
    device.Save();
    SelectItemFont(device, it.fontStyle, fh, 0);
    // Each digit goes into one printed box of the envelope, full width.
    const std::string code = CustomerText(5);
    // The pen moves 683 for a digit and 97 for a dash, which itself isn't drawn. For "123-4567"
    // the digits 1, 2 and 3 stand at 0, 683 and 1366 from x, and the 4 at 2049 + 97 = 2146. Other
    // characters are dropped without moving the pen.
    int pen = it.x;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const auto c = static_cast<unsigned char>(code[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
        } else if (c >= '0' && c <= '9') {
            // The full-width digits are consecutive in CP932 from 0x82 0x4F, so '3' becomes 0x82
            // 0x52.
            const char digit[2] = {'\x82', static_cast<char>(0x4F + (c - '0'))};
            TextOutClipped(device, pen, it.y + fh, std::string_view(digit, 2));
            pen += 683;
        } else if (c == '-') {
            pen += 97;
        }
    }
    device.Restore();
    st.left = it.x;
    // The digits are drawn one font height below the item's y, and the box follows them.
    // ApplyEditedItems takes that height off again.
    st.top = it.y + fh;
    st.right = it.x + it.length;
    st.bottom = it.y + 2 * fh;
}

// Draws the "enclosed" stamp, worded for an invoice or an estimate, with a frame 100 outside the
// text on each side. The frame follows the measured text, while the item's length only affects the
// box noted for the editor.
void CFuutouForm::DrawZaichu(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st)
{
    CopyFields(st, it);
    const std::string text = Sj(invoice_ ? "請求書在中" : "見積書在中");
    const int x = it.x, y = it.y;
    FormRect frame;  // y downward here
    if (form_ == 31) {
        DrawVerticalText(device, it, text, st);
        const FormSize one = device.GetTextExtent(Sj("縦"));
        // Both wordings have five characters, so the column is five character heights tall.
        // Another wording would need another count.
        frame = {x - 100, y - 100, x + one.cx + 100, y + 5 * one.cy + 100};
    } else {
        TextOutClipped(device, x, y, text);
        const FormSize ext = device.GetTextExtent(text);
        frame = {x - 100, y - 100, x + ext.cx + 100, y + ext.cy + 100};
    }
    device.SelectPen(FormPenStyle::Solid, 25);
    device.FrameRect({frame.left, -frame.top, frame.right, -frame.bottom});
    st.left = frame.left;
    st.top = frame.top;
    if (form_ == 31) {
        st.right = frame.right;
        if (it.length > 0) {
            // The length counts from the frame's edge, not from the text, hence the 100 taken off.
            // ApplyEditedItems stores it in the same way, margins included.
            st.bottom = y - 100 + it.length;
        } else {
            st.bottom = frame.bottom;
            st.length = frame.bottom - frame.top;
        }
    } else {
        st.bottom = frame.bottom;
        if (it.length > 0) {
            st.right = x - 100 + it.length;
        } else {
            st.right = frame.right;
            st.length = frame.right - frame.left;
        }
    }
}

// Chooses the logo by comparing addresses, so company_ must point into the shared company
// settings, not at a copy. Record 1 has logo 1; every other pointer, null included, gets logo 0.
const CJishaLogo& CFuutouForm::Logo() const
{
    CJishaJouhou& jouhou = TheJishaJouhou();
    return jouhou.Logo(company_ == &jouhou.Rec(1) ? 1 : 0);
}

// Draws a company item on either side of the envelope. For the logo, length and font height serve
// as the width and height of its box. Kind 10, the postcode, stays horizontal even on form 31.
void CFuutouForm::DrawOwnItem(IFormDevice& device, const LayoutItemRec& it, FuutouItemState& st)
{
    CopyFields(st, it);
    if (it.kind == 7) {
        st.left = it.x;
        st.top = it.y;
        st.right = it.x + it.length;
        st.bottom = it.y + it.fontHeight;
        Logo().DrawScaled(device, it.x, it.y, it.length, it.fontHeight);
        return;
    }
    const std::string text = CompanyText(it.kind);
    if (form_ == 31 && it.kind != 10) {
        DrawVerticalText(device, it, text, st);
        return;
    }
    PlaceHorizontalText(st, it, device.GetTextExtent(text).cx);
    ClampItemRect(st);
    TextOutClipped(device, it.x, it.y, text);
}

// Draws a text downward, one character under the other, starting at the item's corner. Two-byte
// characters fill the column; one-byte characters are half as wide and are moved in by half their
// width to stand in its middle. The item's length doesn't cut the text, it only sets the noted
// box.
void CFuutouForm::DrawVerticalText(IFormDevice& device, const LayoutItemRec& it, const std::string& text,
                                   FuutouItemState& st)
{
    const int x = it.x, y = it.y;
    int pen = y, w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsSjisLeadByte(c)) {
            if (i + 1 >= text.size()) break;  // a cut character: nothing to draw
            const std::string_view ch(text.data() + i, 2);
            const FormSize ext = device.GetTextExtent(ch);
            TextOutClipped(device, x, pen, ch);
            pen += ext.cy;
            w = std::max(w, ext.cx);
            ++i;
            continue;
        }
        const std::string_view one(text.data() + i, 1);
        const FormSize ext = device.GetTextExtent(one);
        if (c == ' ') {
            pen += ext.cy / 2;
        } else if (c == '-') {
            // A dash turns into a short upright stroke in its half of the column.
            const int sx = x + ext.cx / 2;
            // The clip is in device coordinates, hence the negative y. It keeps the upper half of
            // the character cell less 20, which shortens the bar to a dash.
            const FormRect clip{sx, -pen, sx + ext.cx, -(pen + ext.cy / 2 - 20)};
            TextOutClipped(device, sx, pen, "|", &clip);
            pen += ext.cy / 2;
        } else {
            TextOutClipped(device, x + ext.cx / 2, pen, one);
            pen += ext.cy;
        }
        // A one-byte character counts double, since the column is as wide as a two-byte one.
        w = std::max(w, 2 * ext.cx);
    }
    // An empty text still gets a column one font height wide, so its box can be seen and picked.
    if (w == 0) w = it.fontHeight;
    st.left = x;
    st.top = y;
    st.right = x + w;
    if (it.length != 0) {
        st.bottom = y + it.length;
    } else {
        st.bottom = pen;
        st.length = pen - y;
    }
}

// Turns the boxes moved or resized in the editor back into item values, undoing what each drawing
// method added. The boxes must come from a previewed front page: the sheet offset isn't taken off
// here, and the results go into the front table. Returns true if at least one item was taken.
bool CFuutouForm::ApplyEditedItems(LayoutEditItem* items, int count)
{
    if (!front_ || !items) return false;
    bool taken = false;
    // Scales a font height by the edited box over the drawn one; an empty drawn box keeps it.
    auto scaled = [](std::int64_t size, std::int64_t fh, std::int64_t drawn) {
        // A column drawn 500 wide and pulled to 750 raises a font height of 400 to 750 * 400 / 500
        // = 600. The 64-bit product can't overflow with 32-bit factors.
        return drawn != 0 ? static_cast<std::int32_t>(size * fh / drawn) : static_cast<std::int32_t>(fh);
    };
    for (int i = 0; i < count; ++i) {
        LayoutEditItem& e = items[i];
        if (e.kind == 0 || e.index < 0 || e.index >= kFuutouItemCount) continue;
        FuutouItemState& st = states_[e.index];
        // Skips an item that wasn't drawn on the last page or whose slot now holds another kind.
        if (st.kind != e.kind) continue;
        LayoutItemRec& it = front_[e.index];
        const std::int64_t rL = e.drawnRect[0], rT = e.drawnRect[1], rR = e.drawnRect[2], rB = e.drawnRect[3];
        const std::int64_t sL = st.left, sR = st.right;
        std::int64_t fh = it.fontHeight;
        // This reading suits text drawn across: the box width is the length and its height the
        // font height. The cases below correct it where an item is drawn otherwise.
        std::int64_t x = rL, y = rT, length = rR - rL, height = rB - rT;
        std::int64_t fw = it.fontWidth;
        const bool tate = form_ == 31;
        switch (e.kind) {
        case 1:
        case 2:
        case 3:
        case 4:
            if (tate) {
                // In a column the length runs downward, and the font height follows the change in
                // the column's width.
                length = rB - rT;
                height = scaled(rR - rL, fh, sR - sL);
            }
            break;
        case 5:
            // Undoes the shift made by DrawPostalDigits: an item at y 1000 with height 400 has its
            // box from 1400 to 1800, and 1400 - 400 gives 1000 again.
            if (tate && paper_ == kPaperChou3) y = rT - (rB - rT);
            break;
        case 6:
            // Steps from the frame back to the text inside it. The font height leaves out both
            // margins, 200 in all, but the length keeps them, as DrawZaichu expects.
            x = rL + 100;
            y = rT + 100;
            if (tate) {
                length = rB - rT;
                height = scaled(rR - rL - 200, fh, sR - sL - 200);
            } else {
                height = rB - rT - 200;
            }
            break;
        case 7: break;
        default:
            if (tate && e.kind != 10) {
                length = rB - rT;
                height = e.kind == 8 ? fh : scaled(rR - rL, fh, sR - sL);
            } else if (e.kind == 8) {
                const std::int64_t L =
                    company_ ? static_cast<std::int64_t>(strnlen(company_->jishaMei, sizeof company_->jishaMei)) : 0;
                // The company name's natural width is half the font height for each byte. If the
                // box is shorter, the character width shrinks with it: height 400 and 20 bytes
                // give 4000, so a box of 3000 yields 400 * 3000 / 4000 / 2 = 150 instead of 200. A
                // width of 0 leaves the face's own.
                const std::int64_t natural = height * L / 2;
                fw = length < natural && natural != 0 ? height * length / natural / 2 : 0;
            }
            break;
        }
        it.x = LayoutPlace(x);
        it.y = LayoutPlace(y);
        it.length = LayoutPlace(length);
        it.fontHeight = LayoutFont(height);
        it.fontWidth = LayoutFont(fw);
        it.fontStyle = e.style;
        // Only the values are refreshed; the state's rectangle stays as last drawn until the page
        // is drawn again.
        CopyFields(st, it);
        // Handed back so that the editor shows the values actually stored, which may differ from
        // those it sent.
        e.x = it.x;
        e.y = it.y;
        e.length = it.length;
        e.style = it.fontStyle;
        e.height = it.fontHeight;
        e.width = it.fontWidth;
        taken = true;
    }
    return taken;
}

void CFuutouForm::DrawItemOutlines(IFormDevice& device, const CPrintInfo* info, FormPoint /*shift*/) const
{
    if (!info || !info->preview) return;
    device.Save();
    device.SelectColorPen(FormPenStyle::Solid, 0, 0xC00000);
    // Works on a copy of each state, since capping the edges must not change the boxes that
    // ApplyEditedItems scales by.
    for (FuutouItemState st : states_) {
        if (st.kind == 0) continue;
        ClampItemRect(st);
        device.FrameRect({st.left, -st.top, st.right, -st.bottom});
    }
    device.Restore();
}

const char* CFuutouForm::GetItemName(int kind)
{
    // Built once and kept to the end of the program, so the returned pointers stay valid. The
    // order must follow the kinds, as kind 1 reads entry 0.
    static const std::string names[kFuutouItemCount] = {
        Sj("得意先名"),     Sj("部署名"),   Sj("得意先住所１"), Sj("得意先住所２"),  Sj("得意先郵便番号"),
        Sj("見積書在中"),   Sj("自社ロゴ"), Sj("自社名"),       Sj("自社代表者名"),  Sj("自社郵便番号"),
        Sj("自社住所１"),   Sj("自社住所２"), Sj("自社電話"),   Sj("自社ＦＡＸ"),    Sj("自社業務内容１"),
        Sj("自社業務内容２"), Sj("自社資格"),
    };
    if (kind < 1 || kind > kFuutouItemCount) return nullptr;
    return names[kind - 1].c_str();
}

std::vector<LayoutItemListEntry> CFuutouForm::GetItemList() const
{
    std::vector<LayoutItemListEntry> list;
    for (int kind = 1; kind <= kFuutouItemCount; ++kind) {
        bool held = false;
        for (int i = 0; front_ && i < kFuutouItemCount; ++i) held = held || front_[i].kind == kind;
        // The last value is true when the front doesn't hold the kind, that is, when it can still
        // be added. Without a front table it is true for every kind.
        list.push_back({kind, GetItemName(kind), !held});
    }
    return list;
}

// Puts a removed item back with its default values, in the slot it has in the default table. If
// that slot is taken, even by another kind, nothing changes and the result is false.
bool CFuutouForm::InsertDefaultItem(int kind)
{
    if (!front_ || kind == 0) return false;
    for (int slot = 0; slot < kFuutouItemCount; ++slot) {
        if (gDefaults[slot].kind != kind || front_[slot].kind != 0) continue;
        front_[slot] = gDefaults[slot];
        // Marks the item as present, but its rectangle is only right after the next drawing.
        CopyFields(states_[slot], gDefaults[slot]);
        return true;
    }
    return false;
}

// Empties the first slot that holds the kind and also clears its state, so the outline goes at
// once. The change stays in memory until SaveLayout.
bool CFuutouForm::RemoveItem(int kind)
{
    if (kind == 0) return false;
    for (int slot = 0; front_ && slot < kFuutouItemCount; ++slot) {
        if (front_[slot].kind != kind) continue;
        front_[slot] = LayoutItemRec{0, -1, -1, 0, 0, 0, 0};
        states_[slot].kind = 0;
        return true;
    }
    return false;
}
