/*
 * Shows a Question as a modal QMessageBox, blocks until the user responds and turns the outcome
 * back into an Answer. Each button is recorded with its answer as it is added, so the result is
 * found by comparing pointers and does not depend on the translated label or the role.
 */
#include "ui/toolkit/QuestionBox.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace kav {
namespace {

QMessageBox::Icon iconOf(Question::Icon icon) {
    switch (icon) {
    case Question::Icon::information:
        return QMessageBox::Information;
    case Question::Icon::question:
        return QMessageBox::Question;
    case Question::Icon::warning:
        return QMessageBox::Warning;
    case Question::Icon::stop:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

// The length is passed along because a string_view need not end in a zero byte.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), int(s.size()));
}

} // namespace

Question::Answer askQuestion(QWidget* owner, const Question& q) {
    QMessageBox box(iconOf(q.icon), text(q.title), text(q.text), QMessageBox::NoButton,
                    owner);
    using Answer = Question::Answer;
    std::vector<std::pair<QPushButton*, Answer>> buttons;
    auto add = [&](const QString& label, QMessageBox::ButtonRole role, Answer answer) {
        QPushButton* b = box.addButton(label, role);
        buttons.emplace_back(b, answer);
        if (answer == q.defaultAnswer) box.setDefaultButton(b);
        // Escape and the window's close button count as a click on this one. In a yesNoCancel box
        // that is Cancel, never No; a box with OK alone has only OK to offer.
        if (answer == Answer::cancel ||
            (q.buttons == Question::Buttons::ok && answer == Answer::ok))
            box.setEscapeButton(b);
    };
    switch (q.buttons) {
    case Question::Buttons::ok:
        add(QObject::tr("OK"), QMessageBox::AcceptRole, Answer::ok);
        break;
    case Question::Buttons::okCancel:
        add(QObject::tr("OK"), QMessageBox::AcceptRole, Answer::ok);
        add(QObject::tr("Cancel"), QMessageBox::RejectRole, Answer::cancel);
        break;
    case Question::Buttons::yesNoCancel:
        add(QObject::tr("&Yes"), QMessageBox::YesRole, Answer::yes);
        add(QObject::tr("&No"), QMessageBox::NoRole, Answer::no);
        add(QObject::tr("Cancel"), QMessageBox::RejectRole, Answer::cancel);
        break;
    }
    box.exec();
    for (const auto& [b, answer] : buttons) {
        if (box.clickedButton() == b) return answer;
    }
    // Reached when the box ended with none of the recorded buttons clicked; gives the same answer
    // as the escape button.
    return q.buttons == Question::Buttons::ok ? Answer::ok : Answer::cancel;
}

} // namespace kav
