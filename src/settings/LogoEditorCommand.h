// Which program edits a company logo: the registry stand-in's picture-editing command
// ("Paint.Picture\shell\edit\command", else "…\open\command") when one is set, else the
// desktop's default application for the file.
#pragma once

#include "platform/EditorCommand.h"

inline constexpr const char* kPaintEditCommandKey = "HKEY_CLASSES_ROOT\\Paint.Picture\\shell\\edit\\command";
inline constexpr const char* kPaintOpenCommandKey = "HKEY_CLASSES_ROOT\\Paint.Picture\\shell\\open\\command";

inline std::optional<EditorCommand> FindLogoEditor(const std::filesystem::path& logo)
{
    return FindEditor({kPaintEditCommandKey, kPaintOpenCommandKey}, logo);
}
