#pragma once
// How the flash screen looks, from section `screenflash` of the settings: background
// colour or picture, text colour, size, margins and alignment. Colours are 0x00BBGGRR.
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

enum class FlashAlign { left, center, right };

struct FlashLook {
    uint32_t backColour = 0;
    bool backPicture = false;
    std::string backPictureFile;
    uint32_t textColour = 0x00FFFF;
    int textSize = 40;
    int left = 40, top = 40, right = 40, bottom = 40;
    FlashAlign align = FlashAlign::left;
};

FlashLook readFlashLook(std::string_view settingsFile);
// "right" and "center" in any case; anything else is left.
FlashAlign flashAlign(std::string_view text);
// "left", "center", "right".
std::string_view flashAlignText(FlashAlign align);
// What OK of the Flash Screen Settings dialog writes: the picture switch and file, the
// size, the four margins and the alignment (the colours are written as they are chosen).
bool writeFlashLayout(std::string_view settingsFile, const FlashLook& look);

} // namespace kav
