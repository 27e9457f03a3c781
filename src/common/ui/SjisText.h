// Record text (CP932) on the screen: the one place where widgets turn it into a QString and
// back, count its CP932 bytes and keep an edit within the width of the field it fills.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Cp932.h"  // the fixed fields (SjisFieldText) that callers show

class QLineEdit;

QString SjisToQString(std::string_view cp932);

// Nothing when a character has no CP932 code.
std::optional<std::string> QStringToSjis(const QString& text);

// The CP932 bytes of a text; characters outside the code page count as two bytes.
int SjisByteLength(const QString& text);

// The longest beginning of a text that fits in `maxBytes` CP932 bytes, never cutting a
// character.
QString FitSjisBytes(const QString& text, int maxBytes);

// Limits a line edit to `maxBytes` bytes of CP932 (the width of the field it fills): an edit
// that would exceed it is undone.
void LimitSjisBytes(QLineEdit* edit, int maxBytes);
