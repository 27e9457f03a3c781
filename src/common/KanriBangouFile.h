// The last management numbers (管理番号) used for quotations and for invoices, kept in
// MASTER/管理番号.mas, and the proposal of the next number from the last one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class CKanriBangouFile {
public:
    static constexpr std::size_t kMaxLength = 12;

    // Both numbers empty, not changed. Works on MASTER/管理番号.mas (or `path` when given).
    CKanriBangouFile();
    explicit CKanriBangouFile(std::filesystem::path path);
    // Rewrites the file when a number was recorded.
    ~CKanriBangouFile();
    CKanriBangouFile(const CKanriBangouFile&) = delete;
    CKanriBangouFile& operator=(const CKanriBangouFile&) = delete;

    // Reads both numbers; a missing file or line reads as an empty number.
    void Load();
    // The proposed next number of a kind (0 quotation, any other value invoice).
    std::string MakeNextNumber(int kind) const;
    // Records the number used (CP932, cut to 12 bytes at a character boundary).
    void SetLastNumber(std::string_view number, int kind);
    const std::string& LastNumber(int kind) const { return kind == 0 ? quotation_ : invoice_; }
    // Whether a recorded number is not yet in the file.
    bool Changed() const { return changed_; }

    // Rewrites the file now when changed; a failure is reported and returns false (the store
    // then stays changed).
    bool Save();

    // The proposal rule on its own: the trailing run of digits counts up by one; a run of
    // nines (or no run) gains a leading "1" while the number is shorter than 12 bytes, and
    // wraps to zeros at 12.
    static std::string NextNumber(std::string_view last);

private:
    std::filesystem::path path_;
    std::string quotation_;
    std::string invoice_;
    bool changed_ = false;
};
