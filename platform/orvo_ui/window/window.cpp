/*
 * Wraps an Application in a Qt widget. Qt mouse, wheel, key and input-method events are turned
 * into the library's own event types and passed to the application; after each one, outgoing
 * actions are delivered and a repaint is queued. Each paint builds a scene at the widget's logical
 * size, paints it over the theme background, tells the accessibility tree a frame was drawn, and
 * restarts a single-shot timer while the application wants more frames. FrameRequests lets any
 * thread ask for a repaint through a shared, mutex-guarded pointer that is cleared when the window
 * is destroyed. run_window builds the window, hands the application its frame request and runs
 * Qt's event loop.
 */
#include "orvo_ui/window/window.hpp"

#include "orvo_ui/accessibility/qt_accessibility.hpp"
#include "orvo_ui/application/action_registry.hpp"
#include "orvo_ui/application/application.hpp"
#include "orvo_ui/persistence/persisted_document.hpp"
#include "orvo_ui/text/qt_text.hpp"
#include "orvo_ui/text/text_renderer.hpp"
#include "orvo_ui/widgets/theme.hpp"
#include "orvo_ui/window/frame.hpp"
#include "orvo_ui/window/press_run.hpp"
#include "orvo_ui/window/scene_painter.hpp"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>

namespace orvo_ui::detail {
namespace {

// Used by a single-shot timer that only paintEvent restarts, so animation runs at this pace only
// while the application keeps asking for frames.
constexpr int frame_interval_ms = 16;         // about 60 frames a second while animating
// One notch of 120 gives 1.0 line; a fine-grained wheel reporting 60 gives 0.5 line.
constexpr double lines_per_notch = 1.0 / 120; // Qt's angle delta: 120 per notch

// The brace order must match the field order of Modifiers: shift, control, alt, meta.
Modifiers modifiers_of(Qt::KeyboardModifiers qt) {
    return {qt.testFlag(Qt::ShiftModifier), qt.testFlag(Qt::ControlModifier),
            qt.testFlag(Qt::AltModifier), qt.testFlag(Qt::MetaModifier)};
}

// Any other button, such as a side button, is reported as None.
PointerButton button_of(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return PointerButton::Primary;
    case Qt::RightButton:
        return PointerButton::Secondary;
    case Qt::MiddleButton:
        return PointerButton::Middle;
    default:
        return PointerButton::None;
    }
}

// Return and keypad Enter both become Enter. Backtab (Shift+Tab) becomes Tab, with Shift still
// present in the modifiers. Unlisted keys return Other and are resolved in key_event_of.
Key named_key(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Enter;
    case Qt::Key_Escape:
        return Key::Escape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Key::Tab;
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Delete:
        return Key::Delete;
    case Qt::Key_Left:
        return Key::Left;
    case Qt::Key_Right:
        return Key::Right;
    case Qt::Key_Up:
        return Key::Up;
    case Qt::Key_Down:
        return Key::Down;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_PageUp:
        return Key::PageUp;
    case Qt::Key_PageDown:
        return Key::PageDown;
    case Qt::Key_Insert:
        return Key::Insert;
    default:
        return Key::Other;
    }
}

// Typed text without control characters (Ctrl+A types "\x01", Enter types "\r").
std::string typed_text(const QString& text) {
    // A single control character empties the whole result, so Ctrl+A delivers a key with no text
    // instead of "\x01".
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return {};
    return to_utf8(text);
}

// A named key is returned as it is. Otherwise the key becomes a lower-case Character, taken from
// Qt's key code or from the typed text; if neither applies, it stays Other.
KeyEvent key_event_of(const QKeyEvent& event, bool pressed) {
    KeyEvent key;
    key.key = named_key(event.key());
    key.text = typed_text(event.text());
    key.modifiers = modifiers_of(event.modifiers());
    key.pressed = pressed;
    key.repeat = event.isAutoRepeat();
    if (key.key != Key::Other)
        return key;
    // Qt names printable ASCII keys by their upper-case code, whatever the modifiers.
    if (event.key() >= Qt::Key_Space && event.key() <= Qt::Key_AsciiTilde) {
        // For example, Ctrl+Shift+A arrives as Qt key 0x41 ('A') and becomes 'a', so character
        // matching does not depend on Shift.
        key.key = Key::Character;
        key.character = QChar::toLower(static_cast<char32_t>(event.key()));
    } else if (!key.text.empty()) {
        // For keys outside ASCII, the first code point of the typed text is used. The text is
        // known to be non-empty here, so value(0) finds a real character.
        const QString text = event.text();
        key.key = Key::Character;
        key.character = QChar::toLower(text.toUcs4().value(0));
    }
    return key;
}

// The window's end of FrameRequest: a request from any thread posts a repaint to the window's
// thread. The window outlives none of the requests handed out, so it is forgotten when it closes.
class FrameRequests {
  public:
    // The state is shared with every closure that request() hands out, so it lives as long as the
    // last of them.
    explicit FrameRequests(QWidget& window) : state_(std::make_shared<State>(&window)) {}
    // Clearing under the lock means a request running on another thread has either finished
    // posting or will see null.
    ~FrameRequests() {
        const std::lock_guard lock(state_->mutex);
        state_->window = nullptr;
    }
    FrameRequests(const FrameRequests&) = delete;
    FrameRequests& operator=(const FrameRequests&) = delete;

