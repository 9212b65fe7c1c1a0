/*
 * Takes a text and a choice of voice, and accepts only if there is something to speak. The voice
 * goes in and out as an index into the caller's list, so that list must keep its order while the
 * index is in use.
 */
#include "ui/control/TextToSpeechDialog.h"

#include "ui/control/LibraryHelp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kav {

TextToSpeechDialog::TextToSpeechDialog(QWidget* owner, const QString& text,
                                       const std::vector<std::string>& voices, int voice)
    : DialogBase(owner, tr("Synthesized Text to Speech")), text_(new QPlainTextEdit(this)),
      voices_(new QComboBox(this)) {
    text_->setPlainText(text);
    text_->setMinimumSize(420, 120);
    for (const std::string& v : voices) voices_->addItem(QString::fromStdString(v));
    // The combo box selects its first entry when it is filled, so an index out of range falls back
    // to that: with three voices, 7 or -1 gives voice 0.
    if (voice >= 0 && voice < voices_->count()) voices_->setCurrentIndex(voice);
    voices_->setMaxVisibleItems(20);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Text to speak:"), this);
    label->setBuddy(text_);
    layout->addWidget(label);
    layout->addWidget(text_, 1);
    auto* form = new QFormLayout();
    form->addRow(tr("&Voice:"), voices_);
    layout->addLayout(form);
    if (voices.empty()) {
        auto* none = new QLabel(tr("No speech voice is installed."), this);
        layout->addWidget(none);
    }
    layout->addWidget(makeButtons(true));
}

QString TextToSpeechDialog::text() const {
    return text_->toPlainText();
}

// Returns -1 when the list of voices is empty, so check it before using it as an index.
int TextToSpeechDialog::voice() const {
    return voices_->currentIndex();
}

bool TextToSpeechDialog::onOk() {
    // Spaces and line breaks alone count as empty. The trimming is only for this test; text()
    // returns what was typed, unchanged.
    if (text_->toPlainText().trimmed().isEmpty()) {
        QMessageBox::information(this, QStringLiteral("KAV Ambiora"),
                                 tr("Please type the text to be spoken."));
        return false;
    }
    return true;
}

void TextToSpeechDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
