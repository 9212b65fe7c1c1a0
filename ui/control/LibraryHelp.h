#pragma once
// The program's help page, opened from the library windows and their dialogs.
class QWidget;

namespace kav {

// Opens the HTML help beside the program; a message box when there is none.
void openLibraryHelp(QWidget* owner);

} // namespace kav
