// Reads a recording form device's log back as placed texts, so a statement test can ask which
// texts a line of the table holds in which column, whatever order the form drew them in.
#pragma once

#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "platform/RecordingFormDevice.h"
#include "printing/InsatsuShoshiki.h"

struct LoggedText {
    int x = 0;
    int y = 0;        // as drawn (negative below the top)
    unsigned align = 0;
    std::string text;  // UTF-8
    int fontWidth = 0;  // of the font selected when it was drawn (0 = the face's own)
};

inline std::vector<LoggedText> LoggedTexts(const RecordingFormDevice& dev)
{
    std::vector<LoggedText> out;
    int width = 0;
    for (const std::string& line : dev.Calls()) {
        if (line.rfind("SelectFont ", 0) == 0) {
            const std::size_t w = line.find(" w=");
            width = w == std::string::npos ? 0 : std::atoi(line.c_str() + w + 3);
            continue;
        }
        if (line.rfind("TextOut ", 0) != 0) continue;
        LoggedText t;
        unsigned align = 0;
        if (std::sscanf(line.c_str(), "TextOut %d,%d align=%u", &t.x, &t.y, &align) != 3) continue;
        t.align = align;
        const std::size_t q1 = line.find('"');
        const std::size_t q2 = line.rfind('"');
        if (q1 != std::string::npos && q2 > q1) t.text = line.substr(q1 + 1, q2 - q1 - 1);
        t.fontWidth = width;
        out.push_back(t);
    }
    return out;
}

// The texts whose top lies in [top, bottom) (distances below the page top), by column: column c
// spans [starts[c], starts[c + 1]); a right-aligned text belongs where it ends, a centred one
// where its point is. Texts of one column are joined with "|".
inline std::map<int, std::string> TextsInBand(const std::vector<LoggedText>& texts, int top, int bottom,
                                              const std::vector<int>& starts)
{
    std::map<int, std::string> cells;
    for (const LoggedText& t : texts) {
        const int d = -t.y;
        if (d < top || d >= bottom) continue;
        const int x = (t.align & 6) == 2 ? t.x - 1 : t.x;
        for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
            if (x >= starts[c] && x < starts[c + 1]) {
                std::string& s = cells[static_cast<int>(c)];
                s += (s.empty() ? "" : "|") + t.text;
                break;
            }
        }
    }
    return cells;
}

inline bool LogHas(const RecordingFormDevice& dev, const std::string& part)
{
    for (const std::string& line : dev.Calls())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A B5 or A4 sheet in the orientation (0 landscape) at 600 dpi without margins.
inline FormDeviceCaps SheetCaps(int paper, int orientation)
{
    FormDeviceCaps c;
    c.pixelsPerInchX = c.pixelsPerInchY = 600;
    int w = paper == kPaperA4 ? 4961 : 4299;  // 210 / 182 mm
    int h = paper == kPaperA4 ? 7016 : 6071;  // 297 / 257 mm
    if (orientation == 0) std::swap(w, h);
    c.physicalWidth = c.printableWidth = w;
    c.physicalHeight = c.printableHeight = h;
    return c;
}
