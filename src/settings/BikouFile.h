// The two phrase masters in the MASTER folder: "注釈.mas" (notes, kinds 1-2) and "備考.mas"
// (remarks, kinds 3-5), CP932 lines "kind, row, text" ending in CR LF. One object is one reading
// or one writing; a writing replaces the file in one piece when it closes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>

class CBikouFile {
public:
    static constexpr int kChuushaku = 0;  // 注釈.mas
    static constexpr int kBikou = 1;      // 備考.mas
    static constexpr int kModeRead = 0;
    static constexpr int kModeReadWrite = 1;
    static constexpr int kModeCreate = 2;

    CBikouFile() = default;
    // Tests: the MASTER folder to use.
    explicit CBikouFile(std::filesystem::path masterFolder) : folder_(std::move(masterFolder)) {}
    ~CBikouFile();
    CBikouFile(const CBikouFile&) = delete;
    CBikouFile& operator=(const CBikouFile&) = delete;

    std::filesystem::path BuildPath(int which) const;
    // which 1 備考.mas, 0 注釈.mas; mode 2 starts an empty file, any other mode reads (mode 1
    // reads and keeps what it read for further lines written after it). Resets the built-in
    // remarks to the first. Nothing is reported.
    bool Open(int which, int mode);
    // Ends the reading, or writes the file; false when it could not be written (the old file
    // stays).
    bool Close();
    bool IsOpen() const { return open_; }

    bool WriteLine(unsigned kind, int row, const std::string& cp932);
    // The next line. A kind that is not one digit gives -1 and a line without the comma after
    // its row gives row -1, which every reader skips.
    bool ReadLine(int& kind, int& row, std::string& text);
    // The built-in remarks in order (CP932); false after the fifth.
    bool ReadDefault(std::string& text);

    // Parses one line (without its end).
    static void ParseLine(const std::string& line, int& kind, int& row, std::string& text);

private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    bool open_ = false;
    bool writing_ = false;
    std::string data_;
    std::size_t pos_ = 0;
    int defaultCursor_ = 0;
};

class CMeishouLists;

// The notes (lists 0-1: kinds 1-2, 30 and 36 bytes) and the remarks (lists 0-1: kinds 3-4, 20
// bytes each), 100 rows a list; each master carries its own modified flag.
CMeishouLists MakeChuushakuLists();
CMeishouLists MakeBikouLists();
inline constexpr std::size_t kShikyuuhinBikouBytes = 20;

// Loading clears the flag. Missing 備考.mas gives the built-in remarks in rows 1-5 of both
// remark lists; the supplied-material remark is "支給品" unless a kind-5 line gives another.
void LoadChuushaku(CMeishouLists& notes, CBikouFile& file);
void LoadBikou(CMeishouLists& remarks, std::string& shikyuuhin, CBikouFile& file);
// Write the master when its flag is set (rows in order, empty rows left out; the remarks end
// with the kind-5 line). False when it could not be written: the old file and the flag stay.
bool SaveChuushaku(CMeishouLists& notes, CBikouFile& file);
bool SaveBikou(CMeishouLists& remarks, const std::string& shikyuuhin, CBikouFile& file);
