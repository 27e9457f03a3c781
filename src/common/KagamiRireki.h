// The histories of the cover description pickers: per document side and description line, the
// titles (MASTER/鏡項目_<M|S><n>.TTL) and bodies (MASTER/鏡本文_<M|S><n>.HBN) used before, one per
// line, newest first. Lines are kept as the CP932 bytes they were stored with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

enum class KagamiRirekiKind { Koumoku, Honbun };  // titles, bodies

// At most this many lines of a history are read.
inline constexpr int kKagamiRirekiLines = 20;

class CKagamiRireki {
public:
    // The history file of a side (non-zero: invoices, letter S; else M) and line 1 to 6; empty
    // for a line outside 1 to 6.
    static std::filesystem::path Path(KagamiRirekiKind kind, int invoiceSide, int line);
    // The non-empty lines among the first 20, in file order (each up to its first control byte).
    // Empty when the file is missing or cannot be read.
    static std::vector<std::string> Read(KagamiRirekiKind kind, int invoiceSide, int line);
    // The history after a pick: the typed text first (left out when empty), then `entries`, each
    // with CR LF.
    static std::string Bytes(const std::string& typed, const std::vector<std::string>& entries);
    // Rewrites the history whole; false when it could not be stored.
    static bool Write(KagamiRirekiKind kind, int invoiceSide, int line, const std::string& typed,
                      const std::vector<std::string>& entries);
    // The newest title of a side and line (the file's first line, whole). False when the file is
    // missing or its first line is empty.
    static bool ReadLastTitle(int invoiceSide, int line, std::string* text);
};
