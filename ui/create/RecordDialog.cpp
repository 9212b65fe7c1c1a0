#include "ui/create/RecordDialog.h"

#include "audio/output/MixerLines.h"
#include "audio/output/OutputDevices.h"
#include "core/SettingKeys.h"
#include "create/RecordMixer.h"
#include "ui/create/RecordAdvancedDialog.h"
#include "ui/create/TransportIcons.h"
#include "ui/toolkit/KeyCodes.h"
#include "ui/toolkit/LDBEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace kav {

RecordDialog::RecordDialog(QWidget* owner, const CreateContext& context, RecordItem& item)
    : PlayControlDialog(owner, context, item, tr("Record Control")), item_(item),
      recorder_(*context.backend, *context.dispatcher), input_(new QComboBox(this)),
      line_(new QComboBox(this)), level_(new LDBEdit(this)),
      mixer_(new QPushButton(tr("Open Windows Record Mixer"), this)),
      advanced_(new QPushButton(tr("Advanced Record Options..."), this)),
      recordButton_(new QToolButton(this)) {
    record_ = std::make_unique<RecordControl>(recorder_, *control_, item_,
                                              readRecorderSettings(context.registry));
    record_->setView(static_cast<RecordControlView*>(this));

    recordButton_->setObjectName(QStringLiteral("button110"));
    recordButton_->setIcon(transport::record());
    recordButton_->setIconSize(QSize(20, 20));
    recordButton_->setMinimumSize(34, 30);
    recordButton_->setToolTip(tr("Record (F8)"));
    recordButton_->setCheckable(true);
    transport_->insertWidget(0, recordButton_);
    transport_->insertSpacing(1, 12);
    input_->setToolTip(tr("Record Device"));
    line_->setToolTip(tr("Record Input Channel"));
    level_->setToolTip(tr("Record Volume"));

    auto* inputLabel = new QLabel(tr("Record D&evice"), this);
    inputLabel->setBuddy(input_);
    auto* lineLabel = new QLabel(tr("Input &Channel"), this);
    lineLabel->setBuddy(line_);
    auto* levelLabel = new QLabel(tr("Record &Level"), this);
    levelLabel->setBuddy(level_);
    grid_->addWidget(inputLabel, 2, 0);
    grid_->addWidget(input_, 2, 1);
    grid_->addWidget(lineLabel, 3, 0);
    grid_->addWidget(line_, 3, 1);
    grid_->addWidget(levelLabel, 4, 0);
    auto* levelRow = new QHBoxLayout();
    levelRow->addWidget(level_, 1);
    levelRow->addWidget(mixer_);
    grid_->addLayout(levelRow, 4, 1);
    auto* ok = new QPushButton(tr("&OK"), this);
    auto* cancel = new QPushButton(tr("Cance&l"), this);
    close_->hide();
    bottom_->insertWidget(0, advanced_);
    bottom_->addWidget(ok);
    bottom_->addWidget(cancel);

    connect(recordButton_, &QToolButton::clicked, this, [this] {
        record_->recordButton();
        refreshState();
    });
    connect(input_, &QComboBox::currentIndexChanged, this, [this] {
        fillLines();
        record_->setInput(input_->currentIndex(), line_->currentIndex() - 1);
    });
    connect(line_, &QComboBox::currentIndexChanged, this, [this] {
        showLevelOrMixer();
        record_->setInput(input_->currentIndex(), line_->currentIndex() - 1);
    });
    connect(level_, &LDBEdit::valueChanged, this, [this](int db) { record_->setLevel(db); });
    connect(mixer_, &QPushButton::clicked, this, [this] {
        if (!openRecordMixer(readKey(context_.settingsFile, setting::mixerProgram)))
            QMessageBox::warning(this, tr("KAV Ambiora"),
                                 tr("The record mixer program could not be started."));
    });
    connect(advanced_, &QPushButton::clicked, this, [this] {
        RecordAdvancedDialog options(this, context_.registry);
        if (options.runModal()) {
            record_->setOptions(options.settings());
            record_->autoStart();
        }
        refreshState();
    });
    connect(ok, &QPushButton::clicked, this, [this] { end(kRecordDone); });
    connect(cancel, &QPushButton::clicked, this, &RecordDialog::reject);
}

RecordDialog::~RecordDialog() {
    record_->setView(nullptr);
}

int RecordDialog::run() {
    onInit();
    refreshState();
    return exec();
}

