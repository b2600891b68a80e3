// Host folders looked at once for a stretch of work: while a CachedFolders lives, each folder the
// file layer goes through is opened once (no link on its way) and listed once, and the names in
// it are answered from that listing, which the layer's own creations, renames and removals keep
// true. Reads, writes and removals in a cached folder go through its one descriptor, so a folder
// swapped for a link later changes nothing they reach. For a stretch in which no one else changes
// those folders (a run under its server's lock); outside one every question goes to the disk.
#pragma once

namespace win {

class CachedFolders {
public:
    CachedFolders();
    ~CachedFolders();
    CachedFolders(const CachedFolders&) = delete;
    CachedFolders& operator=(const CachedFolders&) = delete;
};

// Forgets every folder and listing: the next question opens and lists its folder again, from its
// path. For a look that must see what others did meanwhile, a folder swapped for a link too.
void LookAfresh();

// The number of the stretch of cached folders now, 0 outside one; a new number after each
// LookAfresh. What another layer looked at within the same stretch needs no second look.
unsigned long CachedStretch();

} // namespace win
