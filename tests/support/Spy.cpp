/*
 * Holds the one journal of the process, built at the first call, so entries stay from test to test
 * until cleared.
 */
#include "support/Spy.h"

namespace rs::test {

SpyJournal& spyJournal() {
    static SpyJournal journal;
    return journal;
}

}  // namespace rs::test
