// The seven user options of the whole program (input aids, era display, active-cell movement,
// form text size and underline), kept in "オプション.inf" in the data folder: read when the
// object is constructed, written back when it is destroyed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class COptionSettei {
public:
    // Reads the data folder's "オプション.inf" (or `path` when given) over the defaults.
    COptionSettei();
    explicit COptionSettei(std::filesystem::path path);
    // Writes the file (unless writing on destruction was switched off). The global object dies
    // after the user interface: the shell calls WriteFile while messages can still be shown and
    // then switches writing on destruction off.
    ~COptionSettei();
    COptionSettei(const COptionSettei&) = delete;
    COptionSettei& operator=(const COptionSettei&) = delete;

    int IsDentakuInput() const { return dentakuInput_; }
    int ToggleDentakuInput() { return Toggle(dentakuInput_); }
    int IsTaniSelect() const { return taniSelect_; }
    int ToggleTaniSelect() { return Toggle(taniSelect_); }
    int IsChuushakuBikouSelect() const { return chuushakuBikouSelect_; }
    int ToggleChuushakuBikouSelect() { return Toggle(chuushakuBikouSelect_); }

    int GetNengouMode() const { return nengouMode_; }
    void SetNengouMode(int mode) { nengouMode_ = mode; }

    int GetActiveCellMove() const { return activeCellMove_; }
    // Commands 32620-32626 set 0-6 and 32628 sets 8; others leave the value. Returns the value
    // in force.
    int SetActiveCellMoveByCommand(unsigned command);
    // The check state of a movement command's menu entry.
    bool IsActiveCellMoveCommand(unsigned command) const;

    int GetFormTextSize() const { return formTextSize_; }
    void SetFormTextSize(int size) { formTextSize_ = size; }
    int GetUnderlineWidth() const { return underlineWidth_; }
    void SetUnderlineWidth(int width) { underlineWidth_ = width; }

    // The file's content for the current values (seven CP932 lines ending in CR LF).
    std::string FileText() const;
    // Rewrites the file; a failure is reported to the user and returns false.
    bool WriteFile() const;
    // Start-up that ended early writes no settings at the end of the run.
    void SetWriteOnDestroy(bool write) { writeOnDestroy_ = write; }

    // Reads option lines (CP932 text) over the current values.
    void ReadText(std::string_view text);

    // For tests: as made anew on the data folder in force (a run has one data folder; a test
    // process goes through many).
    void Reset();

private:
    static int Toggle(int& value)
    {
        value = value == 1 ? 0 : 1;
        return value;
    }
    void ReadLine(std::string_view line);

    int dentakuInput_ = 1;
    int taniSelect_ = 1;
    int chuushakuBikouSelect_ = 1;
    int nengouMode_ = 1;
    int activeCellMove_ = 0;
    int formTextSize_ = 0;
    int underlineWidth_ = 0;

    std::filesystem::path path_;
    bool writeOnDestroy_ = true;
};

// The one options object of the run (read on first use). It does not write itself when
// destroyed: the shell calls WriteFile at the end of a run whose start-up completed.
COptionSettei& GlobalOptionSettei();

// The pen width of printed underlines for the option "下線", in 0.01 mm: 細線 1, 中太線 25,
// 太線 35.
int GetUnderlinePenWidth();
