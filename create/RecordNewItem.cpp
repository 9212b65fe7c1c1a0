/*
 * Makes items, has the dialog record into them, and collects the records of those that are kept. A
 * cancelled dialog deletes its own item and ends the loop, while items kept in earlier turns stay
 * in the result.
 */
#include "create/RecordNewItem.h"

#include "create/RecordControl.h"
#include "core/ItemFiles.h"
#include "core/ItemRecord.h"

namespace kav {

std::vector<std::string> recordNewItems(std::string_view folder, const Clock& clock,
                                        const RecordHooks& hooks) {
    std::vector<std::string> kept;
    for (;;) {
        std::optional<std::string> made = makeUniqueItem(folder, kRecordBaseName, clock.now());
        if (!made) {
            // The dialog must not run on an item without a path.
            if (hooks.tell) hooks.tell(kNoFreeRecordName);
            return kept;
        }
        std::string record = *made;
        // The rate is 0 while the dialog runs and becomes 100 once the item is kept.
        setItemRotationRate(record, 0);
        setItemAudioType(record, kAudioWav);
        RecordItem item = recordItemOf(record);
        const int result = hooks.runDialog(item);
        if (result == kRecordCancelled) {
            deleteItem(record);
            return kept;
        }
        if (item.nameChanged && item.name != recordItemOf(record).name &&
            !renameItem(record, item.name) && hooks.tell)
            hooks.tell("The recording keeps its name \"" + recordItemOf(record).name +
                       "\": the name \"" + item.name + "\" cannot be used.");
        setItemRotationRate(record, 100);
        if (hooks.added) hooks.added(record);
        if (hooks.queueForProcessing) hooks.queueForProcessing(record);
        kept.push_back(record);
        if (result != kRecordNext) return kept;
    }
}

} // namespace kav
