#pragma once

namespace Dispatchly {

// The state of a release task or of one terminal within it; plain ints in
// records, database columns and notices.
enum ReleaseStatus : int
{
    NotRelease = 1,
    Success = 2,
    Failed = 3,
    Canceled = 4,
    Releasing = 5,
};

// What a release task sends.
enum ReleaseType : int
{
    Schedule = 1,      // a schedule
    Program = 2,       // a one-program schedule (quick release, default program)
    InsertProgram = 3, // a program cut in for a time
    InsertText = 4,    // a scrolling caption
};

// True for a state a terminal keeps against transfer progress (2, 3, 4).
inline bool isFinishedReleaseStatus(int nState)
{
    return nState == Success || nState == Failed || nState == Canceled;
}

} // namespace Dispatchly
