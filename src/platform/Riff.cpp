/*
 * Lists the chunks of a RIFF file held in memory by id, offset and size, without copying their
 * data, and builds such files in a string. To write one, append the chunks to a body first and
 * wrap it with MakeRiffFile last, since the header needs the finished length.
 */
#include "platform/Riff.h"

#include "platform/LittleEndian.h"

namespace {

std::uint32_t Le32At(std::string_view s, std::uint64_t at)
{
    return static_cast<std::uint32_t>(GetInt32(s.data() + at));
}

void PutLe32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<RiffForm> ReadRiffForm(std::string_view file, std::string_view formType)
{
    if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != formType) return std::nullopt;
    // The stored size counts from byte 8, after the id and the size itself; 64-bit sums keep a
    // huge size from wrapping round.
    const std::uint64_t formEnd = 8 + std::uint64_t{Le32At(file, 4)};
    if (formEnd > file.size() || formEnd < 12) return std::nullopt;
    RiffForm form;
    form.type = std::string(formType);
    std::uint64_t at = 12;
    while (at + 8 <= formEnd) {
        RiffChunk c;
        c.id = std::string(file.substr(at, 4));
        c.size = Le32At(file, at + 4);
        c.offset = static_cast<std::size_t>(at + 8);
        if (c.offset + std::uint64_t{c.size} > formEnd) return std::nullopt;
        form.chunks.push_back(c);
        // Skips the pad byte: 5 bytes of data at offset 20 put the next chunk at 26.
        at = c.offset + std::uint64_t{c.size} + (c.size & 1);
    }
    return form;
}

const RiffChunk* FindRiffChunk(const RiffForm& form, std::string_view id)
{
    for (const RiffChunk& c : form.chunks)
        if (c.id == id) return &c;
    return nullptr;
}

void AppendRiffChunk(std::string& out, std::string_view id, std::string_view data)
{
    out.append(id.substr(0, 4));
    PutLe32(out, static_cast<std::uint32_t>(data.size()));
    out.append(data);
    if (data.size() & 1) out += '\0';
}

std::string MakeRiffFile(std::string_view formType, std::string_view body)
{
    std::string out = "RIFF";
    // The 4 is the form type, which the size includes.
    PutLe32(out, static_cast<std::uint32_t>(4 + body.size()));
    out.append(formType.substr(0, 4));
    out.append(body);
    return out;
}
