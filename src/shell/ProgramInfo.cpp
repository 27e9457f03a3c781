/*
 * Turns the argument list into texts for the caller to print; nothing here prints or exits.
 * CommandLineAnswer searches the whole list, while UnknownArgumentMessage takes the first argument
 * left as unknown without testing it, so it must come second.
 */
#include "shell/ProgramInfo.h"

#ifndef HB_VERSION
#error "HB_VERSION comes from the build's project version"
#endif

const char* ProgramVersion() { return HB_VERSION; }

std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args)
{
    // Index 0 is the program's name. The first match wins: "--help -v" gives the help, and unknown
    // words before a match are passed over.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--version" || a == "-v") return std::string("Hobarumitse ") + ProgramVersion() + "\n";
        if (a == "--help" || a == "-h")
            return std::string("使い方: Hobarumitse [--help] [--version]\n"
                               "見積・請求の積算プログラム ミトセ（バージョン ") +
                   ProgramVersion() +
                   "）を開きます。\n"
                   "  --help     この説明を表示して終わります\n"
                   "  --version  バージョンを表示して終わります\n"
                   "データフォルダー: $HOBARUMITSE_HOME（既定 ~/.local/share/hobarumitse）\n"
                   "ログ: $XDG_STATE_HOME/hobarumitse/hobarumitse.log（既定 ~/.local/state/hobarumitse/）\n";
    }
    return std::nullopt;
}

std::optional<std::string> UnknownArgumentMessage(const std::vector<std::string>& args)
{
    if (args.size() < 2) return std::nullopt;
    const std::string& a = args[1];
    // A lone "-" is reported as an argument, "-x" as an option.
    const bool option = a.size() > 1 && a[0] == '-';
    return std::string("Hobarumitse: ") + (option ? "不明なオプションです: " : "不明な引数です: ") + a +
           "\n使い方は Hobarumitse --help で表示します。\n";
}