    // The closure holds its own copy of the shared state and may be called from any thread.
    [[nodiscard]] FrameRequest request() const {
        return [state = state_] {
            const std::lock_guard lock(state->mutex);
            if (QWidget* window = state->window)
                // Queued with the window as context: dropped by Qt if the window goes first.
                QMetaObject::invokeMethod(
                    window, [window] { window->update(); }, Qt::QueuedConnection);
        };
    }

  private:
    struct State {
        explicit State(QWidget* shown) : window(shown) {}
        std::mutex mutex;
        QWidget* window;
    };
    std::shared_ptr<State> state_;
};

class AppWindow final : public QWidget, public AccessibleTreeOwner {
  public:
    AppWindow(Application& application, const WindowSetup& setup, const Theme& theme,
              PersistedDocument& document, TextRenderer& text)
        : application_(application), setup_(setup), theme_(theme), document_(document), text_(text),
          accessible_tree_(*this, application, [this](auto node_id, const auto& action) {
              return perform_accessibility_action(node_id, action);
          }) {
        setWindowTitle(QString::fromStdString(setup.title));
        // paintEvent fills the whole rect itself, so Qt need not clear the widget first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_InputMethodEnabled);
        // StrongFocus lets key events reach the window. Mouse tracking delivers Move events even
        // when no button is held.
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setMinimumSize(320, 240);
        // Single-shot, so frames stop as soon as paintEvent finds needs_another_frame false.
        frame_timer_.setSingleShot(true);
        frame_timer_.setInterval(frame_interval_ms);
        QObject::connect(&frame_timer_, &QTimer::timeout, this, [this] { update(); });
    }

    AccessibleTree& accessible_tree() override { return accessible_tree_; }
    [[nodiscard]] FrameRequest frame_request() const { return frame_requests_.request(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        // The scene is rebuilt on every paint from the current application and document state.
        const Scene scene = build_frame(
            application_, document_, {static_cast<double>(width()), static_cast<double>(height())},
            text_, theme_);
        QPainter painter(this);
        const Color background = theme_.background;
        painter.fillRect(rect(), QColor(background.r, background.g, background.b));
        paint_scene(scene, painter);
        painter.end();
        // After painting, the accessibility tree is told a frame exists, and any outgoing actions
        // are handed on.
        accessible_tree_.frame_drawn();
        deliver_outgoing_actions(application_, setup_.actions, document_);
        // Starting an active QTimer would restart it. Checking isActive keeps extra repaints from
        // pushing the next animation frame further back.
        if (application_.needs_another_frame() && !frame_timer_.isActive())
            frame_timer_.start();
        // Checked after every frame so that a caret moved by layout reaches the input method.
        update_input_method();
    }

    void mousePressEvent(QMouseEvent* event) override { press(*event); }
    // A double click is treated as one more press; press_run_ does the click counting.
    void mouseDoubleClickEvent(QMouseEvent* event) override { press(*event); }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // The button that changed is reported; primary_held reflects the buttons still down.
        deliver(pointer(*event, PointerEvent::Kind::Release, button_of(event->button())));
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        deliver(pointer(*event, PointerEvent::Kind::Move, PointerButton::None));
    }

    void wheelEvent(QWheelEvent* event) override {
        WheelEvent wheel;
        wheel.position = {event->position().x(), event->position().y()};
        wheel.modifiers = modifiers_of(event->modifiers());
        // Pixel deltas are preferred when present; otherwise the angle delta is turned into lines.
        if (!event->pixelDelta().isNull()) {
            wheel.unit = WheelEvent::Unit::Pixels;
            wheel.dx = event->pixelDelta().x();
            wheel.dy = event->pixelDelta().y();
        } else {
            wheel.unit = WheelEvent::Unit::Lines;
            wheel.dx = event->angleDelta().x() * lines_per_notch;
            wheel.dy = event->angleDelta().y() * lines_per_notch;
        }
        deliver(wheel);
    }

    void keyPressEvent(QKeyEvent* event) override { deliver(key_event_of(*event, true)); }
    void keyReleaseEvent(QKeyEvent* event) override { deliver(key_event_of(*event, false)); }

