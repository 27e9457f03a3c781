// A USB stick's file system (exFAT, FAT) for the file layer while an object lives: no hard links
// (EPERM) and no unnamed files (EOPNOTSUPP), as those media answer.
#pragma once

#include <cerrno>

#include "platform/FileFaults.h"

struct LinklessMedium {
    LinklessMedium()
    {
        RefuseFileOp(FileOp::Link, EPERM);
        RefuseFileOp(FileOp::Unnamed, EOPNOTSUPP);
    }
    ~LinklessMedium() { ClearFileFaults(); }
    LinklessMedium(const LinklessMedium&) = delete;
    LinklessMedium& operator=(const LinklessMedium&) = delete;
};
