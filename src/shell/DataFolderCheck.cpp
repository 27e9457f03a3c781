/*
 * Makes sure at start-up that the data folder exists, then asks for the first thing in it that
 * cannot be written. Either failure shows one error message and returns false.
 */
#include "shell/DataFolderCheck.h"

#include <string>

#include "common/Folders.h"
#include "common/MessageService.h"

namespace {
constexpr const char* kAdvice =
    "書き込めるようにしてから、もう一度起動してください。\n"
    "別のフォルダーを使うときは、環境変数 HOBARUMITSE_HOME にそのフォルダーを指定してください。";
}

bool CheckDataFolder()
{
    const std::filesystem::path home = Folders::Home();
    if (!Folders::CreateHome()) {
        ShowMessage("データフォルダー「" + home.string() + "」を作成できません。\n" + kAdvice, kProductCaption,
                    MsgIcon::Error);
        return false;
    }
    const auto bad = Folders::FirstUnwritable();
    if (!bad) return true;
    std::string text = "データフォルダー「" + home.string() + "」に書き込めません。\n";
    // The folder itself is already named above, so this line is added only for something else.
    if (*bad != home) text += "書き込めないもの: " + bad->string() + "\n";
    ShowMessage(text + kAdvice, kProductCaption, MsgIcon::Error);
    return false;
}
