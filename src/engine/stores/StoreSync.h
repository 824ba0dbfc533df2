#pragma once
// Where the preference store's file reaches lasting storage. On the desktop the file system is
// that already. In a browser the file lives in the page's memory and reaches IndexedDB only
// when synced, which finishes later: each committed change starts a sync (or asks for one more
// after the one under way), and the frame loop holds the next frame while one is under way.
namespace rs::engine::storesync {

// Called after every change committed to the store's file or journal.
void afterWrite();
// True from a write until IndexedDB holds it.
bool inFlight();

}  // namespace rs::engine::storesync
