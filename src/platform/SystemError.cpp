/*
 * Maps error numbers to the user's sentences and forwards the system's text to one process-wide
 * sink. LoggedSystemError joins both and remembers the number per thread for LastSystemError.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace {

SystemErrorSink sink = nullptr;
thread_local int lastError = 0;

}  // namespace

std::string SystemErrorText(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return "ディスクの空き容量が足りません。";
    case EACCES:
    case EPERM: return "アクセスが許可されていません。";
    case EROFS: return "書き込みが禁止されたディスクです。";
    case ENOENT: return "ファイルまたはフォルダーが見つかりません。";
    case ELOOP: return "ファイルのあるべき場所にリンクがあります。";
    case EISDIR: return "ファイルのあるべき場所にフォルダーがあります。";
    case EIO: return "ディスクの読み書きでエラーが起きました。";
    case EFBIG: return "ファイルが大きすぎます。";
    default: return "システムのエラーが起きました（エラー番号 " + std::to_string(err) + "）。";
    }
}

std::string LoggedSystemError(std::string_view what, int err)
{
    LogSystemText(what, std::strerror(err));
    lastError = err;
    return SystemErrorText(err);
}

int LastSystemError() { return lastError; }

void ClearLastSystemError() { lastError = 0; }

void LogSystemText(std::string_view what, std::string_view text)
{
    if (!sink) return;
    std::string line(what);
    if (!line.empty()) line += ": ";
    line += text;
    // The sink gets a view of this local string, so it must copy what it keeps. An empty `what`
    // yields the text alone, without ": ".
    sink(line);
}

void SetSystemErrorSink(SystemErrorSink s)
{
    sink = s;
}
