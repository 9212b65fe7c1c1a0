#include "ui/create/PlayControlDialog.h"

#include "audio/output/OutputDevices.h"
#include "ui/create/TransportIcons.h"
#include "ui/create/WaveWindow.h"
#include "ui/toolkit/KeyCodes.h"
#include "ui/toolkit/LDBDisplay.h"
#include "ui/toolkit/LDBEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace kav {
namespace {

QFont timeFont() {
    QFont f = QApplication::font();
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

} // namespace

PlayControlDialog::PlayControlDialog(QWidget* owner, const CreateContext& context,
                                     PreviewItem item, const QString& title)
    : DialogBase(owner, title), context_(context), grid_(new QGridLayout()),
      transport_(new QHBoxLayout()), bottom_(new QHBoxLayout()), time_(new QLabel(this)),
      meter_(new LDBDisplay(this)), name_(new QLineEdit(this)), bar_(new QScrollBar(Qt::Horizontal, this)),
      device_(new QComboBox(this)), volume_(new LDBEdit(this)), keys_(this, *this) {
    control_ = std::make_unique<PlayControl>(*context_.backend, *context_.dispatcher,
                                             std::move(item), wave_);
    control_->setView(this);
    waveWindow_ = new WaveWindow(wave_, this);
    setMinimumWidth(520);

    name_->setText(QString::fromStdString(control_->item().name));
    name_->setEnabled(!control_->item().nameReadOnly);
    openedName_ = control_->item().name;
    bar_->setRange(0, 100);
    bar_->setPageStep(1);
    time_->setFont(timeFont());
    time_->setMinimumWidth(QFontMetrics(timeFont()).horizontalAdvance("-00:00:00.00") + 8);
    meter_->setMinimumHeight(14);
    volume_->setRange(-36, 12);
    volume_->setToolTip(tr("Volume"));
    device_->setToolTip(tr("Output Device"));
    meter_->setToolTip(tr("Output Level"));

    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout();
    auto* nameLabel = new QLabel(tr("&Name"), this);
    nameLabel->setBuddy(name_);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name_, 1);
    layout->addLayout(nameRow);
    layout->addWidget(waveWindow_, 1);
    layout->addWidget(bar_);
    auto* timeRow = new QHBoxLayout();
    timeRow->addWidget(time_);
    timeRow->addWidget(meter_, 1);
    layout->addLayout(timeRow);

    transportButton(111, transport::play(), tr("Play / Pause (F9)"));
    transportButton(112, transport::scrub(), tr("Scrub (F10)"));
    transportButton(113, transport::stop(), tr("Stop (Esc)"));
    transport_->addSpacing(12);
    const PreviewItem& it = control_->item();
    transportButton(114, transport::start(),
                    it.hasPrevious ? tr("Go to Start / Previous Track (Home/PgUp)")
                                   : tr("Go to Start (Home)"));
    transportButton(115, transport::rewind(), tr("Rewind (<-)"));
    transportButton(116, transport::forward(), tr("Forward (->)"));
    transportButton(117, transport::end(), it.hasNext ? tr("Next Track (PgDn)") : tr("Go to End (End)"));
    transport_->addStretch(1);
    layout->addLayout(transport_);

    auto* deviceLabel = new QLabel(tr("Output &Device"), this);
    deviceLabel->setBuddy(device_);
    auto* volumeLabel = new QLabel(tr("&Volume"), this);
    volumeLabel->setBuddy(volume_);
    grid_->addWidget(deviceLabel, 0, 0);
    grid_->addWidget(device_, 0, 1);
    grid_->addWidget(volumeLabel, 1, 0);
    grid_->addWidget(volume_, 1, 1);
    grid_->setColumnStretch(1, 1);
    layout->addLayout(grid_);
    bottom_->addStretch(1);
    close_ = new QPushButton(tr("&Close"), this);
    bottom_->addWidget(close_);
    layout->addLayout(bottom_);
    connect(close_, &QPushButton::clicked, this, [this] { end(kPlayClosed); });

    connect(waveWindow_, &WaveWindow::clicked, this, [this](qint64 frame) {
        beforePlay();
        control_->clickWave(frame);
        refreshState();
    });
    connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
        using S = PlayControl::Scroll;
        static const std::map<int, S> actions = {
            {QAbstractSlider::SliderSingleStepSub, S::lineLeft},
            {QAbstractSlider::SliderPageStepSub, S::pageLeft},
            {QAbstractSlider::SliderSingleStepAdd, S::lineRight},
            {QAbstractSlider::SliderPageStepAdd, S::pageRight},
            {QAbstractSlider::SliderToMinimum, S::top},
            {QAbstractSlider::SliderToMaximum, S::bottom},
            {QAbstractSlider::SliderMove, S::thumb}};
        auto a = actions.find(action);
        if (a == actions.end()) return;
        beforePlay();
        control_->scroll(a->second, bar_->sliderPosition());
    });
    connect(device_, &QComboBox::currentIndexChanged, this,
            [this](int index) { control_->setDevice(index); });
    connect(volume_, &LDBEdit::valueChanged, this, [this](int db) { control_->setVolume(db); });
}

PlayControlDialog::~PlayControlDialog() {
    control_->setView(nullptr);
}

