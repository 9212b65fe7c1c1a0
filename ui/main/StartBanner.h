#pragma once
// The start banner: the product's name in a small frameless window at the centre of the
// screen for 7 seconds. Shown again while it shows, it stays another 7 seconds.
namespace kav {

inline constexpr int kBannerMs = 7000;

void showStartBanner();

} // namespace kav
