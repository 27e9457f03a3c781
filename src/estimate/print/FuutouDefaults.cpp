// The envelope's built-in layouts: not a fixed table but positions that follow from the envelope
// size, the byte lengths of some bound texts and the first company's logo size. Each slot starts
// from the previous slot's x and y, so the rows below read as moves from the slot before.
#include <algorithm>
#include <cstring>

#include "common/KagamiRec.h"
#include "common/TokuisakiRec.h"
#include "estimate/print/FuutouForm.h"
#include "settings/JishaJouhou.h"
#include "settings/JishaLogo.h"

namespace {

enum Envelope { kKaku2, kKaku3, kChou3 };

// 長３ stands for any other paper code, as in the file names.
Envelope EnvelopeOf(int paper) { return paper == kPaperKaku2 ? kKaku2 : paper == kPaperKaku3 ? kKaku3 : kChou3; }

template <std::size_t N>
int FieldLength(const char (&field)[N])
{
    // Counts bytes, not characters: a full-width character counts as two, which is why the widths
    // below take half a font height per byte. A field filled to the end without a closing zero
    // gives N.
    return static_cast<int>(strnlen(field, N));
}

// The slot writer: x and y carry over between slots; the rest starts afresh.
struct Builder {
    Builder(LayoutItemRec* out, int height) : items(out), startHeight(height) {}

    LayoutItemRec* items;
    int startHeight;
    int slot = -1;
    int x = 0, y = 0;
    LayoutItemRec cur;

    // Writes the slot before and begins the next. cur is assigned in place, so the reference c
    // that the layouts hold goes on meaning the current slot.
    void Next(int kind)
    {
        Flush();
        ++slot;
        cur = LayoutItemRec{};
        cur.kind = kind;
        cur.fontHeight = startHeight;
    }
    void Flush()
    {
        // Nothing is written before the first Next, when slot is -1, nor past the last item.
        if (slot < 0 || slot >= kFuutouItemCount) return;
        cur.x = x;
        cur.y = y;
        items[slot] = cur;
    }
    // Must end each layout: a slot is written only when the next one begins, so the last would be
    // lost without it. Slots not used are blanked.
    void Finish()
    {
        Flush();
        for (int s = slot + 1; s < kFuutouItemCount; ++s) items[s] = LayoutItemRec{};
    }
    void Logo(int w, int h)
    {
        // The size is stored tenfold and the plain width goes into fontWidth: a logo of 128 by 128
        // gives 1280, 1280 and 128.
        cur.length = 10 * w;
        cur.fontHeight = 10 * h;
        cur.fontWidth = w;
    }
};

void LogoSize(int& w, int& h)
{
    // Always the first company's logo, whichever company is bound.
    w = 128;
    h = 128;
    TheJishaJouhou().Logo(0).GetSize(w, h);
}

}  // namespace

