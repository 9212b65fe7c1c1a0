/*
 * Moves the flash screen's look between the settings and a FlashLook. Reading fills the whole
 * struct, while writing covers only the layout part and leaves both colours alone. Alignment is
 * held as an enum and passes through a pair of text conversions on its way in and out.
 */
#include "control/FlashLook.h"

#include "core/SettingKeys.h"
#include "core/Text.h"

namespace kav {

FlashLook readFlashLook(std::string_view f) {
    FlashLook look;
    // The mask drops the top byte, so a stored 0xFF00FFFF becomes 0x00FFFF.
    look.backColour = uint32_t(readKey(f, setting::backColour)) & 0xFFFFFF;
    look.backPicture = readKey(f, setting::backPicture);
    look.backPictureFile = readKey(f, setting::backPictureFile);
    look.textColour = uint32_t(readKey(f, setting::textColour)) & 0xFFFFFF;
    look.textSize = readKey(f, setting::textSize);
    look.left = readKey(f, setting::textLeft);
    look.top = readKey(f, setting::textTop);
    look.right = readKey(f, setting::textRight);
    look.bottom = readKey(f, setting::textBottom);
    look.align = flashAlign(readKey(f, setting::textAlign));
    return look;
}

FlashAlign flashAlign(std::string_view text) {
    if (equalsNoCase(text, "right")) return FlashAlign::right;
    // Only this spelling centres; "centre" falls through to left.
    if (equalsNoCase(text, "center")) return FlashAlign::center;
    return FlashAlign::left;
}

std::string_view flashAlignText(FlashAlign align) {
    switch (align) {
    case FlashAlign::right:
        return "right";
    case FlashAlign::center:
        return "center";
    default:
        return "left";
    }
}

bool writeFlashLayout(std::string_view f, const FlashLook& look) {
    bool ok = writeKey(f, setting::backPicture, look.backPicture);
    // writeKey stands before `&& ok` so that it still runs after an earlier failure. With the
    // operands swapped, the first failed key would stop the later ones from being written.
    ok = writeKey(f, setting::backPictureFile, look.backPictureFile) && ok;
    ok = writeKey(f, setting::textSize, int32_t(look.textSize)) && ok;
    ok = writeKey(f, setting::textLeft, int32_t(look.left)) && ok;
    ok = writeKey(f, setting::textRight, int32_t(look.right)) && ok;
    ok = writeKey(f, setting::textTop, int32_t(look.top)) && ok;
    ok = writeKey(f, setting::textBottom, int32_t(look.bottom)) && ok;
    ok = writeKey(f, setting::textAlign, flashAlignText(look.align)) && ok;
    return ok;
}

} // namespace kav
