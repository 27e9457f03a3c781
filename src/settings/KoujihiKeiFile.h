// The default of the direct-cost-total line of a job summary (1 shown, 0 not), kept as a
// little-endian 32-bit value in MASTER/工事費計設定.mas. Estimate input reads it when a job opens
// and writes the user's last choice.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/BinaryFile.h"

class CKoujihiKeiFile {
public:
    CKoujihiKeiFile() = default;
    ~CKoujihiKeiFile();  // closes a file still open
    CKoujihiKeiFile(const CKoujihiKeiFile&) = delete;
    CKoujihiKeiFile& operator=(const CKoujihiKeiFile&) = delete;

    // 0 read, 1 read-write (the file created when missing), 2 new content written whole on
    // Close. True when open.
    bool Open(int mode);
    bool Close();

    // 1 with `value` set when the file holds at least 4 bytes; else 0 and `value` unchanged.
    int Read(std::int32_t& value);
    // 1 when the 4 bytes were stored, else 0 (the old file then stays).
    int Write(std::int32_t value);

    static std::filesystem::path FilePath();  // MASTER / 工事費計設定.mas

private:
    BinaryFile file_;
};
