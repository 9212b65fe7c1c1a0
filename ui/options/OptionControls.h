#pragma once
// Small builders the option pages share: texts from the controller's lists, combo boxes
// filled from them, number edits and labelled dB sliders.
#include "core/Db.h"

#include <QString>

#include <span>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace kav {

class LDBEdit;

inline QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void fillCombo(QComboBox* combo, std::span<const std::string_view> texts);
void fillCombo(QComboBox* combo, const std::vector<std::string>& texts);
// The index when it is in the list, else none selected.
void selectComboIndex(QComboBox* combo, int index);

// A short edit for a signed whole number.
QLineEdit* makeNumberEdit(QWidget* parent);
void setNumber(QLineEdit* edit, int32_t value);
int32_t numberOf(const QLineEdit* edit);

LDBEdit* makeDbSlider(QWidget* parent, Db minimum, Db maximum);

} // namespace kav
