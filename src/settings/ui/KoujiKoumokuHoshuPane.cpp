/*
 * Supplies the shared list pane with three lists of job-item names, one per tab, and with the
 * loading and saving of their master. The base class decides when: LoadLists while opening,
 * SaveLists when finishing with a save.
 */
#include "settings/ui/KoujiKoumokuHoshuPane.h"

#include <QApplication>

#include "common/MessageService.h"
#include "platform/SystemError.h"
#include "common/FailureMessages.h"

CKoujiKoumokuHoshuPane::CKoujiKoumokuHoshuPane()
    : CMeishouListPane({"工事項目 - 保守登録",
                        {{1383, "工事項目", "工事項目名称", 37.0, static_cast<int>(kKoujiKoumokuNameBytes)},
                         {1382, "大区分", "大区分名称", 37.0, static_cast<int>(kKoujiKoumokuNameBytes)},
                         {1381, "小区分", "小区分名称", 37.0, static_cast<int>(kKoujiKoumokuNameBytes)}},
                        346,
                        {4, 48, 97, 141, 185},
                        72549,
                        72550}),
      lists_(MakeKoujiKoumokuLists())
{
}

// Has to be called here: in the base destructor lists_ would be gone and the call would no longer
// reach this class's SaveLists.
CKoujiKoumokuHoshuPane::~CKoujiKoumokuHoshuPane() { SaveOnDestruction(); }

void CKoujiKoumokuHoshuPane::LoadLists()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LoadKoujiKoumoku(lists_, file_);
    QApplication::restoreOverrideCursor();
}

bool CKoujiKoumokuHoshuPane::SaveLists()
{
    // Nothing to write counts as success, so the pane may close.
    if (!lists_.IsModified()) return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared so that the cause shown below belongs to this save.
    ClearLastSystemError();
    const bool saved = SaveKoujiKoumoku(lists_, file_);
    // Restored before the message, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!saved)
        ShowFailure(WithCause("「工事項目.mas」に書き込めませんでした。工事項目の変更は保存されていません。",
                              LastSystemError() ? SystemErrorText(LastSystemError()) : std::string()),
                    kProductCaption, MsgIcon::Warning);
    return saved;
}
