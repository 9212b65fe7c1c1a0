/*
 * Gives the option pages common helpers to fill and select in combo boxes, to make and read number
 * fields and to make dB sliders.
 */
#include "ui/options/OptionControls.h"

#include "control/GeneralOptions.h"
#include "ui/toolkit/LDBEdit.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>

namespace kav {

// Adding the first text to an empty combo box selects it, so a filled list stands at entry 0 until
// the caller selects another.
void fillCombo(QComboBox* combo, std::span<const std::string_view> texts) {
    combo->clear();
    for (std::string_view t : texts) combo->addItem(qtext(t));
}

void fillCombo(QComboBox* combo, const std::vector<std::string>& texts) {
    combo->clear();
    for (const std::string& t : texts) combo->addItem(QString::fromStdString(t));
}

void selectComboIndex(QComboBox* combo, int index) {
    // With four entries, 3 is selected, while 4 and -2 both become -1.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

QLineEdit* makeNumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(80);
    edit->setAlignment(Qt::AlignRight);
    // The validator limits typing to whole numbers but lets unfinished input such as an empty
    // field or a lone minus sign stand, so numberOf must cope with those. The field owns it.
    edit->setValidator(new QIntValidator(edit));
    return edit;
}

void setNumber(QLineEdit* edit, int32_t value) {
    edit->setText(QString::number(value));
}

int32_t numberOf(const QLineEdit* edit) {
    return numberEditValue(edit->text().toStdString());
}

LDBEdit* makeDbSlider(QWidget* parent, Db minimum, Db maximum) {
    auto* slider = new LDBEdit(parent);
    slider->setRange(minimum, maximum);
    slider->setMinimumWidth(220);
    return slider;
}

} // namespace kav
