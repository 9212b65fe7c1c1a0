#pragma once
// What runPlugin asks of the user, as message boxes and the user's browser.
#include "delivery/Plugins.h"

class QWidget;

namespace kav {

class QtPluginPrompt final : public PluginPrompt {
public:
    explicit QtPluginPrompt(QWidget* owner) : owner_(owner) {}
    bool askYes(std::string_view title, std::string_view text) override;
    void openWebPage(std::string_view url) override;

private:
    QWidget* owner_;
};

// Opens an http(s) page in the user's browser; anything else is refused.
bool openHttpPage(std::string_view url);

} // namespace kav