// Fills the slots with the customer first, then the sender from bottom to top, then the logo.
// Unbound records count as length 0 and lead to the default widths. The array must hold
// kFuutouItemCount items.
void CFuutouForm::SetDefaultYokoItems(FormId form, int paper, LayoutItemRec* items) const
{
    if (!items) return;
    const bool f30 = form == 30;
    const PaperSize size = GetFuutouSize(paper, f30 ? 0 : 1);
    const int W = size.width, H = size.height;
    const Envelope e = EnvelopeOf(paper);
    const int Lc = company_ ? FieldLength(company_->jishaMei) : 0;
    const int Lr = company_ ? FieldLength(company_->daihyousha) : 0;
    const int L1 = company_ ? FieldLength(company_->gyoumu1) : 0;
    const int L2 = company_ ? FieldLength(company_->gyoumu2) : 0;
    const int Ln = customer_ ? FieldLength(customer_->name) : 0;
    const int Ld = customer_ ? FieldLength(customer_->department) : 0;
    const int Lh = cover_ ? FieldLength(cover_->honorific) : 0;
    int lw = 0, lh = 0;
    LogoSize(lw, lh);

    // 423 is the font height of each slot that does not set its own.
    Builder b(items, 423);
    LayoutItemRec& c = b.cur;
    // The customer block.
    b.Next(1);
    c.fontHeight = 1058;
    if (f30) {
        b.x = e == kKaku2 ? 7500 : e == kKaku3 ? 4000 : 2000;
        if (e == kChou3) c.fontHeight = 833;
        b.y = (H - c.fontHeight) / 2;
    } else {
        // Half the font height per byte, with one byte to spare: 20 and 2 bytes give 529 * 23 =
        // 12167. The cap leaves at least 250 free on either side.
        c.length = std::min(customer_ ? 529 * (Ln + Lh + 1) : 13225, W - 500);
        b.x = (W - c.length) / 2;
        b.y = 35 * H / 100;
    }
    b.Next(2);
    if (f30) {
        c.fontHeight = e == kChou3 ? 722 : 917;
        b.x += e == kChou3 ? 2000 : 4000;
        b.y += e == kChou3 ? 1233 : 1458;
    } else {
        c.fontHeight = 917;
        b.x += 1000;
        if (customer_) {
            // A department of 10 bytes gets 4585 and is centred; an empty one keeps the place 1000
            // to the right of the name.
            c.length = 917 * Ld / 2;
            if (c.length > 0) b.x = (W - c.length) / 2;
        }
        b.y += 1458;
    }
    b.Next(5);
    c.fontHeight = 388;
    c.length = 1940;
    if (f30) {
        b.x = e == kKaku2 ? 4000 : e == kKaku3 ? 3000 : 2000;
        b.y = e == kKaku2 ? 3000 : e == kKaku3 ? 2000 : 1000;
    } else {
        b.x = 15 * W / 100;
        b.y = 20 * H / 100;
    }
    b.Next(3);
    c.fontHeight = 493;
    b.y += 688;
    b.Next(4);
    c.fontHeight = 493;
    // Three font heights to the right (3 * 493), and then down by one height plus 300.
    b.x += 1479;
    b.y += 793;
    b.Next(6);
    c.fontHeight = 564;
    if (f30) {
        b.x = e == kKaku2 ? 10500 : e == kKaku3 ? 7500 : 4500;
        b.y = H - (e == kKaku2 ? 3564 : e == kKaku3 ? 2564 : 1564);
    } else {
        // 2820 is five font heights, so five full-width characters end at 85 percent of the width.
        b.x = 85 * W / 100 - 2820;
        b.y = 50 * H / 100;
    }

    // The sender block grows upward from the licence line.
    const int B = W - (e == kKaku2 ? 10614 : e == kKaku3 ? 9614 : 8614);
    // The column holds 18 characters of 423, which is 7614. B leaves 3000, 2000 or 1000 free to
    // its right, depending on the envelope.
    const int column = f30 ? B : (W - 7614) / 2;
    auto centred = [&](int length) { return f30 ? B + (7614 - length) / 2 : (W - length) / 2; };
    b.Next(17);
    c.length = 7614;
    b.x = column;
    if (f30)
        b.y = H - (e == kKaku2 ? 2423 : 1423);
    else
        b.y = H - (e == kKaku3 ? 3423 : 4423);
    for (int kind : {14, 13, 12, 11}) {
        b.Next(kind);
        c.length = 7614;
        // One font height of 423 plus a gap of 150, upward.
        b.y -= 573;
    }
    b.Next(10);
    c.fontHeight = 388;
    c.length = 1940;
    // The slot's own width of 1940 plus 400 puts it left of the column; x is set afresh in the
    // next slot.
    b.x -= 2340;
    b.y += 35;
    b.Next(9);
    c.length = 423 * (Lr + 7) / 2;
    b.x = centred(c.length);
    // One line of 573 plus the 35 by which the slot before was lowered.
    b.y -= 608;
    b.Next(8);
    c.fontHeight = 776;
    c.length = 7614;
    {
        const int v = 388 * Lc;
        if (f30) {
            b.x = B;
            if (v > 7614) {
                // The constant is 776 * 7614, so the width per byte is 7614 / Lc: 24 bytes would
                // need 9312, get a width of 317 and take 7608.
                c.fontWidth = 5908464 / (776 * Lc);  // squeezed into the column
            } else if (v > 0) {
                c.length = v;
                b.x = B + (7614 - v) / 2;
            }
        } else if (v > 0) {
            c.length = v;
            b.x = (W - v) / 2;
        }
    }
    b.y -= 926;
    for (int kind : {16, 15}) {
        b.Next(kind);
        c.length = 7614;
        b.x = column;
        const int v = 423 * (kind == 16 ? L2 : L1) / 2;
        if (v > 0) {
            c.length = v;
            b.x = centred(v);
        }
        b.y -= 573;
    }
    b.Next(7);
    b.Logo(lw, lh);
    b.x = f30 ? B + (7614 - 10 * lw) / 2 : W / 2 - 10 * lw / 2;
    // The logo's full height plus a gap of 200 above the topmost text line.
    b.y -= 10 * lh + 200;
    b.Finish();
}

