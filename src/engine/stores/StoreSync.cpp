#include "engine/stores/StoreSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace rs::engine::storesync {

#ifdef __EMSCRIPTEN__

namespace {

bool g_underWay = false;
bool g_again = false;  // a write came while a sync was under way: that sync may have missed it

void start() {
    g_underWay = true;
    g_again = false;
    // The page mounts the store's folder on IndexedDB before the game starts; without it
    // (storage refused) there is nothing to sync and the store plays on in memory.
    EM_ASM({
        if (!Module.rsStorePersistent) {
            Module._rs_store_synced(1);
            return;
        }
        FS.syncfs(
            false, function(err) {
                if (err) console.warn('prefs: IndexedDB did not take the store: ' + err);
                Module._rs_store_synced(err ? 0 : 1);
            });
    });
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void rs_store_synced(int /*ok*/) {
    g_underWay = false;
    if (g_again) start();
}

void afterWrite() {
    if (g_underWay)
        g_again = true;
    else
        start();
}

bool inFlight() {
    return g_underWay;
}

#else

void afterWrite() {}

bool inFlight() {
    return false;
}

#endif

}  // namespace rs::engine::storesync
