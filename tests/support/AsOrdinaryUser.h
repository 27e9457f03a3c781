// Tests of what an ordinary user cannot do (write a read-only file or folder) mean nothing as
// root, who writes everything. Run as root (CI), such a test runs its own body again in a child
// process of this test program as the user "nobody", with a temporary folder that user can
// write, and passes or fails with it.
#pragma once

#include <string>

#include "support/Environment.h"

struct OrdinaryUserRun {
    enum Kind { ThisIsTheUser, Ran, CannotDrop } kind;
    bool passed = false;
    std::string output;  // the child's report (Ran) or why no child could run (CannotDrop)
};

// ThisIsTheUser when the process is not root: the test goes on itself. Otherwise runs the
// current test again as nobody and says how it went.
OrdinaryUserRun RunAsOrdinaryUser();

// At the top of such a test: as root, the test's outcome is the child's. Where root cannot
// become another user (a container without the right), a developer's machine skips it; CI
// (CI=true) fails instead, since the test would never run there.
#define HB_RUN_AS_ORDINARY_USER()                                                                     \
    do {                                                                                            \
        const OrdinaryUserRun hbRun_ = RunAsOrdinaryUser();                                         \
        if (hbRun_.kind == OrdinaryUserRun::ThisIsTheUser) break;                                   \
        if (hbRun_.kind == OrdinaryUserRun::CannotDrop) HB_SKIP_OUTSIDE_CI(hbRun_.output);          \
        EXPECT_TRUE(hbRun_.passed) << "as the user nobody:\n" << hbRun_.output;                     \
        return;                                                                                     \
    } while (0)