// Follows the upward order of the front with a font of 388, so the column is 18 * 388 = 6984 wide
// and a line step is 538. There are no customer slots here.
void CFuutouForm::SetDefaultYokoBackItems(FormId form, int paper, LayoutItemRec* items) const
{
    if (!items) return;
    const bool f30 = form == 30;
    const PaperSize size = GetFuutouSize(paper, f30 ? 0 : 1);
    const int W = size.width, H = size.height;
    const Envelope e = EnvelopeOf(paper);
    const int Lc = company_ ? FieldLength(company_->jishaMei) : 0;
    const int Lr = company_ ? FieldLength(company_->daihyousha) : 0;
    const int L1 = company_ ? FieldLength(company_->gyoumu1) : 0;
    const int L2 = company_ ? FieldLength(company_->gyoumu2) : 0;
    int lw = 0, lh = 0;
    LogoSize(lw, lh);
    const int B = W - (e == kKaku3 ? 11760 : 14760);
    // Form 30 uses a 6984 wide column from B, form 32 one from the middle of the envelope.
    const int left = f30 ? B : W / 2;

    Builder b(items, 388);
    LayoutItemRec& c = b.cur;
    b.Next(17);
    b.x = left;
    if (f30)
        b.y = H - (e == kKaku3 ? 2388 : 4388);
    else
        b.y = 70 * H / 100;
    for (int kind : {14, 13, 12, 11}) {
        b.Next(kind);
        c.length = 6984;
        b.y -= 538;
    }
    b.Next(10);
    c.length = 1940;
    b.x -= 2340;
    b.y += 35;
    b.Next(9);
    if (f30) {
        c.length = 194 * (Lr + 7);
        b.x = B + (6984 - c.length) / 2;
    } else {
        c.length = 6984;
        // The slot keeps the full column and only its start moves: 10 bytes take 194 * 17 = 3298,
        // so x lies 1843 right of the middle.
        b.x = (6984 - 194 * (Lr + 7)) / 2 + W / 2;
    }
    b.y -= 573;
    b.Next(8);
    c.fontHeight = 776;
    {
        int v = 388 * Lc;
        if (v > 6984) {
            c.fontWidth = 5419584 / (776 * Lc);
            // The length is worked out again from the squeezed width so that the centring fits: 20
            // bytes get a width of 349 and take 6980 instead of 7760.
            v = Lc * c.fontWidth;
        }
        if (f30) {
            c.length = v > 0 ? v : 6984;
            b.x = v > 0 ? B + (6984 - v) / 2 : B;
        } else {
            c.length = 6984;
            b.x = W / 2 + (6984 - v) / 2;
        }
    }
    b.y -= 926;
    for (int kind : {16, 15}) {
        b.Next(kind);
        c.length = 6984;
        b.x = left + (6984 - 194 * (kind == 16 ? L2 : L1)) / 2;
        b.y -= 538;
    }
    b.Next(7);
    b.Logo(lw, lh);
    b.x = left + (6984 - 10 * lw) / 2;
    b.y -= 10 * lh + 200;
    b.Finish();
}

