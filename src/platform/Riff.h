// RIFF files (the CAD's drawings): a form "RIFF" <size> <form type> holding chunks <id> <size>
// <data>, each padded to an even length. Read from memory with every size checked against its
// parent and the file; written by appending chunks to a form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RiffChunk {
    std::string id;          // four characters
    std::size_t offset = 0;  // of the data in the file
    std::size_t size = 0;    // of the data, without the pad byte
};

struct RiffForm {
    std::string type;  // the form type, four characters
    std::vector<RiffChunk> chunks;  // the chunks directly inside the form, in file order
};

// The form at the start of `file` when its type is `formType`, with the chunks inside it. A size
// that reaches past its parent (the form past the file, a chunk past the form) gives nothing.
std::optional<RiffForm> ReadRiffForm(std::string_view file, std::string_view formType);

// The first chunk of `id` in the form, or nothing.
const RiffChunk* FindRiffChunk(const RiffForm& form, std::string_view id);

// Appends one chunk with its pad byte.
void AppendRiffChunk(std::string& out, std::string_view id, std::string_view data);
// A whole file: the form header, then `body` (chunks made by AppendRiffChunk).
std::string MakeRiffFile(std::string_view formType, std::string_view body);
