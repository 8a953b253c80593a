// Labels, pictures and media clips: what the model holds, shown.
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <algorithm>

#include "renderer/adapters/adapters.h"
#include "renderer/screen_pictures.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_media.h"
#include "toolkit/core/gw_picture.h"

namespace screen {
namespace {

class LabelAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        return label;
    }
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* label = static_cast<QLabel*>(q);
        // A label of one line keeps its text on it.
        label->setWordWrap(widget->height() >= 2 * label->fontMetrics().lineSpacing());
        const QString text = ToScreen(widget->text());
        if (label->text() != text) label->setText(text);
    }
};

class PictureAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    void Sync(GwCore* widget, QWidget* q) const override {
        auto* label = static_cast<QLabel*>(q);
        if (auto* picture = dynamic_cast<GwPicture*>(widget)) {
            const QPixmap image = BitmapImage(picture->bitmap());
            if (image.isNull())
                label->clear();
            else
                label->setPixmap(image);
        }
    }
};

// The wait animation of a media widget: a ring of dots whose dark dot runs
// round while the clip plays. The clip's file name is for the model only;
// written into the small box it reads as a stray, cut text.
class WaitAnimation : public QWidget {
public:
    explicit WaitAnimation(QWidget* parent) : QWidget(parent) {
        timer_.setInterval(kStepMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            phase_ = (phase_ + 1) % kDots;
            update();
        });
    }
    void SetPlaying(bool playing) {
        setProperty("playing", playing);
        if (playing == timer_.isActive()) return;
        if (playing)
            timer_.start();
        else
            timer_.stop();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!timer_.isActive()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double side = std::min(width(), height());
        const double radius = side * 0.35;
        const double dot = side * 0.08;
        painter.translate(width() / 2.0, height() / 2.0);
        QColor color = palette().color(QPalette::WindowText);
        for (int i = 0; i < kDots; ++i) {
            // The dots behind the running one fade out.
            const int behind = (phase_ - i + kDots) % kDots;
            color.setAlphaF(1.0 - 0.8 * behind / (kDots - 1));
            painter.setBrush(color);
            painter.drawEllipse(QPointF(0.0, -radius), dot, dot);
            painter.rotate(360.0 / kDots);
        }
    }

private:
    static constexpr int kDots = 8;
    static constexpr int kStepMs = 120;
    QTimer timer_;
    int phase_ = 0;
};

class MediaAdapterImpl : public Adapter {
public:
    QWidget* Create(GwCore*, QWidget* parent) const override { return new WaitAnimation(parent); }
    void Sync(GwCore* widget, QWidget* q) const override {
        if (auto* media = dynamic_cast<GwMedia*>(widget))
            static_cast<WaitAnimation*>(q)->SetPlaying(media->is_playing());
    }
};

}  // namespace

const Adapter& LabelAdapter() { return AdapterInstance<LabelAdapterImpl>(); }

const Adapter& PictureAdapter() { return AdapterInstance<PictureAdapterImpl>(); }

const Adapter& MediaAdapter() { return AdapterInstance<MediaAdapterImpl>(); }

}  // namespace screen
