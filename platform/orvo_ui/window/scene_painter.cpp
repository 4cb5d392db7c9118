/*
 * Replays a recorded Scene onto a QPainter. paint_scene turns on antialiasing and applies the
 * scene's base transform. It then visits each command with CommandPainter, whose overloads map
 * draw commands to Qt calls. PushClip and PopClip become painter save and restore, and paint_scene
 * counts them so that clips left open are closed at the end. FontCache keeps one font and ascent
 * per text style for the life of one CommandPainter.
 */
#include "orvo_ui/window/scene_painter.hpp"

#include "orvo_ui/base/scene.hpp"
#include "orvo_ui/text/qt_text.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <type_traits>
#include <vector>

namespace orvo_ui::detail {
namespace {

QColor qt_color(Color c) {
    return QColor(c.r, c.g, c.b, c.a);
}
QRectF qt_rect(const Rect& r) {
    return QRectF(r.x, r.y, r.w, r.h);
}
QPointF qt_point(Point p) {
    return QPointF(p.x, p.y);
}

// Radii larger than half the shorter side would make Qt draw odd shapes.
double usable_radius(const Rect& r, double radius) {
    // A 20×10 rect with radius 8 gets radius 5, and a negative radius becomes 0.
    return std::max(0.0, std::min(radius, std::min(r.w, r.h) / 2));
}

QPen stroke_pen(Color color, double width) {
    // Flat caps end lines exactly at their end points, and the miter limit of 4 pen widths caps
    // how far sharp corners reach.
    QPen pen(qt_color(color), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(4);
    return pen;
}

// Fonts are looked up once per style for the whole scene.
class FontCache {
  public:
    explicit FontCache(QPaintDevice* device) : device_(device) {}

    struct Entry {
        TextStyle style;
        QFont font;
        double ascent;
    };

    const Entry& get(const TextStyle& style) {
        for (const Entry& entry : entries_)
            if (entry.style == style)
                return entry;
        // Font and ascent follow the device's logical DPI, which render_png sets to the measuring
        // resolution.
        QFont font = font_for(style, device_->logicalDpiY());
        const double ascent = QFontMetricsF(font, device_).ascent();
        // The returned reference points into entries_, and a later emplace_back may move the
        // entries, so a caller must finish with it before the next get.
        return entries_.emplace_back(Entry{style, std::move(font), ascent});
    }

  private:
    QPaintDevice* device_;
    std::vector<Entry> entries_;
};

class CommandPainter {
  public:
    explicit CommandPainter(QPainter& painter) : painter_(painter), fonts_(painter.device()) {}

    void operator()(const draw::FillRect& c) {
        painter_.fillRect(qt_rect(c.rect), qt_color(c.color));
    }

    void operator()(const draw::FillRound& c) { fill_round(c.rect, c.radius, c.color); }

    void operator()(const draw::StrokeRound& c) {
        // The stroke lies inside the rectangle, like a border.
        const Rect inner = c.rect.inset(c.width / 2);
        painter_.setPen(stroke_pen(c.color, c.width));
        painter_.setBrush(Qt::NoBrush);
        const double radius = usable_radius(inner, c.radius - c.width / 2);
        painter_.drawRoundedRect(qt_rect(inner), radius, radius);
    }

    void operator()(const draw::Card& c) {
        // Two offset layers give a short, soft shadow without a blur pass.
        fill_round(c.rect.translated(0, 2).inset(-1.5), c.radius + 1.5,
                   c.shadow.with_opacity(0.45));
        fill_round(c.rect.translated(0, 0.75).inset(-0.5), c.radius + 0.5, c.shadow);
        fill_round(c.rect, c.radius, c.fill);
        (*this)(draw::StrokeRound{c.rect, c.radius, 1, c.edge});
    }

    void operator()(const draw::Line& c) {
        painter_.setPen(stroke_pen(c.color, c.width));
        painter_.drawLine(qt_point(c.from), qt_point(c.to));
    }

    void operator()(const draw::Cubic& c) {
        QPainterPath path(qt_point(c.from));
        path.cubicTo(qt_point(c.control_1), qt_point(c.control_2), qt_point(c.to));
        painter_.setPen(stroke_pen(c.color, c.width));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPath(path);
    }

    void operator()(const draw::Circle& c) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(qt_color(c.color));
        painter_.drawEllipse(qt_point(c.centre), c.radius, c.radius);
    }

    void operator()(const draw::Text& c) {
        const FontCache::Entry& entry = fonts_.get(c.style);
        painter_.setFont(entry.font);
        painter_.setPen(qt_color(c.color));
        // The scene's origin is the top of the text, while Qt draws from the baseline, so the
        // ascent is added.
        painter_.drawText(QPointF(c.origin.x, c.origin.y + entry.ascent), display_text(c.text));
    }

    void operator()(const draw::PushClip& c) {
        // Saving first lets PopClip's restore drop just this clip, and IntersectClip nests it
        // inside any outer clip.
        painter_.save();
        painter_.setClipRect(qt_rect(c.rect), Qt::IntersectClip);
    }

    void operator()(const draw::PopClip&) { painter_.restore(); }

  private:
    void fill_round(const Rect& rect, double radius, Color color) {
        if (rect.empty() || color.a == 0)
            return;
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(qt_color(color));
        const double r = usable_radius(rect, radius);
        painter_.drawRoundedRect(qt_rect(rect), r, r);
    }

    QPainter& painter_;
    FontCache fonts_;
};

} // namespace

void paint_scene(const Scene& scene, QPainter& painter) {
    // This save pairs with the final restore, so the caller's painter state, including its
    // transform, comes back unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Transform& t = scene.base_transform();
    painter.setWorldTransform(QTransform(t.scale, 0, 0, t.scale, t.dx, t.dy), true);
    CommandPainter paint_command(painter);
    int open_clips = 0;
    for (const draw::Command& command : scene.commands()) {
        std::visit(paint_command, command);
        if (std::holds_alternative<draw::PushClip>(command))
            ++open_clips;
        else if (std::holds_alternative<draw::PopClip>(command))
            --open_clips;
    }
    for (; open_clips > 0; --open_clips)
        painter.restore();
    painter.restore();
}

} // namespace orvo_ui::detail
