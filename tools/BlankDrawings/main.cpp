// Build tool: writes the blank drawings that the drawing chooser copies for 新規図面, one .TCF per
// paper of the paper table ("A0横.TCF" … "B6縦.TCF"), into the folder given. The build puts them
// into the program folder's Template folder; the program never runs this.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cad/ZumenFile.h"
#include "platform/FileIo.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: BlankDrawings <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // At 1/50, the scale the new-drawing dialog offers first; a new drawing gets the one chosen.
    constexpr double kScale = 1.0 / 50;
    for (const ZumenPaper& paper : kZumenPapers) {
        const std::filesystem::path file = folder / Utf8Path(BlankZumenFileName(paper));
        if (!WriteFileAtomic(file, MakeBlankZumen(paper.code, kScale))) {
            std::fprintf(stderr, "BlankDrawings: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
