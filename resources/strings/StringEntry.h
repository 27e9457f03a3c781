// One entry of the string table: an id and its UTF-8 text.
#pragma once

struct StringEntry {
    int id;
    const char* text;
};
