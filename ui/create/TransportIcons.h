#pragma once
// The button pictures of the Play Control and Record Control dialogs, drawn in code.
#include <QIcon>

namespace kav::transport {

QIcon play();    // green triangle
QIcon scrub();   // triangle with a bar: play from here
QIcon stop();    // square
QIcon start();   // bar and a triangle to the left
QIcon rewind();  // two triangles to the left
QIcon forward(); // two triangles to the right
QIcon end();     // a triangle to the right and a bar
QIcon record();  // red dot
QIcon retake();  // red dot with a return arrow

} // namespace kav::transport
