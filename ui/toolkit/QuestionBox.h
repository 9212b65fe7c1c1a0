#pragma once
// A Question of the Qt-free layers as a modal message box.
#include "control/ControllerView.h"

class QWidget;

namespace kav {

// Shows the box over `owner` (none: on its own) and returns the answer; closing it is
// Cancel, or OK for a box with OK alone.
Question::Answer askQuestion(QWidget* owner, const Question& question);

} // namespace kav
