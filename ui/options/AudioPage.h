#pragma once
// The Audio page of Options: the daypart volume plan.
#include "ui/toolkit/PropertySheet.h"

#include <string>

class QPushButton;

namespace kav {

class AudioPage final : public PropertyPage {
    Q_OBJECT
public:
    explicit AudioPage(std::string settingsFile);
    QPushButton* dayparts() const { return dayparts_; }

private:
    std::string settings_;
    QPushButton* dayparts_;
};

} // namespace kav
