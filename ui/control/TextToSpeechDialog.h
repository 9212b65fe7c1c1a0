#pragma once
// "Synthesized Text to Speech": the text to speak and the voice to speak it with.
#include "ui/toolkit/DialogBase.h"

#include <string>
#include <vector>

class QComboBox;
class QPlainTextEdit;

namespace kav {

class TextToSpeechDialog final : public DialogBase {
    Q_OBJECT
public:
    TextToSpeechDialog(QWidget* owner, const QString& text, const std::vector<std::string>& voices,
                       int voice);
    QString text() const;
    int voice() const;
    QPlainTextEdit* textBox() const { return text_; }
    QComboBox* voices() const { return voices_; }

protected:
    void onHelp() override;
    bool onOk() override;

private:
    QPlainTextEdit* text_;
    QComboBox* voices_;
};

} // namespace kav