    void changeEvent(QEvent* event) override {
        // Only gaining activation is forwarded to the application; losing it is passed straight to
        // QWidget.
        if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
            application_.window_activated();
            after_application_changed();
        }
        QWidget::changeEvent(event);
    }

    // Tab belongs to the application, not to Qt's focus chain.
    bool focusNextPrevChild(bool) override { return false; }

    // Committed text goes out first as a TextEvent. A CompositionEvent is then always sent, so an
    // empty preedit ends the composition. The caret defaults to the end of the preedit unless a
    // Cursor attribute places it; byte_of maps that attribute's position into the UTF-8 preedit.
    void inputMethodEvent(QInputMethodEvent* event) override {
        if (!event->commitString().isEmpty())
            deliver(TextEvent{to_utf8(event->commitString())});
        CompositionEvent composition;
        const Utf16Index preedit(to_utf8(event->preeditString()));
        composition.preedit = to_utf8(preedit.text());
        composition.caret = composition.preedit.size();
        for (const QInputMethodEvent::Attribute& attribute : event->attributes())
            if (attribute.type == QInputMethodEvent::Cursor)
                composition.caret = preedit.byte_of(attribute.start);
        deliver(composition);
    }

    // Text input counts as enabled only while the application reports a caret. The caret rectangle
    // is in the widget's logical coordinates.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        const std::optional<Rect> caret = application_.text_input_caret();
        switch (query) {
        case Qt::ImEnabled:
            return caret.has_value();
        case Qt::ImCursorRectangle:
            return caret ? QRectF(caret->x, caret->y, caret->w, caret->h) : QRectF();
        default:
            return QWidget::inputMethodQuery(query);
        }
    }

  private:
    // follows() sees the press's time, position and button before click_count is read, so the
    // count includes this press.
    void press(const QMouseEvent& event) {
        const QPointF position = event.localPos();
        const bool repeated = press_run_.follows(
            {press_time(event), {position.x(), position.y()}, static_cast<int>(event.button())});
        PointerEvent pointer_event =
            pointer(event, PointerEvent::Kind::Press, button_of(event.button()));
        pointer_event.click_count = press_run_.click_count();
        pointer_event.quick_repeat = repeated;
        deliver(pointer_event);
    }

    // The windowing system's stamp; a platform without stamps gives 0, and the time of handling
    // stands in.
    static uint64_t press_time(const QMouseEvent& event) {
        // Zero means the platform gave no timestamp.
        if (event.timestamp() != 0)
            return event.timestamp();
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }

    static PointerEvent pointer(const QMouseEvent& event, PointerEvent::Kind kind,
                                PointerButton button) {
        PointerEvent pointer_event;
        pointer_event.kind = kind;
        pointer_event.position = {event.localPos().x(), event.localPos().y()};
        pointer_event.button = button;
        // Read from the full set of held buttons, not from the button that changed.
        pointer_event.primary_held = event.buttons().testFlag(Qt::LeftButton);
        pointer_event.modifiers = modifiers_of(event.modifiers());
        return pointer_event;
    }

    // Every input event passes through here, so each is followed by outgoing actions and a
    // repaint.
    void deliver(const InputEvent& event) {
        application_.handle_event(event);
        after_application_changed();
    }

    // The application's handled flag is returned to the accessibility tree.
    bool perform_accessibility_action(std::string_view node_id, const AccessAction& action) {
        const bool handled = application_.perform_action(node_id, action);
        after_application_changed();
        return handled;
    }

    // An input event or an accessibility action reached the application: hand on what it sends
    // out, and draw what it shows now.
    void after_application_changed() {
        deliver_outgoing_actions(application_, setup_.actions, document_);
        update();
    }

    // Tells the input method when the caret moved or text input started or ended.
    void update_input_method() {
        const std::optional<Rect> caret = application_.text_input_caret();
        // Skipping unchanged carets keeps the input method from being updated on every frame.
        if (caret == last_caret_)
            return;
        last_caret_ = caret;
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
    }

    Application& application_;
    const WindowSetup& setup_;
    // The theme is copied, but setup_, document_ and text_ are references that must outlive the
    // window.
    Theme theme_;
    PersistedDocument& document_;
    TextRenderer& text_;
    QTimer frame_timer_;
    std::optional<Rect> last_caret_;
    // Qt's double-click interval, in milliseconds, is read once when the window is built.
    PressRun press_run_{static_cast<uint64_t>(QApplication::doubleClickInterval())};
    // Its callback captures this, so it can call back into the window's application.
    AccessibleTree accessible_tree_;
    // Declared last, so it is destroyed first: the pointer is cleared before the rest of the
    // window is torn down.
    FrameRequests frame_requests_{*this};
};

} // namespace

int run_window(Application& application, const WindowSetup& setup, Size size, const Theme& theme,
               PersistedDocument& document, TextRenderer& text) {
    // Assistive technology lists the application under this name.
    QCoreApplication::setApplicationName(QString::fromStdString(setup.title));
    // The window lives on this stack frame, so it is destroyed once exec returns.
    AppWindow window(application, setup, theme, document, text);
    window.resize(static_cast<int>(std::lround(size.width)),
                  static_cast<int>(std::lround(size.height)));
    window.show();
    // The application receives its frame request only after the window is shown.
    application.window_opened(window.frame_request());
    return QApplication::exec();
}

Theme desktop_theme() {
    // Lightness runs from 0 to 255. For example, a window colour of lightness 40 gives Dark, and
    // 230 gives Light.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return Theme::named(dark ? ThemeName::Dark : ThemeName::Light);
}

} // namespace orvo_ui::detail
