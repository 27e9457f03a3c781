// Command 31113 "CSV出力" of the estimate input: dialog 234 for the folder, then the file.
#pragma once

#include <filesystem>
#include <functional>

#include "estimate/csv/SekisanCsv.h"

class QPoint;
class QString;
class QWidget;
struct TokuisakiRec;

// The job as the view holds it: the customer's name from its record and own company 1's name
// from the global own-company details.
SekisanCsvJob MakeSekisanCsvJob(const KoujiJouhouRec& header, int side, const TokuisakiRec& customer,
                                int displayMode, const SoukatuGyouRec* soukatu, const KoujiKouseiRec* kousei);

// Runs dialog 234 with the job's first name line and file name at `at` (global pixels; the view
// gives the left edge of the menu bar's sixth item, one pixel below it). On OK runs `beforeWrite`
// (the view passes its item pane's save when the item pane is shown), then writes the job that
// `gather` returns under a wait cursor. A cancelled dialog saves and writes nothing; a save that
// answers false (it failed and said so) writes nothing either. True when the file was written.
bool OnCsvOutput(QWidget* parent, const KoujiJouhouRec& header, const QPoint& at,
                 const std::function<bool()>& beforeWrite, const std::function<SekisanCsvJob()>& gather);
// The same dialog for any CSV output: on OK `beforeWrite`, then `write` with the chosen folder
// under a wait cursor; its answer is the result.
bool RunCsvOutputDialog(QWidget* parent, const KoujiJouhouRec& header, const QPoint& at,
                        const std::function<void()>& beforeWrite,
                        const std::function<bool(const std::filesystem::path& folder)>& write);
// The same with the job name and file name shown given as they are.
bool RunCsvOutputDialog(QWidget* parent, const QString& jobName, const QString& fileName, const QPoint& at,
                        const std::function<void()>& beforeWrite,
                        const std::function<bool(const std::filesystem::path& folder)>& write);
