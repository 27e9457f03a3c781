// A fixed record field (CP932, blank- or NUL-padded) as a widget shows it; the text itself goes
// through SjisToQString (SjisText.h).
#pragma once

#include <QString>
#include <cstddef>

QString SjisFieldToQString(const char* field, std::size_t size);
template <std::size_t N>
QString SjisFieldToQString(const char (&field)[N])
{
    return SjisFieldToQString(field, N);
}
