/*
 * Finds the editor's command for a memo, creates the memo if needed and blocks until the editor
 * ends. Without a usable command it returns before touching the file or the window.
 */
#include "common/ui/MemoEditor.h"

#include <QWidget>

#include "platform/EditorCommand.h"
#include "platform/FileIo.h"
#include "platform/Spawn.h"

namespace {

constexpr const char* kWordpadOpenKey = "HKEY_CLASSES_ROOT\\Wordpad.Document.1\\shell\\open\\command";

}  // namespace

void RunMemoEditor(QWidget* waiting, const std::filesystem::path& memo, std::string_view newContent)
{
    std::optional<EditorCommand> editor = FindEditor({kWordpadOpenKey}, memo);
    if (!editor || !editor->opensFile) return;  // a registered command needs its "%1"
    // The path ends the command: what followed "%1" is dropped.
    const std::string path = memo.string();
    // With the path C:\a.rtf, the arguments "/x", "C:\a.rtf /y", "/z" become "/x", "C:\a.rtf".
    for (std::size_t i = 0; i < editor->args.size(); ++i) {
        const std::size_t at = editor->args[i].find(path);
        if (at != std::string::npos) {
            editor->args[i].resize(at + path.size());
            editor->args.resize(i + 1);
            break;
        }
    }
    std::error_code ec;
    // An existing memo is never overwritten, and a failed write returns before the editor starts.
    if (!newContent.empty() && !std::filesystem::exists(memo, ec) && !WriteFileAtomic(memo, newContent)) return;
    if (waiting) waiting->setEnabled(false);  // the window waits for the editor
    RunAndWait(editor->program, editor->args);
    if (waiting) waiting->setEnabled(true);
}
