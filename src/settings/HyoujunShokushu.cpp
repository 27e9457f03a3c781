/*
 * Holds one labour-rate record in a single shared object and moves it whole to and from its file.
 * A key of 0 means no record, and Load, Set and Save all pass over it.
 */
#include "settings/HyoujunShokushu.h"

#include <cstring>

#include "common/FailureMessages.h"
#include "common/Folders.h"
#include "platform/Cp932.h"
#include "platform/FileIo.h"

CHyoujunShokushu::~CHyoujunShokushu()
{
    if (changed_) Save();
}

int CHyoujunShokushu::Load()
{
    auto data = ReadWholeFile(Folders::Home() / kFileName);
    if (!data || data->size() < sizeof(KouchinRec)) return 0;
    KouchinRec r;
    // Checked in a local copy, so a rejected file leaves rec_ as it was.
    std::memcpy(&r, data->data(), sizeof r);
    if (r.key == 0) return 0;
    TerminateSjisField(r.name);
    TerminateSjisField(r.totalName);
    rec_ = r;
    return 1;
}

bool CHyoujunShokushu::Save()
{
    if (rec_.key == 0) return true;
    std::string error;
    if (!WriteFileAtomic(Folders::Home() / kFileName, &rec_, sizeof rec_, &error)) {
        std::string text = "「";
        text += kFileName;
        text += "」に書き込めませんでした。標準職種は保存されていません。";
        ShowFailure(WithCause(text, error), kProductCaption, MsgIcon::Warning);
        return false;
    }
    changed_ = false;
    return true;
}

void CHyoujunShokushu::Set(const KouchinRec& rec)
{
    if (rec.key == 0) return;
    rec_ = rec;
    changed_ = true;
}

CHyoujunShokushu& HyoujunShokushu()
{
    // Built on the first call and destroyed at normal program exit, when the destructor saves a
    // pending change.
    static CHyoujunShokushu instance;
    return instance;
}
