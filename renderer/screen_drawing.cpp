/*
 * Paints a drawing model's recorded primitives with QPainter and shows them in a widget that
 * scrolls. PaintOperations walks the operations in order and maps the toolkit's pens, colours and
 * alignments to Qt's. DrawingView paints the model's device context shifted by the model's scroll
 * position. FollowScroll copies the model's scroll range and position into the bars, and
 * UserScrolled sends a bar's move back to the model. A paint that did not follow PictureChanged
 * queues one expose request for the next event-loop turn; the model then draws and calls
 * PictureChanged, and the paint that follows asks for nothing.
 */
#include "renderer/screen_drawing.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "renderer/screen_act.h"
#include "renderer/screen_fonts.h"
#include "renderer/screen_text.h"
#include "toolkit/core/gw_rcmgr.h"
#include "toolkit/draw/gw_colour.h"
#include "toolkit/draw/gw_drawing.h"

namespace screen {
namespace {

QRect OpRect(const GwRect& r) { return QRect(r.x, r.y, r.width, r.height); }

QPen PenOf(const GwPen& pen) {
    QPen out(ColourOf(pen.colour, Qt::black));
    // A width of zero or less is drawn one pixel wide.
    out.setWidth(pen.width > 0 ? pen.width : 1);
    // Only the broken style is dashed; every other style is solid.
    out.setStyle(pen.style == GwLINE_BROKEN ? Qt::DashLine : Qt::SolidLine);
    return out;
}

int AlignmentOf(int align) {
    switch (align) {
        case GwALIGN_RIGHT:
            return Qt::AlignRight;
        case GwALIGN_CENTER:
            return Qt::AlignHCenter;
        // An unknown alignment draws at the left.
        default:
            return Qt::AlignLeft;
    }
}

void PaintText(QPainter& painter, const GwDrawOp& op) {
    painter.setFont(DrawingFont(op.font.face, op.font.height));
    painter.setPen(ColourOf(op.colour, Qt::black));
    const QString text = ToScreen(op.text);
    if (op.kind == GwDrawKind::kTextBox) {
        // The background is filled only when its colour string is non-empty; an unparsable colour
        // falls back to white.
        if (!op.background.empty()) painter.fillRect(OpRect(op.rect), ColourOf(op.background, Qt::white));
        painter.drawText(OpRect(op.rect), AlignmentOf(op.align) | Qt::AlignVCenter | Qt::TextWordWrap, text);
        return;
    }
    // Plain text with no anchor point draws nothing.
    if (op.points.empty()) return;
    // The anchor is the text's top edge at its left, right or centre.
    const QFontMetrics metrics(painter.font());
    const int width = metrics.horizontalAdvance(text);
    int x = op.points[0].x;
    // With a text 80 wide anchored at x 100, right alignment spans 20 to 100 and centre alignment
    // spans 60 to 140.
    if (op.align == GwALIGN_RIGHT) x -= width;
    if (op.align == GwALIGN_CENTER) x -= width / 2;
    const QRect box(x, op.points[0].y, width, metrics.height());
    if (!op.background.empty()) painter.fillRect(box, ColourOf(op.background, Qt::white));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

QColor ColourOf(const std::string& colour, const QColor& fallback) {
    if (auto rgb = GwColourToRgb(colour)) return QColor(rgb->red, rgb->green, rgb->blue);
    return fallback;
}

void PaintOperations(QPainter& painter, const std::vector<GwDrawOp>& operations) {
    for (const GwDrawOp& op : operations) {
        // Each operation sets its own clip. An op's clip replaces the previous one rather than
        // narrowing it, and an op without a clip lifts clipping, so no clip carries over to the
        // next op.
        if (op.clip) {
            painter.setClipRect(OpRect(*op.clip));
        } else {
            painter.setClipping(false);
        }
        switch (op.kind) {
            case GwDrawKind::kLine:
                // Points after the second are ignored.
                if (op.points.size() >= 2) {
                    painter.setPen(PenOf(op.pen));
                    painter.drawLine(op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y);
                }
                break;
            case GwDrawKind::kPolyline: {
                painter.setPen(PenOf(op.pen));
                QPolygon polygon;
                for (const GwPosition& p : op.points) polygon << QPoint(p.x, p.y);
                painter.drawPolyline(polygon);
                break;
            }
            case GwDrawKind::kFrame:
                painter.setPen(PenOf(op.pen));
                painter.setBrush(Qt::NoBrush);
                // The outline is shrunk by one pixel so that it stays inside the rect: a 10 by 10
                // rect frames pixels 0 to 9.
                painter.drawRect(OpRect(op.rect).adjusted(0, 0, -1, -1));
                break;
            case GwDrawKind::kFill:
                painter.fillRect(OpRect(op.rect), ColourOf(op.colour, Qt::white));
                break;
            case GwDrawKind::kText:
            case GwDrawKind::kTextBox:
                PaintText(painter, op);
                break;
            case GwDrawKind::kBitmap: {
                // The bitmap is looked up by the name held in op.text; an image that does not load
                // is skipped.
                const QPixmap image(ToScreen(GwRcMgr::bitmap_image(op.text)));
                if (!image.isNull()) painter.drawPixmap(OpRect(op.rect), image);
                break;
            }
            // These draw nothing here; clipping comes from each op's clip field.
            case GwDrawKind::kClip:
            case GwDrawKind::kLiftClip:
                break;
        }
    }
    // The painter is left unclipped for any painting that follows.
    painter.setClipping(false);
}

DrawingView::DrawingView(GwDrawing* model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
    setAutoFillBackground(true);
    horizontal_->setObjectName("horizontal");
    vertical_->setObjectName("vertical");
    // Both bars stay hidden until FollowScroll finds a range.
    horizontal_->hide();
    vertical_->hide();
    QObject::connect(horizontal_, &QScrollBar::valueChanged, this, [this] { UserScrolled(); });
    QObject::connect(vertical_, &QScrollBar::valueChanged, this, [this] { UserScrolled(); });
}

void DrawingView::wheelEvent(QWheelEvent* event) {
    const bool across = event->angleDelta().x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    // The wheel scrolls across only when the horizontal bar is visible; otherwise it goes to the
    // vertical bar.
    QScrollBar* bar = across && horizontal_->isVisible() ? horizontal_ : vertical_;
    if (!bar->isVisible()) {
        QWidget::wheelEvent(event);
        return;
    }
    // The bar scrolls by its own steps, and its valueChanged then reaches UserScrolled.
    QCoreApplication::sendEvent(bar, event);
}

void DrawingView::UserScrolled() {
    // The model clamps the position and tells it back (FollowScroll).
    Act(model_, [&] { model_->user_scroll({horizontal_->value(), vertical_->value()}); });
}

void DrawingView::FollowScroll() {
    if (model_ == nullptr) return;
    Screen::Applying applying;
    const GwDimension range = model_->scroll_range();
    const GwPosition at = model_->scroll_position();
    // Both bars take their thickness from the vertical bar's size hint.
    const int thickness = vertical_->sizeHint().width();
    horizontal_->setRange(0, range.width);
    // The page step is kept at 1 or more even when the widget has no size yet.
    horizontal_->setPageStep(std::max(width(), 1));
    horizontal_->setSingleStep(16);
    horizontal_->setValue(at.x);
    vertical_->setRange(0, range.height);
    vertical_->setPageStep(std::max(height(), 1));
    vertical_->setSingleStep(16);
    vertical_->setValue(at.y);
    // A range of 0 hides that bar.
    const bool across = range.width > 0;
    const bool down = range.height > 0;
    // When both bars show, each is shortened to leave the corner free: in a 400 by 200 widget with
    // thickness 16, the horizontal bar spans 384 at y 184 and the vertical bar spans 184 at x 384.
    horizontal_->setGeometry(0, height() - thickness, width() - (down ? thickness : 0), thickness);
    vertical_->setGeometry(width() - thickness, 0, thickness, height() - (across ? thickness : 0));
    horizontal_->setVisible(across);
    vertical_->setVisible(down);
    update();
}

void DrawingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new size changes the page steps and where the bars lie.
    FollowScroll();
}

void DrawingView::PictureChanged() {
    pictureFresh_ = true;
    update();
}

void DrawingView::paintEvent(QPaintEvent*) {
    if (model_ == nullptr) return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The part of the picture from the scroll position on.
    const GwPosition at = model_->scroll_position();
    // Picture point (at.x, at.y) lands at the widget's top-left corner.
    painter.translate(-at.x, -at.y);
    PaintOperations(painter, model_->device_context()->operations());
    if (pictureFresh_) {
        // The flag is consumed, so only the next window-system paint asks again.
        pictureFresh_ = false;
        return;
    }
    // The window system asked for paint (exposed, uncovered): the model
    // draws a fresh picture outside this paint event, which is then painted.
    if (exposeQueued_) return;
    // However many paints come before the timer fires, only one expose is requested.
    exposeQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        exposeQueued_ = false;
        // The model is checked again when the timer fires, and an invisible model is not asked to
        // draw.
        if (model_ != nullptr && model_->is_visible()) model_->expose();
    });
}

}  // namespace screen
