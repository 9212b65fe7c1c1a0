#pragma once

namespace kav {

// Connects the layers below to the audio code they cannot call themselves (the item
// length opener of the item records). Every program and test that reads item lengths calls
// it once at start; calling it again does no harm.
void installAudioServices();

} // namespace kav