void RecordDialog::onInit() {
    PlayControlDialog::onInit();
    const RecorderSettings s = record_->settings();
    {
        const QSignalBlocker block(input_);
        platform::PcmDeviceBackend& b = *context_.backend;
        input_->addItem(tr("[Default Sound In]"));
        for (int i = 0; i < b.inputDeviceCount(); ++i)
            input_->addItem(QString::fromStdString(b.inputDeviceName(i)));
        input_->setCurrentIndex(std::clamp(s.device, 0, input_->count() - 1));
    }
    {
        const QSignalBlocker block(level_);
        level_->setValue(s.volume);
    }
    fillLines();
    {
        const QSignalBlocker block(line_);
        line_->setCurrentIndex(std::clamp(s.channel + 1, 0, line_->count() - 1));
    }
    showLevelOrMixer();
    record_->setInput(input_->currentIndex(), line_->currentIndex() - 1);
    record_->autoStart();
}

void RecordDialog::fillLines() {
    const QSignalBlocker block(line_);
    line_->clear();
    platform::PcmDeviceBackend& b = *context_.backend;
    const int device = preferredInputDevice(b, input_->currentIndex());
    line_->addItem(QString::fromStdString(std::string(kRecordMixerName)));
    for (int i = 0; i < recordLineCount(b, device); ++i)
        line_->addItem(QString::fromStdString(recordLineName(b, device, i)));
    line_->setCurrentIndex(0);
    showLevelOrMixer();
}

void RecordDialog::showLevelOrMixer() {
    const bool realLine = line_->currentIndex() > 0;
    level_->setVisible(realLine);
    mixer_->setVisible(!realLine);
}

void RecordDialog::onDestroy() {
    RecorderSettings s = record_->settings();
    s.volume = level_->value();
    s.device = input_->currentIndex();
    s.channel = line_->currentIndex() - 1;
    writeRecorderInput(context_.registry, s);
    record_->stopRecording();
    item_.nameChanged = nameChanged();
    item_.name = name();
    PlayControlDialog::onDestroy();
}

bool RecordDialog::onCancel() {
    record_->stopRecording();
    if (control_->lengthMs() <= 0) return true;
    return QMessageBox::question(this, tr("KAV Ambiora"),
                                 tr("Discard this recording? Its item is deleted.")) ==
           QMessageBox::Yes;
}

void RecordDialog::beforePlay() {
    record_->stopRecording();
}

void RecordDialog::onStartButton() {
    record_->startButton();
}

void RecordDialog::onEndButton() {
    record_->endButton();
}

bool RecordDialog::onKeyDown(uint32_t code) {
    switch (code) {
    case vk::f(5): record_->recordNext(); return true;
    case vk::f(6): record_->restart(); return true;
    case vk::f(7): record_->retake(); return true;
    case vk::f(8): record_->recordButton(); return true;
    case vk::escape:
        record_->stopRecording();
        control_->stop();
        return true;
    default: return PlayControlDialog::onKeyDown(code);
    }
}

void RecordDialog::recorderChanged() {
    refreshState();
}

void RecordDialog::refreshState() {
    PlayControlDialog::refreshState();
    const bool active = record_ && record_->active();
    recordButton_->setChecked(active);
    if (QToolButton* b = button(114)) b->setToolTip(active ? tr("Restart (F6)") : tr("Go to Start (Home)"));
    if (QToolButton* b = button(115)) b->setToolTip(tr("Rewind (<-)"));
    if (QToolButton* b = button(116)) {
        b->setToolTip(active ? tr("Re-Take (F7)") : tr("Forward (->)"));
        b->setIcon(active ? transport::retake() : transport::forward());
    }
    if (QToolButton* b = button(117)) b->setToolTip(active ? tr("Record Next (F5)") : tr("Go to End (End)"));
}

std::vector<std::string> recordNewItem(QWidget* owner, const CreateContext& context,
                                       const std::string& folder,
                                       const std::function<void(const std::string&)>& added) {
    RecordHooks hooks;
    hooks.runDialog = [owner, &context](RecordItem& item) {
        RecordDialog dialog(owner, context, item);
        return dialog.run();
    };
    hooks.queueForProcessing = context.queueForProcessing;
    hooks.added = added;
    hooks.tell = [owner](std::string_view text) {
        QMessageBox::warning(owner, QObject::tr("KAV Ambiora"),
                             QString::fromUtf8(text.data(), qsizetype(text.size())));
    };
    return recordNewItems(folder, *context.clock, hooks);
}

std::vector<std::string> recordNewItem(QWidget* owner, PlayerController& player,
                                       const std::string& folder,
                                       const std::function<void(const std::string&)>& added) {
    return recordNewItem(owner, createContextOf(player), folder, added);
}

} // namespace kav
