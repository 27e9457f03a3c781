/*
 * Turns a stored command line into separate arguments and fills placeholders in text. The two
 * functions are independent, keep no state and work byte by byte.
 */
#include "platform/CommandLine.h"

#include <cctype>

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> out;
    std::string current;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty argument
        } else if (!quoted && (c == ' ' || c == '\t')) {
            // Runs of blanks add no empty words, since inWord is false after the first one;
            // clear() gives the moved-from string a known state.
            if (inWord) out.push_back(std::move(current));
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    // Also keeps a word whose quote was never closed; it runs to the end of the line.
    if (inWord) out.push_back(std::move(current));
    return out;
}

std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder, std::string_view value)
{
    // An empty placeholder would match without moving i, and the loop would never end.
    if (placeholder.empty()) return std::string(text);
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool match = i + placeholder.size() <= text.size();
        for (std::size_t k = 0; match && k < placeholder.size(); ++k)
            match = lower(text[i + k]) == lower(placeholder[k]);
        if (match) {
            // The inserted value is not searched again, so it may contain the placeholder itself.
            out += value;
            i += placeholder.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}
