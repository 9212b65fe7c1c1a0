#pragma once
// The program's icons, drawn in code at every size asked for, so the program carries no
// image files.
#include <QIcon>

#include <functional>

class QPainter;

namespace kav::icons {

// An icon drawn on a 16 x 16 grid, scaled to each size the program shows icons at.
QIcon painted(const std::function<void(QPainter&)>& draw);

QIcon program();      // the window and tray icon: a speaker with sound waves
QIcon play();         // green triangle
QIcon pause();        // two blue bars
QIcon stop();         // red square
QIcon skip();         // triangle and bar
QIcon addMusic();     // a note with a plus
QIcon loop();         // a circular arrow
QIcon playNow();      // a speaker with a red dot
QIcon playNext();     // a speaker with an arrow to the top
QIcon playAtEnd();    // a speaker with an arrow to the bottom
QIcon music();        // a note: playlist rows of music
QIcon announcement(); // a speaker: rows of announcements
QIcon command();      // a grey gear-like square: Stop and Restart commands
QIcon load();         // a folder
QIcon annControl();   // a list with a speaker
QIcon musicControl(); // a list with a note
QIcon options();      // sliders
QIcon closeWindow();  // a window going down
QIcon help();         // a question mark

} // namespace kav::icons
