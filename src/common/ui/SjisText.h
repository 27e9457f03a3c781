// CP932 record text to and from the screen's QString (conversion at the edge only).
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Cp932.h"

inline QString SjisToQString(std::string_view cp932)
{
    return QString::fromStdString(Cp932ToUtf8(cp932));
}

// Nothing when a character has no CP932 code.
inline std::optional<std::string> QStringToSjis(const QString& text)
{
    return Utf8ToCp932(text.toStdString());
}
