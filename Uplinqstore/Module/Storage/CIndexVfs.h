// The file layer the index opens with: sqlite's "unix-excl" (the server's
// process takes the index file's lock once and keeps it, and the log's index
// lives in its memory, so an insert makes no lock call), with the log's
// writes joined. Every connection of the process (the checkpointer's, the
// tests') opens the index with it; other processes cannot while the server runs.
//
// sqlite writes each frame of the log as two writes, its 24-byte header and
// then its page, one frame for each page a commit changed: four writes for
// every stored file, each of which updates the file's times. Here the log
// file holds a commit's frames and writes them with one call once the
// commit's last frame is complete; held frames are also written before any
// other use of the file (a read, a sync, its size, a truncation, a file
// control, closing) and before a write that does not follow them. A
// committed frame is never held: sqlite makes a commit visible to the other
// connections, which read the log through their own files, only after its
// last frame is written. Every other file (the index itself) is the
// underlying layer's own.
//
// Thread: sqlite uses each open file from one connection at a time.
#pragma once

namespace NETUplinq {

class CIndexVfs
{
public:
    // The layer's name, registered with sqlite on the first call (any thread).
    // Null when sqlite has no "unix-excl" layer to build on (logged once):
    // sqlite's default layer is then used.
    static const char *Name();
};

} // namespace NETUplinq
