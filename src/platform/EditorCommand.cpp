/*
 * Works out the command that opens a file for the user. FindEditor takes the keys in the order
 * given, passes a registered text through EditorFromCommandLine and returns the first that yields
 * a program. When none does, it looks for xdg-open with FindInPath. Nothing is started here: the
 * caller gets the program and its arguments as separate words.
 */
#include "platform/EditorCommand.h"

#include <cstdlib>
#include <unistd.h>

#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/WindowsFolder.h"

namespace {

std::optional<std::filesystem::path> FindInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty entry, as in "/bin::/usr/bin", is passed over, so the current folder is not
        // searched by way of it.
        if (!dir.empty()) {
            const std::filesystem::path candidate = std::filesystem::path(std::string(dir)) / name;
            std::error_code ec;
            // Both tests are needed: a folder can carry the execute permission too.
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

std::optional<EditorCommand> EditorFromCommandLine(const std::string& value, const std::filesystem::path& file,
                                                   const std::string& systemRoot)
{
    std::vector<std::string> words = SplitCommandLine(value);
    if (words.empty() || words.front().empty()) return std::nullopt;
    EditorCommand cmd;
    // Replaced after the split, so a file path with spaces stays one argument. The path goes in
    // last, so "%systemroot%" inside a file's name is not expanded.
    for (std::string& w : words) {
        w = ReplacePlaceholder(w, "%systemroot%", systemRoot);
        if (w.find("%1") != std::string::npos) {
            w = ReplacePlaceholder(w, "%1", file.string());
            cmd.opensFile = true;
        }
    }
    cmd.program = words.front();
    cmd.args.assign(words.begin() + 1, words.end());
    return cmd;
}

std::optional<EditorCommand> FindEditor(std::initializer_list<const char*> keys, const std::filesystem::path& file)
{
    const std::string systemRoot = WindowsFolder().string();
    for (const char* key : keys) {
        if (const auto value = Registry::GetValue(key, "")) {
            if (auto cmd = EditorFromCommandLine(*value, file, systemRoot)) return cmd;
        }
    }
    if (const auto opener = FindInPath("xdg-open")) return EditorCommand{*opener, {file.string()}, true};
    return std::nullopt;
}
