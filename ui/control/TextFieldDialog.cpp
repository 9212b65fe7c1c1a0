/*
 * Asks for one line of text, either as a dialog the caller runs itself or through askText(), which
 * runs it and returns the answer.
 */
#include "ui/control/TextFieldDialog.h"

#include "ui/control/LibraryHelp.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <optional>

namespace kav {

TextFieldDialog::TextFieldDialog(QWidget* owner, const QString& title, const QString& explanation,
                                 const QString& label, const QString& text)
    : DialogBase(owner, title), field_(new QLineEdit(text, this)) {
    auto* layout = new QVBoxLayout(this);
    // An empty explanation or label adds no widget, so no gap is left for it.
    if (!explanation.isEmpty()) {
        auto* about = new QLabel(explanation, this);
        about->setWordWrap(true);
        // Plain text keeps QLabel from reading characters such as < in the explanation as markup.
        about->setTextFormat(Qt::PlainText);
        layout->addWidget(about);
    }
    auto* row = new QHBoxLayout();
    if (!label.isEmpty()) {
        auto* l = new QLabel(label, this);
        l->setBuddy(field_);
        row->addWidget(l);
    }
    row->addWidget(field_, 1);
    layout->addLayout(row);
    layout->addWidget(makeButtons(true));
    // With the present text selected, typing replaces it at once.
    field_->selectAll();
    setMinimumWidth(380);
}

QString TextFieldDialog::text() const {
    return field_->text();
}

// OK on an empty field returns an empty string, which is not the same as the nullopt of Cancel;
// callers have to test the optional, not the text.
std::optional<QString> askText(QWidget* owner, const QString& title, const QString& explanation,
                               const QString& label, const QString& text) {
    TextFieldDialog d(owner, title, explanation, label, text);
    if (!d.runModal()) return std::nullopt;
    return d.text();
}

void TextFieldDialog::onHelp() {
    openLibraryHelp(this);
}

} // namespace kav
