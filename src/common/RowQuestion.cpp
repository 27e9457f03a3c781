/*
 * Builds the question about the selected rows, naming a single row when both ends are equal.
 */
#include "common/RowQuestion.h"

std::string SelectedRowsQuestion(int first, int last, const char* verb)
{
    if (first == last) return "選択した " + std::to_string(first) + " 行目を" + verb + "しますか？";
    return "選択した " + std::to_string(first) + " 行目から " + std::to_string(last) + " 行目までを" + verb +
           "しますか？";
}
