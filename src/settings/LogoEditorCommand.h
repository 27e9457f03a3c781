// Which program edits a company logo: the registry stand-in's picture-editing command
// ("Paint.Picture\shell\edit\command", else "…\open\command") when one is set, else the
// desktop's default application for the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kPaintEditCommandKey = "HKEY_CLASSES_ROOT\\Paint.Picture\\shell\\edit\\command";
inline constexpr const char* kPaintOpenCommandKey = "HKEY_CLASSES_ROOT\\Paint.Picture\\shell\\open\\command";

struct LogoEditorCommand {
    std::filesystem::path program;
    std::vector<std::string> args;
    bool opensLogo = false;  // the logo's path is among the arguments
};

// The command that edits `logo`: the registry's command split into words, with "%systemroot%"
// (the stand-in of the system folder: $SYSTEMROOT, else "/") and "%1" (the logo's full path)
// replaced inside single words; else xdg-open with the logo. Nothing when neither is there.
std::optional<LogoEditorCommand> FindLogoEditor(const std::filesystem::path& logo);

// The command of a registry value as above; nothing for a value without a program.
std::optional<LogoEditorCommand> LogoEditorFromCommandLine(const std::string& value,
                                                           const std::filesystem::path& logo,
                                                           const std::string& systemRoot);