// Lays the texts out in vertical columns: the font height is a column's width, the length runs
// downward, and a step in x changes the column.
void CFuutouForm::SetDefaultTateItems(int paper, LayoutItemRec* items) const
{
    if (!items) return;
    const PaperSize size = GetFuutouSize(paper, 1);
    const int W = size.width, H = size.height;
    const Envelope e = EnvelopeOf(paper);
    const int Lc = company_ ? FieldLength(company_->jishaMei) : 0;
    const int f = e == kChou3 ? 388 : 423;
    int lw = 0, lh = 0;
    LogoSize(lw, lh);

    Builder b(items, 423);
    LayoutItemRec& c = b.cur;
    b.Next(1);
    c.fontHeight = e == kChou3 ? 917 : 1058;
    b.x = W / 2;
    b.y = e == kKaku2 ? 7000 : e == kKaku3 ? 5000 : 4500;
    b.Next(2);
    if (e == kChou3) {
        c.fontHeight = 811;
        b.x -= 1011;
        b.y += 2500;
    } else {
        c.fontHeight = 917;
        // One column of 917 plus a gap of 300 to the left; the small envelope uses 811 plus 200.
        b.x -= 1217;
        b.y += 4000;
    }
    b.Next(5);
    c.fontHeight = 458;
    c.length = 2290;
    b.x = e == kKaku2 ? W - 5000 : e == kKaku3 ? W - 4500 : 5820;
    b.y = e == kKaku2 ? 5242 : e == kKaku3 ? 3242 : 1000;
    b.Next(3);
    c.fontHeight = e == kChou3 ? 458 : 493;
    b.x = W - (e == kKaku2 ? 3493 : e == kKaku3 ? 2993 : 1458);
    b.y = e == kKaku2 ? 6000 : e == kKaku3 ? 4000 : 3500;
    b.Next(4);
    c.fontHeight = e == kChou3 ? 458 : 493;
    // Again one column and its gap to the left, and then three characters down.
    b.x -= e == kChou3 ? 658 : 793;
    b.y += e == kChou3 ? 1374 : 1479;
    b.Next(6);
    c.fontHeight = 564;
    b.x = e == kKaku2 ? 4000 : e == kKaku3 ? 3000 : 500;
    b.y = H / 4;
    b.Next(10);
    c.fontHeight = 388;
    c.length = 1940;
    b.x = e == kKaku2 ? 2000 : e == kKaku3 ? 1500 : 500;
    b.y = H - (e == kKaku2 ? 2888 : e == kKaku3 ? 1388 : 888);

    // The sender columns, read right to left.
    auto column = [&](int kind) {
        b.Next(kind);
        c.fontHeight = f;
        c.length = 18 * f;
    };
    column(14);
    b.x = e == kChou3 ? 500 : 2000;
    // A full column of 18 characters ends 4000, 2000 or 1000 above the bottom edge.
    b.y = H - 18 * f - (e == kKaku2 ? 4000 : e == kKaku3 ? 2000 : 1000);
    column(13);
    b.x += f + 150;
    column(9);
    b.x += f + 150;
    column(8);
    b.x += f + 150;
    // The name starts 2000 higher, and the two columns after it keep this y.
    b.y -= 2000;
    c.fontHeight = 776;
    if (388 * Lc > 18 * f) {
        c.fontWidth = 388;
        // A long name gets lower characters instead of a longer column: with f at 423, 24 bytes
        // need 9312 against 7614, so the height falls from 776 to 634.
        c.fontHeight = 776 * 18 * f / (388 * Lc);
    }
    // Kept for the logo, because the next two columns move x on.
    const int nameX = b.x, nameY = b.y, nameHeight = c.fontHeight;
    column(12);
    b.x += 926;
    column(11);
    b.x += f + 150;
    b.Next(7);
    b.Logo(lw, lh);
    b.x = nameX + nameHeight / 2 - 10 * lw / 2;
    b.y = nameY - 10 * lh - 300;
    // Present but not printed until the layout editor moves them.
    for (int kind : {16, 15, 17}) {
        column(kind);
        c.length = 0;
        b.x = -1;
        b.y = -1;
    }
    b.Finish();
}

void CFuutouForm::SetDefaultTateBackItems(int paper, LayoutItemRec* items) const
{
    if (!items) return;
    const PaperSize size = GetFuutouSize(paper, 1);
    const int W = size.width, H = size.height;
    const Envelope e = EnvelopeOf(paper);
    const int Lc = company_ ? FieldLength(company_->jishaMei) : 0;
    // The sender starts at the middle of the height unless less than 9260 would remain below:
    // 24000 gives 12000, but 16000 gives 6740.
    const int A = std::min(H - 9260, H / 2);
    int lw = 0, lh = 0;
    LogoSize(lw, lh);

    Builder b(items, 388);
    LayoutItemRec& c = b.cur;
    b.Next(11);
    b.x = W / 2 - 488;
    b.y = A;
    c.length = 6984;
    b.Next(12);
    b.x -= 538;
    c.length = 6984;
    b.Next(8);
    c.fontHeight = 776;
    b.y -= 500;
    // From the name's start down to 1500 above the bottom edge; a longer name is squeezed to this
    // length.
    c.length = H - b.y - 1500;
    if (Lc > 0 && 388 * Lc > c.length) {
        c.fontWidth = 388;
        c.fontHeight = 776 * c.length / (388 * Lc);
    }
    // x moves only after the height is final, since a squeezed name takes a narrower column.
    b.x -= c.fontHeight + 150;
    const int centre = b.x + c.fontHeight / 2;
    b.Next(9);
    b.y += 3000;
    b.x -= 538;
    c.length = 6984;
    b.Next(13);
    b.x -= 538;
    b.y = A + 1500;
    c.length = 6984;
    b.Next(14);
    b.x -= 538;
    c.length = 6984;
    b.Next(17);
    b.x -= 538;
    b.Next(10);
    c.length = 1940;
    b.x = e == kKaku2 ? 2000 : e == kKaku3 ? 1500 : 1000;
    b.y = H - (e == kKaku2 ? 2888 : 1388);
    b.Next(16);
    // The columns on this side begin 100 right of the middle, as the first sender column ends 100
    // left of it (488 - 388).
    b.x = W / 2 + 100;
    b.y = A;
    c.length = 6984;
    b.Next(15);
    b.x += 538;
    c.length = 6984;
    b.Next(7);
    b.Logo(lw, lh);
    b.x = centre - 10 * lw / 2;
    // 688 clears the 500 by which the name starts above A and leaves a gap of 188.
    b.y = A - 10 * lh - 688;
    b.Finish();
}
