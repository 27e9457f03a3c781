/*
 * Loads and saves the task buttons' colours. The table's slot order differs from the file's record
 * order, so both directions go through kFileToSlot, and a change to that map changes how existing
 * files are read.
 */
#include "shell/ButtonColors.h"

#include <string>

#include "common/Folders.h"
#include "platform/FileIo.h"

namespace {

// File record i -> slot: 901, 902, 903, 904, 906, 907, 905.
constexpr std::array<int, 7> kFileToSlot = {0, 1, 3, 4, 5, 6, 2};

std::uint32_t ReadLe32(const std::string& s, size_t at)
{
    std::uint32_t v = 0;
    // Starts at the highest byte; the unsigned cast keeps bytes of 0x80 and above from being
    // sign-extended.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

void AppendLe32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::filesystem::path ButtonColorFile() { return Folders::Home() / "ボタン色_1.DAT"; }

void LoadButtonColors(ButtonColorTable& table)
{
    const std::optional<std::string> file = ReadWholeFile(ButtonColorFile());
    if (!file) return;
    const std::string& bytes = *file;
    // Only whole records count: a 20-byte file sets two slots and its last 4 bytes are ignored.
    for (size_t i = 0; i < kFileToSlot.size() && (i + 1) * 8 <= bytes.size(); ++i) {
        ButtonColor& c = table[kFileToSlot[i]];
        c.face = ReadLe32(bytes, i * 8);
        c.text = ReadLe32(bytes, i * 8 + 4);
    }
}

bool SaveButtonColors(const ButtonColorTable& table)
{
    std::string bytes;
    for (int slot : kFileToSlot) {
        AppendLe32(bytes, table[slot].face);
        AppendLe32(bytes, table[slot].text);
    }
    return WriteFileAtomic(ButtonColorFile(), bytes);
}