QToolButton* PlayControlDialog::transportButton(int id, const QIcon& icon, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("button%1").arg(id));
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setMinimumSize(34, 30);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::TabFocus);
    transport_->addWidget(b);
    if (id == 115 || id == 116) {
        const int direction = id == 115 ? -1 : 1;
        connect(b, &QToolButton::pressed, this, [this, direction] {
            beforePlay();
            control_->startScan(direction);
        });
        connect(b, &QToolButton::released, this, [this] { control_->endScan(); });
        return b;
    }
    connect(b, &QToolButton::clicked, this, [this, id] {
        if (id != 113) beforePlay();
        switch (id) {
        case 111: control_->playPause(); break;
        case 112: control_->scrub(); break;
        case 113: control_->stop(); break;
        case 114: onStartButton(); break;
        case 117: onEndButton(); break;
        default: break;
        }
        refreshState();
    });
    return b;
}

QToolButton* PlayControlDialog::button(int id) const {
    return findChild<QToolButton*>(QStringLiteral("button%1").arg(id));
}

void PlayControlDialog::onStartButton() {
    control_->startButton();
}

void PlayControlDialog::onEndButton() {
    control_->endButton();
}

std::string PlayControlDialog::name() const {
    return name_->text().toStdString();
}

bool PlayControlDialog::nameChanged() const {
    return name() != openedName_;
}

int PlayControlDialog::run() {
    onInit();
    refreshState();
    const int code = exec();
    return code == 0 ? int(kPlayClosed) : code;
}

void PlayControlDialog::onInit() {
    const PreviewSettings stored = readPreviewSettings(context_.registry);
    {
        const QSignalBlocker block(device_);
        const int n = outputDeviceCount(*context_.backend);
        for (int k = 0; k < n; ++k)
            device_->addItem(QString::fromStdString(outputDeviceName(*context_.backend, k)));
        device_->setCurrentIndex(std::clamp(stored.device, 0, std::max(0, n - 1)));
    }
    volume_->setValue(stored.volume);
    const int8_t silent[2] = {-127, -127};
    meter_->setLevels(silent);
    PreviewSettings s = stored;
    s.device = std::max(0, device_->currentIndex());
    control_->open(s, playsAtOpen());
}

void PlayControlDialog::onDestroy() {
    writePreviewSettings(context_.registry, control_->settings());
    control_->close();
}

bool PlayControlDialog::onCancel() {
    return true;
}

void PlayControlDialog::leave(int result) {
    end(result);
}

bool PlayControlDialog::nameBoxHasFocus() const {
    return QApplication::focusWidget() == name_;
}

void PlayControlDialog::showPosition(int64_t ms) {
    time_->setText(QString::fromStdString(PlayControl::positionText(ms)));
    if (!bar_->isSliderDown()) {
        const QSignalBlocker block(bar_);
        bar_->setValue(PlayControl::positionPercent(ms, control_->lengthMs()));
    }
}

void PlayControlDialog::showLevels(std::span<const int8_t> levels) {
    meter_->setLevels(levels);
}

void PlayControlDialog::refreshButtons() {
    refreshState();
}

void PlayControlDialog::refreshState() {
    auto look = [this](int id, bool down) {
        if (QToolButton* b = button(id)) {
            b->setCheckable(true);
            b->setChecked(down);
        }
    };
    look(111, control_->playing());
    look(112, control_->paused());
    look(113, control_->stopped());
}

bool PlayControlDialog::onKeyDown(uint32_t code) {
    const bool inName = nameBoxHasFocus();
    switch (code) {
    case vk::pageUp: control_->previousItem(); return true;
    case vk::pageDown: control_->nextItem(); return true;
    case vk::home:
        if (inName) return false;
        beforePlay();
        control_->goToStart();
        return true;
    case vk::end:
        if (inName) return false;
        beforePlay();
        control_->goToEnd();
        return true;
    case vk::space:
        if (inName) return false;
        beforePlay();
        if (control_->playing() || control_->paused()) control_->playPause();
        else control_->scrub();
        return true;
    case vk::f(9): beforePlay(); control_->playPause(); return true;
    case vk::f(10): beforePlay(); control_->scrub(); return true;
    case vk::f(9) | kKeyAlt: beforePlay(); control_->playEnd(); return true;
    case vk::enter: end(kPlayClosed); return true;
    case vk::escape: control_->stop(); return true;
    case vk::left:
    case vk::right:
        if (inName) return false;
        heldScan_ = code == vk::left ? -1 : 1;
        if (QToolButton* b = button(heldScan_ < 0 ? 115 : 116)) b->setDown(true);
        beforePlay();
        control_->startScan(heldScan_);
        return true;
    default: return false;
    }
}

bool PlayControlDialog::onKeyRepeat(uint32_t code) {
    return heldScan_ != 0 && (code == vk::left || code == vk::right);
}

bool PlayControlDialog::onKeyUp(uint32_t virtualKey) {
    if (heldScan_ == 0 || (virtualKey != vk::left && virtualKey != vk::right)) return false;
    if (QToolButton* b = button(heldScan_ < 0 ? 115 : 116)) b->setDown(false);
    heldScan_ = 0;
    control_->endScan();
    return true;
}

int showPlayControl(QWidget* owner, const CreateContext& context, const std::string& record,
                    bool hasPrevious, bool hasNext) {
    PreviewItem item = previewOfRecord(record);
    item.hasPrevious = hasPrevious;
    item.hasNext = hasNext;
    // Renaming is the library window's own command.
    item.nameReadOnly = true;
    PlayControlDialog dialog(owner, context, std::move(item));
    return dialog.run();
}

int showPlayControl(QWidget* owner, PlayerController& player, const std::string& record,
                    bool hasPrevious, bool hasNext) {
    return showPlayControl(owner, createContextOf(player), record, hasPrevious, hasNext);
}

} // namespace kav
