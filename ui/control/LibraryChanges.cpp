/*
 * Holds the library change notice, built on the first call.
 */
#include "ui/control/LibraryChanges.h"

namespace kav {

LibraryChanges& libraryChanges() {
    static LibraryChanges changes;
    return changes;
}

} // namespace kav
