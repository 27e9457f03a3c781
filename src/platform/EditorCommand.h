// Which program edits or shows a file for the user: a registered command (the registry
// stand-in's value, as Paint's and WordPad's open commands were found) when one is set, else the
// desktop's default application for the file.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

struct EditorCommand {
    std::filesystem::path program;
    std::vector<std::string> args;
    bool opensFile = false;  // the file's path is among the arguments
};

// A registered command split into words, with "%systemroot%" (the stand-in of the system folder)
// and "%1" (the file's full path) replaced inside single words; nothing for a value without a
// program.
std::optional<EditorCommand> EditorFromCommandLine(const std::string& value, const std::filesystem::path& file,
                                                   const std::string& systemRoot);

// The command of the first registry key (default value) that holds one (WindowsFolder(),
// for "%systemroot%"); else xdg-open with the file. Nothing when neither is there.
std::optional<EditorCommand> FindEditor(std::initializer_list<const char*> keys, const std::filesystem::path& file);
