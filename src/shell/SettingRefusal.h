// What is wrong with a company name or a background picture path that the settings file
// "背景.inf" cannot keep: the character with no Shift-JIS code, or a path longer than its field.
// The message starts with the refusal's own sentence and goes on with the reason.
#pragma once

#include <string>
#include <string_view>

// Empty when the name can be kept.
std::string CompanyNameRefusal(std::string_view utf8);
// Empty when the path can be kept.
std::string PicturePathRefusal(std::string_view utf8);
